#include "text/Amount.h"

#include <algorithm>
#include <cmath>

#include "text/Exception.h"
#include "text/Numbers.h"
#include "text/Strings.h"

namespace norvalt {

namespace {

// The text without blanks at its ends and without thousands separators, as
// the amount edit reads it. A "," followed by exactly one or two digits at
// the end, with no "." in the text, is a decimal separator.
std::string Clean(std::string_view text) {
    std::string s(Trim(text));
    const std::size_t comma = s.rfind(',');
    if (comma != std::string::npos && s.find('.') == std::string::npos) {
        const std::size_t after = s.size() - comma - 1;
        if (after >= 1 && after <= 2) {
            s[comma] = '.';
        }
    }
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    return s;
}

long double Clamp(long double v) {
    return std::clamp(v, 0.0L, kMaxAmount);
}

// Rounds to two decimals, half away from zero on the decimal digits.
long double RoundCents(long double v) {
    return StrToFloat(FormatFloat("#0.00", v));
}

} // namespace

long double ReadAmount(std::string_view text) {
    const std::string s = Clean(text);
    if (s.empty() || s == "-") {
        return 0;
    }
    const auto value = ReadNumber(s);
    if (!value) {
        throw EConvertError::NotAFloat(text);
    }
    return Clamp(RoundCents(*value));
}

long double ReadAmountOrZero(std::string_view text) {
    try {
        return ReadAmount(text);
    } catch (const EConvertError&) {
        return 0;
    }
}

std::string AmountEditText(long double value) {
    const long double rounded = RoundCents(value);
    return rounded == 0 ? std::string() : FloatToStr(rounded);
}

std::string AmountEditTextOf(std::string_view text) {
    // Digits, then at most two decimals after a point: the value is the
    // text itself, at most 12 whole digits keep it in range, and 14
    // significant digits are written exactly.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view cents =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t firstWhole = std::min(whole.find_first_not_of('0'), whole.size());
    if (whole.empty() || !digits(whole) || whole.size() - firstWhole > 12 ||
        (point != std::string_view::npos && (cents.empty() || cents.size() > 2 || !digits(cents)))) {
        return AmountEditText(ReadAmount(text));
    }
    std::string out(firstWhole < whole.size() ? whole.substr(firstWhole) : std::string_view("0"));
    const std::string_view decimals =
        cents.substr(0, std::min(cents.find_last_not_of('0') + 1, cents.size()));
    if (!decimals.empty()) {
        out += '.';
        out += decimals;
    } else if (out == "0") {
        out.clear(); // zero
    }
    return out;
}

std::string AmountDisplayText(long double value) {
    return FormatFloat(",0.00;,0.00", value);
}

} // namespace norvalt
