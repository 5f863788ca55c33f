/*
 * Stores the Tran06 fields as texts for checking outside the panel. SelectItem only reports
 * whether the text is one of the list's items and stores no choice. CheckInput therefore leaves
 * the three chosen flags at their default of true.
 */
#include "validation/Tran06FieldRecord.h"

#include <algorithm>

#include "text/Amount.h"

namespace norvalt {

void TTran06FieldRecord::SetAmountText(TTran06Field field, const std::string& text) {
    // Stored as the amount control's edit text, not as the text was given.
    texts_[static_cast<std::size_t>(field)] = AmountEditTextOf(text);
}

bool TTran06FieldRecord::SelectItem(TTran06List list, const std::string& text) {
    const auto& items = Tran06Items(list);
    // True when the text equals one of the list's items; nothing is recorded either way.
    return std::find(items.begin(), items.end(), text) != items.end();
}

const std::string& TTran06FieldRecord::Text(TTran06Field field) const {
    return texts_[static_cast<std::size_t>(field)];
}

TTran06CheckInput TTran06FieldRecord::CheckInput(TCheckMode mode) const {
    TTran06CheckInput in;
    in.brokerId = Text(TTran06Field::BrokerId);
    in.dealDate = Text(TTran06Field::DealDate);
    in.dealSeq = Text(TTran06Field::DealSeq);
    in.bondId = Text(TTran06Field::BondId);
    in.highRate = Text(TTran06Field::HighRate);
    in.lowRate = Text(TTran06Field::LowRate);
    in.averageRate = Text(TTran06Field::AverageRate);
    in.amount = Text(TTran06Field::Amount);
    in.faceValue = Text(TTran06Field::FaceValue);
    in.dealCount = Text(TTran06Field::DealCount);
    in.mode = mode;
    return in;
}

} // namespace norvalt
