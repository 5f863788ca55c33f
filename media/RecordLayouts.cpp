/*
 * Builds the three fixed-width line layouts as tables of fields. Each layout is made once, on
 * first use, in a function-local static, and LayoutOf maps a record type to it; Tran06 and Tran06E
 * share one layout. Tran01 and Tran06 start from the same sixteen fields at positions 1 to 94,
 * built with a different deal-type code table, and then add their own fields up to byte 121.
 */
#include "media/CodeTable.h"
#include "media/RecordLayout.h"
#include "text/Literal.h"

namespace norvalt {

using namespace literals;

namespace {

using C = TFieldConversion;
using P = TPicture;

// Positions 1 to 94, the fields Tran01 and Tran06 share; only the table of
// 成交類別 differs.
std::vector<TLayoutField> SharedFields(const TCodeTable& dealTypes) {
    // Each entry gives start (from 1), width, grid column, heading and conversion, then optionally
    // decimals, fill, code table, picture and the date flag. Members left out take the struct's
    // defaults: no decimals, blank fill, no table, a text picture, not a date. Each start is the
    // previous start plus its width, for example 88 + 6 = 94.
    return {
        {1, 4, 0, u8"交易商代號"_b5, C::Trimmed, 0, ' '},
        {5, 7, 1, u8"成交日期"_b5, C::Trimmed, 0, '0', nullptr, P::Digits, true},
        {12, 6, 2, u8"成交序號"_b5, C::Sequence, 0, '0'},
        {18, 1, 3, u8"業務別"_b5, C::Code, 0, ' ', &BusinessTable()},
        {19, 10, 4, u8"客戶身分碼"_b5, C::Verbatim},
        {29, 1, 5, u8"買賣別"_b5, C::Code, 0, ' ', &SideTable()},
        {30, 1, 6, u8"成交類別"_b5, C::Code, 0, ' ', &dealTypes},
        {31, 7, 7, u8"債券代號"_b5, C::Verbatim},
        {38, 1, 8, u8"約定天數"_b5, C::Code, 0, ' ', &TermTable()},
        {39, 7, 9, u8"最高利率"_b5, C::Rate, 4},
        {46, 7, 10, u8"最低利率"_b5, C::Rate, 4},
        {53, 7, 11, u8"加權平均利率"_b5, C::Rate, 4},
        {60, 14, 12, u8"總成交金額"_b5, C::Decimal, 2},
        {74, 14, 13, u8"總成交面額"_b5, C::Decimal, 2},
        {88, 6, 14, u8"總成交筆數"_b5, C::Whole, 0, '0'},
        {94, 1, 15, u8"交易對象"_b5, C::Code, 0, ' ', &CounterpartyTable()},
    };
}

TRecordLayout MakeTran01() {
    // The shared fields end at byte 94, so the appended fields begin at 95 and keep the column
    // count running from 16.
    std::vector<TLayoutField> fields = SharedFields(DealTypeTable());
    fields.insert(fields.end(), {
                                    {95, 1, 16, u8"交割期限"_b5, C::Code, 0, ' ', &SettlementTable()},
                                    {96, 13, 17, u8"遠買進餘額"_b5, C::Whole, 0, '0'},
                                    {109, 13, 18, u8"遠賣出餘額"_b5, C::Whole, 0, '0'},
                                });
    // The last field starts at 109 and is 13 wide, so it ends at byte 121, the line length given
    // here.
    return TRecordLayout(121, std::move(fields));
}

// The filler at 116 fills bytes 116 to 121 and takes no grid column (-1), so Tran06 has 22 cells,
// columns 0 to 21.
TRecordLayout MakeTran06() {
    std::vector<TLayoutField> fields = SharedFields(Tran06DealTypeTable());
    fields.insert(fields.end(),
                  {
                      {95, 7, 16, u8"交易商帳號"_b5, C::Account, 0, ' ', nullptr, P::Digits},
                      {102, 4, 17, u8"交易對象證商代號"_b5, C::Account},
                      {106, 7, 18, u8"交易對象帳號"_b5, C::Account, 0, ' ', nullptr, P::Digits},
                      {113, 1, 19, u8"交易商帳號撥轉別"_b5, C::Code, 0, ' ', &TransferTable()},
                      {114, 1, 20, u8"交易對象帳號撥轉別"_b5, C::Code, 0, ' ', &TransferTable()},
                      {115, 1, 21, u8"陸資身分識別碼"_b5, C::Code, 0, ' ', &MainlandInvestorTable()},
                      {116, 6, -1, std::string(), C::Filler},
                  });
    return TRecordLayout(121, std::move(fields));
}

TRecordLayout MakeTran11() {
    // The rate field at 48 with width 7 ends at byte 54, the whole line.
    return TRecordLayout(54, {
                                 {1, 4, 0, u8"證券商代號"_b5, C::TrimmedText},
                                 {5, 7, 1, u8"債券代號"_b5, C::TrimmedText},
                                 {12, 1, 2, u8"交易類別"_b5, C::Raw, 0, '0', nullptr, P::Digits},
                                 {13, 7, 3, u8"成交日期"_b5, C::Raw, 0, '0', nullptr, P::Digits, true},
                                 {20, 14, 4, u8"面額(元)"_b5, C::Decimal, 2},
                                 {34, 14, 5, u8"金額(元)"_b5, C::Decimal, 2},
                                 {48, 7, 6, u8"成交殖利率/百元價"_b5, C::Rate, 4},
                             });
}

} // namespace

const TRecordLayout& Tran11Layout() {
    // A function-local static is initialised once, and C++ makes that initialisation thread-safe;
    // the returned reference stays valid for the rest of the program.
    static const TRecordLayout layout = MakeTran11();
    return layout;
}

const TRecordLayout& Tran01Layout() {
    static const TRecordLayout layout = MakeTran01();
    return layout;
}

const TRecordLayout& Tran06Layout() {
    static const TRecordLayout layout = MakeTran06();
    return layout;
}

const TRecordLayout* LayoutOf(TRecordType type) {
    switch (type) {
    case TRecordType::Tran01:
        return &Tran01Layout();
    case TRecordType::Tran06:
    case TRecordType::Tran06E:
        return &Tran06Layout();
    case TRecordType::Tran11:
        return &Tran11Layout();
    }
    // Reached for any enumerator the switch does not list, so a type without a layout gives
    // nullptr instead of a layout.
    return nullptr;
}

} // namespace norvalt
