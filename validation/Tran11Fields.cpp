/*
 * Loads Tran11 grid rows into an ITran11Fields in one of two ways, and keeps the texts in
 * TTran11FieldRecord for the check. LoadTran11Row clears the fields and formats the amounts and
 * the rate. LoadTran11RowForChange writes over the existing fields without clearing them and keeps
 * the amounts as their cells stand. Both turn the 交易類別 code into a list position and throw
 * EConvertError before any later field is set.
 */
#include "validation/Tran11Fields.h"

#include "media/FillOps.h"
#include "text/Amount.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "text/Numbers.h"

namespace norvalt {

namespace {

std::string Cell(std::span<const std::string_view> cells, std::size_t i) {
    // A cell past the row's end reads as empty.
    return std::string(i < cells.size() ? cells[i] : std::string_view());
}

// The 交易類別 cell read as a whole number, as a position of the list.
int DealTypePosition(const std::string& cell) {
    const std::optional<std::int32_t> code = ReadInt32(cell);
    if (!code) {
        throw EConvertError::NotAnInteger(cell);
    }
    // Code 1 gives position 0. Code 0 gives -1 and code 4 gives 3, and SetDealType turns either
    // one into no choice.
    return *code - 1;
}

} // namespace

void LoadTran11Row(std::span<const std::string_view> cells, ITran11Fields& fields) {
    fields.Clear();
    fields.SetText(TTran11Field::BrokerId, Cell(cells, 0));
    fields.SetText(TTran11Field::BondId, Cell(cells, 1));
    // A throw here leaves the broker and bond fields set and the rest as cleared.
    fields.SetDealType(DealTypePosition(Cell(cells, 2)));
    fields.SetText(TTran11Field::Date, Cell(cells, 3));
    fields.SetText(TTran11Field::FaceAmount, FormatNumberText(Cell(cells, 4), "#0.00"));
    fields.SetText(TTran11Field::Amount, FormatNumberText(Cell(cells, 5), "#0.00"));
    fields.SetText(TTran11Field::Rate, FormatNumberText(Cell(cells, 6), "#0.0000"));
}

void LoadTran11RowForChange(std::span<const std::string_view> cells, ITran11Fields& fields) {
    fields.SetText(TTran11Field::BrokerId, Cell(cells, 0));
    fields.SetText(TTran11Field::BondId, Cell(cells, 1));
    fields.SetDealType(DealTypePosition(Cell(cells, 2)));
    fields.SetText(TTran11Field::Date, Cell(cells, 3));
    fields.SetText(TTran11Field::FaceAmount, Cell(cells, 4));
    fields.SetText(TTran11Field::Amount, Cell(cells, 5));
    // StrToFloat raises for a rate that is not a number, so the date and amounts set above stay.
    fields.SetText(TTran11Field::Rate, FloatToStr(StrToFloat(Cell(cells, 6))));
}

const std::vector<std::string>& Tran11DealTypes() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> labels;
        for (std::u8string_view label :
             {u8"1=向發行人買進債券。", u8"2=將向發行人買進之債券出售予客戶。", u8"3=留存為銷售之債券。"}) {
            // Each label is converted to the code page.
            labels.push_back(Cp950Of(label));
        }
        return labels;
    }();
    return items;
}

void TTran11FieldRecord::Clear() {
    for (std::string& text : texts_) {
        text.clear();
    }
    // A cleared Tran11 record has no choice, unlike Tran01, which keeps its first category.
    dealType_ = t11None;
}

void TTran11FieldRecord::SetText(TTran11Field field, const std::string& text) {
    // Only the two amount fields go through the amount reading; every other field is kept as
    // given.
    if (field == TTran11Field::FaceAmount || field == TTran11Field::Amount) {
        texts_[static_cast<std::size_t>(field)] = AmountEditTextOf(text);
    } else {
        texts_[static_cast<std::size_t>(field)] = text;
    }
}

void TTran11FieldRecord::SetDealType(int position) {
    // A position from 0 to 2 is kept and anything else becomes t11None, so 3 gives -1.
    dealType_ = position >= 0 && position <= 2 ? position : t11None;
}

const std::string& TTran11FieldRecord::Text(TTran11Field field) const {
    return texts_[static_cast<std::size_t>(field)];
}

TTran11CheckInput TTran11FieldRecord::CheckInput() const {
    TTran11CheckInput in;
    in.brokerId = Text(TTran11Field::BrokerId);
    in.dealType = dealType_;
    in.date = Text(TTran11Field::Date);
    in.faceAmount = Text(TTran11Field::FaceAmount);
    in.amount = Text(TTran11Field::Amount);
    in.rate = Text(TTran11Field::Rate);
    return in;
}

} // namespace norvalt
