#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "validation/Tran11Check.h"

namespace norvalt {

// The Tran11 panel's fields, by what they hold.
enum class TTran11Field { BrokerId, BondId, Date, FaceAmount, Amount, Rate };

// Where a grid row's Tran11 record is loaded into: the panel, or a plain
// record of texts (the command-line check).
class ITran11Fields {
public:
    virtual ~ITran11Fields() = default;
    // Empties the fields, with no 交易類別 chosen.
    virtual void Clear() = 0;
    // For the two amount fields the text is read as a number, as the amount
    // control reads it; raises EConvertError for one that is not.
    virtual void SetText(TTran11Field field, const std::string& text) = 0;
    // The 交易類別 position; one outside 0 to 2 leaves nothing chosen.
    virtual void SetDealType(int position) = 0;
};

// Loads a grid row's 7 cells as a double click does: the fields emptied, the
// codes and the date as they stand, the amounts with two decimals and the
// rate with four. A 交易類別 cell that is not a whole number raises
// EConvertError there; what was loaded before stays.
void LoadTran11Row(std::span<const std::string_view> cells, ITran11Fields& fields);

// Loads a grid row as 修改 does, into the fields as they are: the amounts as
// their cells stand and the rate as number text. Raises EConvertError for a
// 交易類別 cell that is not a whole number and for a rate that is not a number.
void LoadTran11RowForChange(std::span<const std::string_view> cells, ITran11Fields& fields);

// The 交易類別 list's items.
const std::vector<std::string>& Tran11DealTypes();

// The Tran11 panel's fields as plain texts: what a double click would load
// into the panel, for checking records outside the program.
class TTran11FieldRecord final : public ITran11Fields {
public:
    void Clear() override;
    void SetText(TTran11Field field, const std::string& text) override;
    void SetDealType(int position) override;

    const std::string& Text(TTran11Field field) const;
    int DealType() const { return dealType_; }
    // The check's input, as the panel gathers it.
    TTran11CheckInput CheckInput() const;

private:
    // By field; an empty text for a field never set.
    std::array<std::string, static_cast<std::size_t>(TTran11Field::Rate) + 1> texts_;
    int dealType_ = t11None;
};

} // namespace norvalt
