/*
 * Tests code page 950 conversion both ways and the number reading and formatting helpers. The
 * decoder is checked against the platform converter on every byte and byte pair, then on random
 * mixes of characters and bad bytes. Conversions from UTF-8 must refuse malformed or unmappable
 * input as a whole. Byte offsets must be reported at the first undecodable byte. Number tests pin
 * the accepted forms, the 32/64-bit limits, the shortest text with its switch to E notation, and
 * the rounding of format patterns.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <limits>

#include "Cp950Reference.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "text/Numbers.h"

using namespace norvalt;
using namespace norvalt::literals;
using norvalt::test::Cp950ToUtf8BySystem;

TEST(Cp950, ChineseTextRoundTripsAndCountsTwoBytesPerCharacter) {
    const std::string big5 = u8"交易商代號"_b5;
    // Five characters take ten bytes, two per character.
    EXPECT_EQ(big5.size(), 10u);
    EXPECT_EQ(big5, "\xA5\xE6\xA9\xF6\xB0\xD3\xA5\x4E\xB8\xB9");
    EXPECT_EQ(Cp950ToUtf8(big5), "交易商代號");
    // ASCII passes through unchanged next to the converted characters.
    EXPECT_EQ(Utf8ToCp950("A1 交易"), "A1 \xA5\xE6\xA9\xF6");
}

TEST(Cp950, LiteralIsConvertedOnceAndKept) {
    const std::string& first = u8"債券"_b5;
    const std::string& second = u8"債券"_b5;
    // Both uses yield the same object, so the literal's conversion is cached, not redone per use.
    EXPECT_EQ(&first, &second);
}

TEST(Cp950, UnmappableCharacterIsRefusedAndBadBytesAreMarked) {
    EXPECT_FALSE(TryUtf8ToCp950("emoji \xF0\x9F\x98\x80").has_value());
    EXPECT_FALSE(TryUtf8ToCp950("\xFF").has_value());                       // not UTF-8 at all
    EXPECT_FALSE(TryUtf8ToCp950("\xE5\x82").has_value());                   // a character cut short
    EXPECT_FALSE(TryUtf8ToCp950("\xC0\xB1").has_value());                   // an overlong "1"
    EXPECT_FALSE(TryUtf8ToCp950("\xED\xA0\x80").has_value());               // a lone surrogate
    // Two characters that map do not save the text: one unmappable character refuses the whole
    // conversion.
    EXPECT_FALSE(TryUtf8ToCp950("債\xE4\xB8\x80\xE0\xA4\x85").has_value()); // Devanagari after Chinese
    // Known characters come from the kept table the second time: the same bytes.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(TryUtf8ToCp950("r1\t債券 ok\r\n"), std::string("r1\t\xB6\xC5\xA8\xE9 ok\r\n"));
    }

    // 99 is a sentinel, so the check below proves IsValidCp950 wrote the offset.
    std::size_t bad = 99;
    EXPECT_FALSE(IsValidCp950("AB\xFF"
                              "C",
                              &bad));
    // Offset 2 is the \xFF after "AB".
    EXPECT_EQ(bad, 2u);
    EXPECT_TRUE(IsValidCp950("\xA5\xE6"));
    // A bad byte becomes U+FFFD and decoding resumes at the next byte.
    EXPECT_EQ(Cp950ToUtf8("A\xFF"
                          "B"),
              "A\xEF\xBF\xBD"
              "B");
}

// The table decodes every byte and every pair of bytes as the converter does,
// so any text decodes the same (the code page holds no longer characters).
TEST(Cp950, TheDecodingTableAgreesWithTheConverterOnEveryByteAndPair) {
    std::size_t differ = 0, characters = 0;
    for (int a = 0; a < 256; ++a) {
        const char one[1] = {static_cast<char>(a)};
        // Single bytes only need Cp950ToUtf8 to agree with the system.
        if (Cp950ToUtf8(std::string_view(one, 1)) != Cp950ToUtf8BySystem(std::string_view(one, 1))) {
            ++differ;
        }
        for (int b = 0; b < 256; ++b) {
            const char two[2] = {static_cast<char>(a), static_cast<char>(b)};
            const std::string_view text(two, 2);
            std::size_t stop = 0;
            const std::string expected = Cp950ToUtf8BySystem(text, &stop);
            // Counted only when the first byte is at least 0x80 and the system decodes the whole
            // pair without a stop.
            characters += a >= 0x80 && stop == std::string_view::npos;
            std::size_t bad = 99;
            const bool valid = IsValidCp950(text, &bad);
            std::string appended = "x";
            const std::size_t appendedBad = AppendCp950AsUtf8(text, appended);
            // Every entry point must agree on the pair: the decoded text, the appended text after
            // the existing "x", validity exactly when the system had no stop, AppendCp950AsUtf8's
            // returned offset, and IsValidCp950's offset on failure.
            if (Cp950ToUtf8(text) != expected || appended != "x" + expected ||
                valid != (stop == std::string_view::npos) || appendedBad != stop || (!valid && bad != stop)) {
                ++differ;
                ADD_FAILURE() << std::hex << a << " " << b;
                // Stops after eleven mismatches to keep the failure output short.
                if (differ > 10) {
                    return;
                }
            }
        }
    }
    // A lower count would mean the reference converter decoded too few characters for the
    // comparison to mean much.
    EXPECT_GT(characters, 13000u) << "the code page's two-byte characters";
    EXPECT_EQ(differ, 0u);
    // Longer texts, with bytes that do not decode among characters that do.
    std::uint64_t x = 88172645463325252ull;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    // Pieces include a lone \xA4 that can pair with whatever follows, bytes like \xFF and \x80,
    // and a pair whose second byte is the backslash byte.
    const std::string pieces[] = {"A",    " ",  "\xA5\xE6", "\xFF",     "\x80",
                                  "\xA4", "\\", "\xB3\x5C", "\xF9\xFE", "\xC6\xA1"};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Each text joins 0 to 11 pieces.
        for (std::uint64_t k = next() % 12; k > 0; --k) {
            text += pieces[next() % std::size(pieces)];
        }
        EXPECT_EQ(Cp950ToUtf8(text), Cp950ToUtf8BySystem(text)) << text;
    }
}

struct NumberCase {
    const char* text;
    bool isNumber;
    long double value;
};

// Surrounding spaces, a sign, a missing integer or fraction part and exponents are accepted;
// commas, hex, nan, inf, inner spaces and an exponent out of range are refused.
TEST(Numbers, ReadNumberAcceptsOnlyThePlainDecimalForm) {
    const NumberCase cases[] = {
        {"12", true, 12},    {" 12 ", true, 12},    {"-0.5", true, -0.5L},
        {"+3", true, 3},     {"1.5e3", true, 1500}, {"9.9E+10", true, 9.9e10L},
        {".5", true, 0.5L},  {"5.", true, 5},       {"0012345", true, 12345},
        {"", false, 0},      {"   ", false, 0},     {"1,000", false, 0},
        {"nan", false, 0},   {"inf", false, 0},     {"0x10", false, 0},
        {"1.2.3", false, 0}, {"1e", false, 0},      {"12a", false, 0},
        {"-", false, 0},     {"1 2", false, 0},     {"1e99999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ReadNumber(c.text);
        ASSERT_EQ(value.has_value(), c.isNumber);
        if (c.isNumber) {
            // Compared as double, since the expected values are only written to double precision.
            EXPECT_DOUBLE_EQ(static_cast<double>(*value), static_cast<double>(c.value));
        }
    }
}

TEST(Numbers, StrToFloatRaisesTheConversionMessage) {
    try {
        StrToFloat("12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid floating point value");
    }
}

// Leading spaces and a sign are allowed, but trailing spaces, points, exponents and other
// characters are refused; each type's limits read and one past its maximum fails.
TEST(Numbers, WholeNumbersIn32And64Bits) {
    EXPECT_EQ(ReadInt32("  -42"), -42);
    EXPECT_EQ(ReadInt32("+7"), 7);
    EXPECT_EQ(ReadInt32("00012"), 12);
    EXPECT_EQ(ReadInt32("2147483647"), 2147483647);
    EXPECT_EQ(ReadInt32("-2147483648"), INT32_MIN);
    EXPECT_FALSE(ReadInt32("2147483648"));
    EXPECT_EQ(ReadInt64("2147483648"), 2147483648LL);
    EXPECT_EQ(ReadInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(ReadInt64("9223372036854775808"));
    for (const char* bad : {"", " ", "12 ", "1.0", "A12", "#1234", "-", "1e3"}) {
        EXPECT_FALSE(ReadInt32(bad)) << bad;
    }
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    EXPECT_THROW(StrToInt("x"), EConvertError);
}

// Plain digits are kept up to 999999999999999; 1e15 switches to E notation, and small values
// switch below 0.00001, as 1.5e-7 does. 0.1+0.2 prints as "0.3", so digits beyond the shortest
// form are dropped.
TEST(Numbers, ShortestNumberText) {
    const std::pair<long double, const char*> cases[] = {
        {1234.5L, "1234.5"},
        {0.0001L, "0.0001"},
        {12, "12"},
        {-0.5L, "-0.5"},
        {0, "0"},
        {1.2345, "1.2345"},
        {1234567.89, "1234567.89"},
        {0.1 + 0.2, "0.3"},
        {123456789012.34L, "123456789012.34"},
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {1.5e-7L, "1.5E-7"},
        {0.00001L, "0.00001"},
        {-1.5e20L, "-1.5E20"},
        {static_cast<double>(12345) / 10000, "1.2345"},
        {99000000000.0L, "99000000000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FloatToStr(value), text);
    }
    EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::infinity()), "INF");
}

// Halves round away from zero (2.5 gives "3", -2.5 gives "-3"), a leading "," groups thousands,
// and a section after ";" formats negatives with no minus sign. -0.001 rounds to "0.00" without a
// sign.
TEST(Numbers, FormatPatterns) {
    struct Case {
        const char* pattern;
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {"#0", 1100923, "1100923"},
        {"#0", 0, "0"},
        {"#0", 2.5L, "3"},
        {"#0", -2.5L, "-3"},
        {"#0", 0.4L, "0"},
        {"#0.00", 3.5L, "3.50"},
        {"#0.00", 0.005L, "0.01"},
        {"#0.0000", 1.23456L, "1.2346"},
        {",0.00", 1234567.891L, "1,234,567.89"},
        {",0.00", 0, "0.00"},
        {",0.00", 999, "999.00"},
        {",0.00", 999999999999.99L, "999,999,999,999.99"},
        {",0.00;,0.00", -1234.5L, "1,234.50"},
        {"#0.00", -0.001L, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text)
            << c.pattern << " " << static_cast<double>(c.value);
    }
}
