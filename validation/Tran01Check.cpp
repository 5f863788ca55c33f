/*
 * Runs the panel's checks on one Tran01 record in a fixed order, gathering every failure in a
 * TMessageList whose text, first field and pass flag become the result. The sequence check runs
 * only when adding. Amount, face value, deal count and the two balances are checked only when the
 * rates raised no problem, and a forward trade's valid balances come back rewritten in the result.
 */
#include "validation/Tran01Check.h"

#include "text/Literal.h"
#include "text/Numbers.h"
#include "text/Strings.h"

namespace norvalt {

using namespace literals;

namespace {

// A forward trade's balance must be a whole number of zero or more and is
// rewritten without leading zeros; any other trade's must be exactly 0.
void CheckBalance(std::string& balance, bool forward, const std::string& forwardLine,
                  const std::string& otherLine, TCheckField field, TMessageList& messages) {
    if (forward) {
        // A value below zero, the -1 default included, gives a line; otherwise the balance is
        // rewritten from the number, so "007" becomes "7".
        const std::int64_t value = StrToInt64Def(balance, -1);
        if (value < 0) {
            messages.Add(forwardLine, field);
        } else {
            balance = std::to_string(value);
        }
    } else if (StrToInt64Def(balance, 99) != 0) {
        messages.Add(otherLine, field);
    }
}

} // namespace

TTran01CheckResult CheckTran01Record(const TTran01CheckInput& input, const IRecordRows& rows) {
    TMessageList messages;
    TTran01CheckResult result;
    // The balances are copied so that CheckBalance can rewrite them in the result and leave the
    // input as it was.
    result.buyBalance = input.buyBalance;
    result.sellBalance = input.sellBalance;
    const bool forward = input.dealType == dtForward;

    CheckDealerCode(Trim(input.brokerId), messages);
    CheckDealDate(Trim(input.dealDate), messages);
    if (input.mode == TCheckMode::Adding) {
        CheckSequence(Trim(input.dealSeq), rows, messages);
    }
    if ((input.dealType == dtOutright || forward) && Trim(input.bondId).empty()) {
        messages.Add(u8"請指定「債券代號」"_b5, TCheckField::BondId);
    }
    const TRateCheck rates = CheckRates({Trim(input.highRate), Trim(input.lowRate), Trim(input.averageRate)},
                                        TDecimalsCheck::UnlessRateProblem, messages);
    if (!rates.problem) {
        const double amount = static_cast<double>(ReadNumber(Trim(input.amount)).value_or(0));
        const double face = static_cast<double>(ReadNumber(Trim(input.faceValue)).value_or(0));
        const std::string_view countText = Trim(input.dealCount);
        const std::int64_t count = StrToInt64Def(countText, -1);
        if (!forward) {
            // With a positive count the amount must be above zero; with a count of zero or less,
            // the -1 default included, it must be exactly 0.
            if (count > 0 ? !(amount > 0) : amount != 0) {
                messages.Add(count > 0 ? u8"申報遠期交易成交金額，需為正數"_b5
                                       : u8"申報遠期餘額成交金額，需為正數"_b5,
                             TCheckField::Amount);
            }
            if (count > 0 ? !(face > 0) : face != 0) {
                messages.Add(count > 0 ? u8"申報遠期交易成交面額，需為正數"_b5
                                       : u8"申報遠期餘額成交面額，需為正數"_b5,
                             TCheckField::FaceValue);
            }
            // This runs whatever the amount checks found, so a record with no readable count also
            // gets this line.
            if (StrToIntDef(countText, -1) < 1) {
                messages.Add(u8"除遠期庫存申報外，其他 成交筆數 須為整數且>0"_b5, TCheckField::DealCount);
            }
        } else if (StrToIntDef(countText, -1) < 0) {
            messages.Add(u8"遠期交易 成交筆數 須為整數且>=0"_b5, TCheckField::DealCount);
        }
        CheckBalance(result.buyBalance, forward, u8"遠期交易 買進餘額須 >= 0 且為整數"_b5,
                     u8"非遠期交易 買進餘額須 = 0"_b5, TCheckField::BuyBalance, messages);
        CheckBalance(result.sellBalance, forward, u8"遠期交易 賣出餘額須 >= 0 且為整數"_b5,
                     u8"非遠期交易 賣出餘額須 = 0"_b5, TCheckField::SellBalance, messages);
    }
    result.ok = messages.Ok();
    result.message = messages.Text();
    result.firstField = messages.FirstField();
    return result;
}

} // namespace norvalt
