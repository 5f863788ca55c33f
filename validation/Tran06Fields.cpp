/*
 * Supplies the Tran06 list items and replays a grid row into an ITran06Fields in double-click
 * order. No choice here changes other fields, so the 成交類別 is chosen like any other list.
 * Tran06Items keeps each list in a function static built on its first call, and the first item of
 * each list is the one that 清空 chooses.
 */
#include "validation/Tran06Fields.h"

#include "media/CodeTable.h"
#include "media/FillOps.h"
#include "text/Literal.h"
#include "text/Strings.h"

namespace norvalt {

using namespace literals;

void LoadTran06Row(std::span<const std::string_view> row, ITran06Fields& fields) {
    // A cell past the row's end reads as empty.
    auto cell = [&](std::size_t i) { return std::string(i < row.size() ? row[i] : std::string_view()); };
    // An account cell "--" is a blank account.
    auto account = [&](std::size_t i) { return cell(i) == "--" ? std::string(" ") : cell(i); };
    fields.Clear();
    fields.SetText(TTran06Field::BrokerId, cell(0));
    fields.SetText(TTran06Field::DealDate, FormatNumberText(cell(1), "#0"));
    // Only the first five characters are kept.
    fields.SetText(TTran06Field::DealSeq, cell(2).substr(0, 5));
    // Any business cell other than 自營 chooses 經紀.
    fields.SelectItem(TTran06List::Business, cell(3) == u8"自營"_b5 ? u8"自營"_b5 : u8"經紀"_b5);
    fields.SetText(TTran06Field::CustomerId, std::string(Trim(cell(4))));
    fields.SelectItem(TTran06List::Side, cell(5));
    fields.SelectItem(TTran06List::DealType, cell(6));
    fields.SetText(TTran06Field::BondId, cell(7));
    fields.SelectItem(TTran06List::Term, cell(8));
    fields.SetText(TTran06Field::HighRate, cell(9));
    fields.SetText(TTran06Field::LowRate, cell(10));
    fields.SetText(TTran06Field::AverageRate, cell(11));
    // An EConvertError raised here ends the loading; the account fields and lists after it stay as
    // they were.
    fields.SetAmountText(TTran06Field::Amount, cell(12));
    fields.SetAmountText(TTran06Field::FaceValue, cell(13));
    fields.SetText(TTran06Field::DealCount, cell(14));
    fields.SelectItem(TTran06List::Counterparty, cell(15));
    fields.SetText(TTran06Field::BrokerAccount, account(16));
    fields.SetText(TTran06Field::PartnerId, account(17));
    fields.SetText(TTran06Field::PartnerAccount, account(18));
    fields.SelectItem(TTran06List::BrokerTransfer, cell(19));
    fields.SelectItem(TTran06List::PartnerTransfer, cell(20));
    // The grid holds the list's 空白 as "--"; a text that is no item leaves
    // the list as it was.
    fields.SelectItem(TTran06List::Mainland, cell(21) == "--" ? u8"空白"_b5 : cell(21));
}

namespace {

// A blank item first, then a table's labels.
std::vector<std::string> BlankThen(const TCodeTable& table) {
    std::vector<std::string> items = table.Labels();
    // 空白 goes first, so 清空 chooses the blank item for the term and 陸資身分識別碼 lists.
    items.insert(items.begin(), u8"空白"_b5);
    return items;
}

} // namespace

const std::vector<std::string>& Tran06Items(TTran06List list) {
    static const std::vector<std::string> businesses = {u8"自營"_b5, u8"經紀"_b5};
    static const std::vector<std::string> sides = {u8"買"_b5, u8"賣"_b5};
    static const std::vector<std::string> dealTypes = {u8"買賣斷"_b5, u8"附條件-承作"_b5, u8"附條件-到期"_b5};
    // Built on the first call, from the tables as they stand then.
    static const std::vector<std::string> terms = BlankThen(TermTable());
    static const std::vector<std::string> counterparties = CounterpartyTable().Labels();
    static const std::vector<std::string> transfers = {u8"使用集保帳號撥轉"_b5, u8"未使用集保帳號撥轉"_b5};
    static const std::vector<std::string> mainland = BlankThen(MainlandInvestorTable());
    switch (list) {
    case TTran06List::Business:
        return businesses;
    case TTran06List::Side:
        return sides;
    case TTran06List::DealType:
        return dealTypes;
    case TTran06List::Term:
        return terms;
    case TTran06List::Counterparty:
        return counterparties;
    case TTran06List::BrokerTransfer:
    // Both transfer lists share one item vector.
    case TTran06List::PartnerTransfer:
        return transfers;
    case TTran06List::Mainland:
        // The switch breaks to the shared return, so a value outside the enum also gets the
        // mainland items.
        break;
    }
    return mainland;
}

} // namespace norvalt
