/*
 * Validates a typed Tran06 record. Every failing rule adds its line to one TMessageList, so the
 * result lists all faults at once and names the field of the first. Each text is trimmed before it
 * is tested.
 */
#include "validation/Tran06Check.h"

#include "text/Literal.h"
#include "text/Numbers.h"
#include "text/Strings.h"

namespace norvalt {

using namespace literals;

TTran06CheckResult CheckTran06Record(const TTran06CheckInput& input, const IRecordRows& rows) {
    TMessageList messages;
    CheckDealerCode(Trim(input.brokerId), messages);
    CheckDealDate(Trim(input.dealDate), messages);
    // Changing a record skips the duplicate-sequence test.
    if (input.mode == TCheckMode::Adding) {
        CheckSequence(Trim(input.dealSeq), rows, messages);
    }
    if (Trim(input.bondId).empty()) {
        messages.Add(u8"請指定「債券代號」"_b5, TCheckField::BondId);
    }
    // The decimals of a rate are tested even when it is not a number: "1.5e"
    // draws both lines, as the record's rules have it.
    CheckRates({Trim(input.highRate), Trim(input.lowRate), Trim(input.averageRate)}, TDecimalsCheck::Always,
               messages);
    // A text that is not a number reads as -1, so "", "abc" and "0" all fail and "12.5" passes.
    if (!(ReadNumber(Trim(input.amount)).value_or(-1) > 0)) {
        messages.Add(u8"成交金額需為正數"_b5, TCheckField::Amount);
    }
    if (!(ReadNumber(Trim(input.faceValue)).value_or(-1) > 0)) {
        messages.Add(u8"總成交面額需為正數"_b5, TCheckField::FaceValue);
    }
    // A count that does not parse as an integer reads as -1 and fails; "0" passes.
    if (StrToIntDef(Trim(input.dealCount), -1) < 0) {
        messages.Add(u8"總成交筆數 須為整數且>=0"_b5, TCheckField::DealCount);
    }
    // These flags default to true, so a caller that never sets them never draws these three lines.
    if (!input.brokerTransferChosen) {
        messages.Add(u8"請選擇「交易商帳號撥轉別」"_b5, TCheckField::BrokerTransfer);
    }
    if (!input.partnerTransferChosen) {
        messages.Add(u8"請選擇「交易對象帳號撥轉別」"_b5, TCheckField::PartnerTransfer);
    }
    if (!input.mainlandChosen) {
        messages.Add(u8"請選擇「陸資身分識別碼」"_b5, TCheckField::Mainland);
    }
    return {messages.Ok(), messages.Text(), messages.FirstField()};
}

} // namespace norvalt
