#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

// The Tran06 panel's fields, by what they hold.
enum class TTran06Field {
    BrokerId,
    DealDate,
    DealSeq,
    CustomerId,
    BondId,
    HighRate,
    LowRate,
    AverageRate,
    Amount,    // amount control
    FaceValue, // amount control
    DealCount,
    BrokerAccount,
    PartnerId,
    PartnerAccount,
};

enum class TTran06List {
    Business,
    Side,
    DealType,
    Term,
    Counterparty,
    BrokerTransfer,
    PartnerTransfer,
    Mainland,
};

// Where a grid row's record is loaded into: the panel, or a plain record of
// texts (the command-line check).
class ITran06Fields {
public:
    virtual ~ITran06Fields() = default;
    // Empties the fields as 清空 does (the 陸資身分識別碼 list keeps its item).
    virtual void Clear() = 0;
    virtual void SetText(TTran06Field field, const std::string& text) = 0;
    // An amount control takes the text as a number; raises EConvertError for
    // one that is not.
    virtual void SetAmountText(TTran06Field field, const std::string& text) = 0;
    // Chooses the first item equal to text; false, with the choice unchanged,
    // when there is none.
    virtual bool SelectItem(TTran06List list, const std::string& text) = 0;
};

// Loads a grid row's 22 cells into the fields, step by step as a double click
// does. A conversion error of an amount ends the loading there; what was
// loaded before stays.
void LoadTran06Row(std::span<const std::string_view> cells, ITran06Fields& fields);

// The items of each list, in order; the first is the one 清空 chooses.
const std::vector<std::string>& Tran06Items(TTran06List list);

} // namespace norvalt
