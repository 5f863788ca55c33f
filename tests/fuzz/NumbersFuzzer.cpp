// The number readers and the decimal read and write of the record fields.
// Invariants:
// - the whole-number readers agree with std::from_chars on the same grammar,
//   and with each other and with ReadNumber where the value fits;
// - StrToFloat raises exactly when ReadNumber gives nothing;
// - the shortest number text of a value reads back as a value whose shortest
//   text is the same;
// - the decimal read and write give, on their digits-only fast paths, what
//   their general conversion gives, and a written field is its width;
// - a value written into a field wide enough for it reads back as itself.
#include "FuzzCheck.h"

#include "media/FillOps.h"
#include "text/Exception.h"
#include "text/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using namespace norvalt;

namespace {

// The whole-number grammar, read by the standard library: blanks, an
// optional sign, then one or more digits and nothing else.
template <typename Int> std::optional<Int> ModelWhole(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return std::nullopt;
    }
    std::string number;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') {
            number = "-";
        }
        ++i;
    }
    const std::string_view digits = text.substr(i);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    number += digits;
    Int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

void CheckWhole(std::string_view text) {
    const std::optional<std::int32_t> i32 = ReadInt32(text);
    const std::optional<std::int64_t> i64 = ReadInt64(text);
    FUZZ_CHECK(i32 == ModelWhole<std::int32_t>(text));
    FUZZ_CHECK(i64 == ModelWhole<std::int64_t>(text));
    if (i64) {
        // Every 64-bit whole number is exact in extended precision.
        const std::optional<long double> number = ReadNumber(text);
        FUZZ_CHECK(number && *number == static_cast<long double>(*i64));
    }
}

// Values whose shortest text round-trips: away from the ends of the range,
// where rounding to 15 digits could overflow or lose a subnormal's digits.
bool Ordinary(long double value) {
    const long double magnitude = std::fabs(value);
    return value == 0 || (magnitude > 1e-300L && magnitude < 1e300L);
}

void CheckNumber(std::string_view text) {
    const std::optional<long double> number = ReadNumber(text);
    bool raised = false;
    try {
        const long double value = StrToFloat(text);
        FUZZ_CHECK(number && (value == *number));
    } catch (const EConvertError&) {
        raised = true;
    }
    FUZZ_CHECK(raised == !number);
    if (!number) {
        return;
    }
    FUZZ_CHECK(std::isfinite(*number));
    if (Ordinary(*number)) {
        const std::string shortest = FloatToStr(*number);
        const std::optional<long double> back = ReadNumber(shortest);
        FUZZ_CHECK(back);
        FUZZ_CHECK(FloatToStr(*back) == shortest);
        // 15 significant digits: the value moves by less than a part in 10^14.
        FUZZ_CHECK(std::fabs(*back - *number) <= std::fabs(*number) * 1e-14L);
    }
}

// Whether the cell is a plain decimal the write's fast path takes: an
// optional minus, digits with at most one point, at most `decimals` of them
// after it.
bool PlainDecimal(std::string_view cell, int decimals) {
    if (!cell.empty() && cell.front() == '-') {
        cell.remove_prefix(1);
    }
    const std::size_t point = cell.find('.');
    const std::string_view whole = cell.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : cell.substr(point + 1);
    auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && digits(fraction) && !(whole.empty() && fraction.empty()) &&
           fraction.size() <= static_cast<std::size_t>(decimals) && whole.size() + decimals <= 15;
}

void CheckDecimalRead(std::string_view field, int decimals) {
    std::optional<std::string> read;
    try {
        read = DecimalRead(field, decimals);
    } catch (const EConvertError&) {
    }
    const std::optional<long double> number = ReadNumber(field);
    const bool finite = number && std::isfinite(static_cast<double>(*number));
    FUZZ_CHECK(read.has_value() == finite);
    if (!read) {
        return;
    }
    FUZZ_CHECK(ReadNumber(*read));
    // The general conversion, for every field: double precision, divided by
    // 10^m, the shortest text.
    const double value = static_cast<double>(*number);
    FUZZ_CHECK(*read == FloatToStr(value / std::pow(10.0, decimals)));
}

void CheckDecimalWrite(std::string_view cell, int decimals, std::size_t width) {
    std::optional<std::string> written;
    try {
        written = DecimalWrite(cell, decimals, width);
    } catch (const EConvertError&) {
    }
    const std::optional<long double> number = ReadNumber(cell);
    if (!PlainDecimal(cell, decimals)) {
        // Only the general conversion reads such a cell.
        const bool finite = number && std::isfinite(*number * std::pow(10.0L, decimals));
        FUZZ_CHECK(written.has_value() == finite);
    } else {
        FUZZ_CHECK(written.has_value());
    }
    if (!written) {
        return;
    }
    FUZZ_CHECK(written->size() == width);
    const long double scaled = *number * std::pow(10.0L, decimals);
    FUZZ_CHECK(*written == RightAlignFill(FloatToStr(scaled), width, '0'));
    // A whole scaled value of fewer digits than the width reads back as the
    // cell's value.
    if (scaled == std::floor(scaled) && std::fabs(scaled) < 1e14L && FloatToStr(scaled).size() <= width) {
        const std::optional<long double> back = ReadNumber(*written);
        FUZZ_CHECK(back && *back == scaled);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the decimals and width of the field conversions.
    const int decimals = data[0] % 5;
    const std::size_t width = 1 + (data[0] >> 3) % 16;
    const std::string_view text = fuzz::Bytes(data + 1, size - 1);
    CheckWhole(text);
    CheckNumber(text);
    CheckDecimalRead(text, decimals);
    CheckDecimalWrite(text, decimals, width);
    return 0;
}
