/*
 * Holds a Tran01 record as plain texts so that a grid row can be loaded and checked without the
 * panel. LoadTran01Row drives the setters. SelectItem keeps only the 成交類別 position, and
 * DealTypeChanged then overwrites the rate and balance texts with that category's defaults.
 * CheckInput copies the texts and the position into the check's input unchanged.
 */
#include "validation/Tran01FieldRecord.h"

#include <algorithm>

#include "text/Amount.h"

namespace norvalt {

void TTran01FieldRecord::Clear() {
    for (std::string& text : texts_) {
        text.clear();
    }
    // Clearing leaves position 0 (dtOutright), not dtNone, so a cleared record already has the
    // first category chosen.
    dealType_ = dtOutright; // 清空 shows 買賣斷
}

void TTran01FieldRecord::SetAmountText(TTran01Field field, const std::string& text) {
    At(field) = AmountEditTextOf(text);
}

bool TTran01FieldRecord::SelectItem(TTran01List list, const std::string& text) {
    if (list != TTran01List::DealType) {
        return true; // the other lists are not checked
    }
    const auto& items = Tran01DealTypes();
    const auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) {
        return false;
    }
    // The item's index is the deal type: text equal to the third item gives 2, which is
    // dtRepoMaturity.
    dealType_ = static_cast<int>(it - items.begin());
    return true;
}

void TTran01FieldRecord::DealTypeChanged() {
    const auto& items = Tran01DealTypes();
    // Only the texts matter here: the lists are not checked.
    const TTran01CategoryTexts d = Tran01CategoryTexts(
        dealType_ >= 0 ? std::string_view(items[static_cast<std::size_t>(dealType_)]) : std::string_view());
    // The typed rates are overwritten, so the rate cells have to be set after this call and not
    // before it.
    for (TTran01Field rate : {TTran01Field::HighRate, TTran01Field::LowRate, TTran01Field::AverageRate}) {
        At(rate) = d.rateText;
    }
    At(TTran01Field::BuyBalance) = d.balanceText;
    At(TTran01Field::SellBalance) = d.balanceText;
}

const std::string& TTran01FieldRecord::Text(TTran01Field field) const {
    return texts_[static_cast<std::size_t>(field)];
}

TTran01CheckInput TTran01FieldRecord::CheckInput(TCheckMode mode) const {
    TTran01CheckInput in;
    in.brokerId = Text(TTran01Field::BrokerId);
    in.dealDate = Text(TTran01Field::DealDate);
    in.dealSeq = Text(TTran01Field::DealSeq);
    in.bondId = Text(TTran01Field::BondId);
    in.highRate = Text(TTran01Field::HighRate);
    in.lowRate = Text(TTran01Field::LowRate);
    in.averageRate = Text(TTran01Field::AverageRate);
    in.amount = Text(TTran01Field::Amount);
    in.faceValue = Text(TTran01Field::FaceValue);
    in.dealCount = Text(TTran01Field::DealCount);
    in.buyBalance = Text(TTran01Field::BuyBalance);
    in.sellBalance = Text(TTran01Field::SellBalance);
    in.dealType = dealType_;
    in.mode = mode;
    return in;
}

} // namespace norvalt
