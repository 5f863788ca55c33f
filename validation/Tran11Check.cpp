/*
 * Validates a Tran11 record and returns its tidied amount and rate texts along with the messages.
 * For deal type 3 (kept for sale) the date must be "0000000" and the rate a zero text. For the
 * other types the date goes through the common date check, and the rate must be a number of at
 * most 999.9999 with no more than four decimals.
 */
#include "validation/Tran11Check.h"

#include "media/FillOps.h"
#include "text/Literal.h"
#include "text/Numbers.h"
#include "text/Strings.h"
#include "validation/CommonChecks.h"

namespace norvalt {

using namespace literals;

namespace {

std::string Tidied(const std::string& text) {
    // An empty text becomes "0" before trimming, so a text of blanks alone trims to "" rather than
    // "0".
    return std::string(Trim(text.empty() ? std::string_view("0") : std::string_view(text)));
}

} // namespace

TTran11CheckResult CheckTran11Record(const TTran11CheckInput& in) {
    TMessageList messages;
    // Only the untrimmed length is tested, so "  12" passes.
    if (in.brokerId.size() < 4) {
        messages.Add(u8"證券商代號錯誤！"_b5, TCheckField::DealerCode);
    }
    // t11None (-1), or any position outside 0 to 2, draws this line.
    const bool known = in.dealType >= t11BoughtFromIssuer && in.dealType <= t11KeptForSale;
    if (!known) {
        messages.Add(u8"交易類別錯誤"_b5, TCheckField::DealType);
    }
    const bool keptForSale = in.dealType == t11KeptForSale;
    if (keptForSale) {
        if (in.date != "0000000") {
            messages.Add(u8"交易類別為3時,成交日需填0000000"_b5, TCheckField::DealDate);
        }
    } else {
        CheckDealDate(in.date, messages);
    }

    TTran11CheckResult result;
    result.faceAmount = Tidied(in.faceAmount);
    result.amount = Tidied(in.amount);
    result.rate = Tidied(in.rate);

    const std::optional<long double> read = ReadNumber(result.rate);
    // A rate that cannot be read counts as 0 below, so the limit test adds no second line for it.
    const double rate = read ? static_cast<double>(*read) : 0.0;
    if (!read) {
        messages.Add(u8"成交殖利率/百元價需為數字"_b5, TCheckField::Rate);
    }
    if (keptForSale) {
        // Only these two exact texts pass; "0" fails even though its value is zero.
        if (result.rate != "0000000" && result.rate != "000.0000") {
            messages.Add(u8"交易類別為3時,成交殖利率(百元價)需填0000000"_b5, TCheckField::Rate);
        }
    } else {
        const std::string& overLimit = u8"成交殖利率/百元價 不可超過 999.9999"_b5;
        if (rate > 999.9999) {
            messages.Add(overLimit, TCheckField::Rate);
        }
        if (read) {
            // More than four decimals, or a form such as 1E2, does not survive
            // being cut to four decimals.
            const double normalised =
                static_cast<double>(ReadNumber(NormaliseRate(result.rate, 3, 4)).value_or(0.0L));
            if (normalised != rate) {
                // A rate of 1000 or more has already drawn the over-limit line above and draws it
                // here again instead of the decimals line.
                messages.Add(rate >= 1000 ? overLimit : u8"成交殖利率/百元價小數最多四位"_b5, TCheckField::Rate);
            }
        }
    }
    result.ok = messages.Ok();
    result.message = messages.Text();
    result.firstField = messages.FirstField();
    return result;
}

} // namespace norvalt
