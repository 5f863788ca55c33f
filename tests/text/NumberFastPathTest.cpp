/*
 * Checks the quick number paths against the general ones, using deterministic xorshift-generated
 * inputs. Read decimals must match the C library's reading bit for bit, and short decimals must
 * print back as their own digits. An amount control's quick edit-text path must give the same text
 * as reading then writing, and must throw where the general path throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/Amount.h"
#include "text/Exception.h"
#include "text/Numbers.h"
#include "text/SystemNumber.h"

using namespace norvalt;

namespace {

// Deterministic texts of plain decimals: a sign now and then, 1 to 18
// digits, a point anywhere or nowhere.
std::string PlainDecimal(std::uint64_t& x) {
    // Xorshift step that advances the caller's x in place, so successive calls continue one
    // sequence.
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    std::string text;
    // Values 0 and 3 add no sign, 1 adds '-' and 2 adds '+', so half the texts are unsigned.
    const int sign = static_cast<int>(next() % 4);
    if (sign == 1) {
        text += '-';
    } else if (sign == 2) {
        text += '+';
    }
    const int digits = 1 + static_cast<int>(next() % 18);
    // point ranges from -1 to digits, and i only runs from 0 to digits-1, so -1 and digits give no
    // point at all; for example digits=3 with point=0 gives ".123".
    const int point = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 2)) - 1;
    for (int i = 0; i < digits; ++i) {
        if (i == point) {
            text += '.';
        }
        text += static_cast<char>('0' + next() % 10);
    }
    return text;
}

// A plain decimal is read to the very value the system's full conversion gives.
TEST(NumberFastPath, PlainDecimalsReadAsTheCLibraryReadsThem) {
    // The fixed seed makes every run test the same 200000 texts.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    const char* fixed[] = {"0", "-0", ".5", "5.", "999999999999999999", "0.0001", "1.2345", "1234567.89",
                           "-99.9999", "000000000012345", "123456789012.34"};
    auto same = [&](const std::string& text) {
        const auto value = ReadNumber(text);
        ASSERT_TRUE(value.has_value()) << text;
        const long double expected = SystemReadLongDouble(text);
        // Compares the first ten bytes of both long doubles bit for bit rather than with ==, and
        // leaves any bytes past the tenth out.
        EXPECT_EQ(std::memcmp(&*value, &expected, 10), 0) << text;
    };
    for (const char* text : fixed) {
        same(text);
    }
    for (int i = 0; i < 200000; ++i) {
        same(PlainDecimal(x));
    }
}

// Numbers read from short decimals are written back as those decimals, by
// both the shortest form and the fixed patterns.
TEST(NumberFastPath, ShortDecimalsAreWrittenAsTheirOwnDigits) {
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 100000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // x is masked after the shift steps, so the whole part and the decimal count come from the
        // same state.
        const std::uint64_t whole = x % 100000000000ull; // up to 11 digits
        const int decimals = static_cast<int>((x >> 40) % 5);
        std::string digits = std::to_string(whole);
        // Pads with zeros so there is at least one digit before the point: whole=5 with decimals=2
        // gives "005", then text "0", fraction "05", fixed "0.0500", shortest "0.05".
        if (static_cast<int>(digits.size()) <= decimals) {
            digits.insert(0, static_cast<std::size_t>(decimals + 1 - static_cast<int>(digits.size())), '0');
        }
        std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
        std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
        // fixed always has four decimals, padding with zeros to match the "#0.0000" pattern below.
        std::string fixed = text + "." + fraction + std::string(static_cast<std::size_t>(4 - decimals), '0');
        // Trailing fraction zeros are stripped only for the shortest form, so "1.230" is expected
        // back as "1.23".
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
        const std::string shortest = fraction.empty() ? text : text + "." + fraction;
        // The input keeps the fraction's trailing zeros, since digits.substr(text.size()) is the
        // unstripped fraction.
        const std::string input = decimals ? text + "." + digits.substr(text.size()) : text;
        const long double value = *ReadNumber(input);
        EXPECT_EQ(FloatToStr(value), shortest) << input;
        EXPECT_EQ(FormatFloat("#0.0000", value), fixed) << input;
        // Negated zero is expected as "0", never "-0".
        EXPECT_EQ(FloatToStr(-value), value == 0 ? "0" : "-" + shortest) << input;
    }
}

// An amount control's edit text of plain digits, with or without cents,
// taken the short way, is the one the general reading and writing give; the
// texts around the short way's limits too.
TEST(NumberFastPath, AmountEditTextsOfPlainDigitsAreTheGeneralOnes) {
    // The fixed texts sit at the quick path's edges, and some, like "1,5", "-3" and "abc1", must
    // fail on both paths.
    std::vector<std::string> texts = {"0",
                                      "000",
                                      "0.00",
                                      "0.5",
                                      "0.05",
                                      "0.50",
                                      "7",
                                      "007",
                                      "100",
                                      "100.10",
                                      "12.",
                                      ".5",
                                      "1.234",
                                      " 12",
                                      "999999999999.99",
                                      "1000000000000",
                                      "00000123456789",
                                      "1,5",
                                      "-3",
                                      "abc1"};
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        std::string text = PlainDecimal(x);
        // Amount texts here carry no sign, so the generator's sign is removed.
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
            text.erase(0, 1);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        std::string general;
        // The general path sets the expectation: if it throws EConvertError, the quick path must
        // throw the same type.
        try {
            general = AmountEditText(ReadAmount(text));
        } catch (const EConvertError&) {
            EXPECT_THROW(AmountEditTextOf(text), EConvertError) << text;
            continue;
        }
        EXPECT_EQ(AmountEditTextOf(text), general) << text;
    }
}

} // namespace
