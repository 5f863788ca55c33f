/*
 * Tests the media layer from its smallest helpers up to whole files: the fill and decimal
 * conversions, the shown form of a bad line, record types taken from file names, line splitting,
 * the Tran01, Tran06 and Tran11 layouts, the code tables, the record loader and the atomic file
 * writer and reader. A layout parses a fixed-width line into cells and formats cells back into a
 * line, so most layout tests parse a worked line, change one field or cell, and check both
 * directions. LoadRecords splits bytes into lines and reports each line to a TRecordSink, in
 * order, as a record, a wrong length, a refusal or a conversion error that ends the load. The file
 * tests use the TempDir fixture and count the folder's entries to show that no temporary file is
 * left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "FileTestFixture.h"
#include "TestFiles.h"
#include "media/CodeTable.h"
#include "media/FillOps.h"
#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RecordType.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "text/Numbers.h"
#include "text/PathUtf8.h"

#include <cmath>

using namespace norvalt;
using namespace norvalt::literals;

namespace {

// RightAlignFill pads on the left but keeps a leading minus sign in front, and cuts a long text to
// its first bytes. LeftAlignFill pads on the right and cuts to the last bytes. For example,
// "-15000" in 7 with '0' gives "-015000" and "-150000", and "123456789" in 7 gives "1234567" and
// "3456789".
TEST(FillOps, RightAndLeftAlignedFilling) {
    struct Case {
        const char* text;
        std::size_t width;
        char fill;
        const char* right;
        const char* left;
    };
    // An empty text becomes all fill, and a lone "-" keeps its sign in both directions, giving
    // "-00".
    const Case cases[] = {
        {"-15000", 7, '0', "-015000", "-150000"},
        {"12", 7, '0', "0000012", "1200000"},
        {"AB", 4, ' ', "  AB", "AB  "},
        {"123456789", 7, '0', "1234567", "3456789"},
        {"ABCDEFGHIJK", 10, ' ', "ABCDEFGHIJ", "BCDEFGHIJK"},
        {"", 3, '0', "000", "000"},
        {"-", 3, '0', "-00", "-00"},
        {"12345", 4, ' ', "1234", "2345"},
    };
    // The text is streamed so that a failure names the case that produced it.
    for (const auto& c : cases) {
        EXPECT_EQ(RightAlignFill(c.text, c.width, c.fill), c.right) << c.text;
        EXPECT_EQ(LeftAlignFill(c.text, c.width, c.fill), c.left) << c.text;
    }
}

// With 3 and 4, the fraction after the first point is padded with zeros to four bytes or cut to
// its last four. "1.23456" keeps "3456", and "1.2.3" treats "2.3" as the fraction and pads it to
// "2.30". An empty text still gets ".0000".
TEST(FillOps, NormaliseRateKeepsTheLastDecimals) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.5", "12.5000"}, {"7", "7.0000"}, {"1.23456", "1.3456"},    {"1.23450", "1.3450"},
        {"-0.5", "-0.5000"}, {"", ".0000"},   {"999.9999", "999.9999"}, {"1.2.3", "1.2.30"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(NormaliseRate(text, 3, 4), expected) << text;
    }
    // A negative count on either side gives an empty result rather than a padded one.
    EXPECT_EQ(NormaliseRate("1.5", -1, 4), "");
    EXPECT_EQ(NormaliseRate("1.5", 3, -1), "");
}

// Lines of up to 200 bytes are shown whole, except that control bytes appear as caret pairs (tab
// as ^I, CR as ^M, 0x01 as ^A, 0x7F as ^?). A longer line is cut and followed by a note with its
// full byte count.
TEST(Messages, ALineOfTheWrongLengthIsShownShortAndVisible) {
    // A single character in CP950, two bytes long, used to test a cut that falls inside a
    // character.
    const std::string chinese = Utf8ToCp950("債");
    // The bytes are 199 ones, the two-byte character at bytes 200 and 201, and "tail", 205 bytes
    // in all. The cut falls back to 199 bytes so the character is dropped whole.
    const std::string long199 = std::string(199, '1') + chinese + "tail";
    struct Case {
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"A short line", "A short line"},
        {std::string(200, '7'), std::string(200, '7')},
        {std::string(201, '7'), std::string(200, '7') + Utf8ToCp950("…（共 201 位元組）")},
        // The two-byte character at bytes 200 and 201 is not split.
        {long199, std::string(199, '1') + Utf8ToCp950("…（共 205 位元組）")},
        {"a\tb\rc\x01\x7F" + chinese, "a^Ib^Mc^A^?" + chinese},
    };
    // The line's size goes into the failure output because the lines themselves are long or
    // unreadable.
    for (const Case& c : cases) {
        EXPECT_EQ(messages::ShownLine(c.line), c.shown) << c.line.size();
    }
    // Even a 16 MiB line is shown in under 240 bytes, so the cut does not scale with the input.
    EXPECT_LT(messages::ShownLine(std::string(1 << 24, 'x')).size(), 240u);
}

// RemoveFirstPoint drops only the first point, so "1.2.3" becomes "12.3". The examples show
// RateInRange accepting -99.9999 through 999.9999 and refusing anything just past either end. A
// text that is no number throws instead of returning false.
TEST(FillOps, PointsRatesNumbersAndBlanks) {
    EXPECT_EQ(RemoveFirstPoint("12.5"), "125");
    EXPECT_EQ(RemoveFirstPoint("1.2.3"), "12.3");
    EXPECT_EQ(RemoveFirstPoint("12"), "12");
    // Both ends of the accepted range are included, along with a plain zero and a value that has
    // fewer decimals.
    for (const char* in : {"-99.9999", "999.9999", "0", "12.5"}) {
        EXPECT_TRUE(RateInRange(in)) << in;
    }
    // "-99.99991" is refused by a single extra decimal. "9.9E+10" fits in a seven-byte field but
    // is refused as a number.
    for (const char* out : {"-100", "1000", "-99.99991", "9.9E+10"}) {
        EXPECT_FALSE(RateInRange(out)) << out;
    }
    EXPECT_THROW(RateInRange("abc"), EConvertError);
    // Leading zeros are dropped, and text that is no number, or empty text, is shown as "0".
    EXPECT_EQ(FormatNumberText("0991231", "#0"), "991231");
    EXPECT_EQ(FormatNumberText("abc", "#0"), "0");
    EXPECT_EQ(FormatNumberText("", "#0"), "0");
    // Plain digits take a short way; it must agree with the general one.
    const std::pair<const char*, const char*> wholeNumbers[] = {
        {"0", "0"},
        {"0000000", "0"},
        {"007", "7"},
        {"100", "100"},
        {"999999999999999", "999999999999999"},
        {"000000000000001", "1"},
        {" 12", "12"},
        {"12 ", "12"},
        {"+12", "12"},
        {"12.6", "13"},
        {"1e3", "1000"},
    };
    // Each whole number is checked twice: against its expected text, and against FormatFloat
    // applied to the parsed value. Blanks and a plus sign are dropped, "12.6" rounds to "13" and
    // "1e3" becomes "1000".
    for (const auto& [in, out] : wholeNumbers) {
        EXPECT_EQ(FormatNumberText(in, "#0"), out) << in;
        EXPECT_EQ(FormatNumberText(in, "#0"), FormatFloat("#0", static_cast<double>(*ReadNumber(in)))) << in;
    }
    // A pattern with four decimals pads "3.5" to "3.5000".
    EXPECT_EQ(FormatNumberText("3.5", "#0.0000"), "3.5000");
    // Only the blank label becomes "--". Any other label passes through unchanged, and so does
    // "--" itself.
    EXPECT_EQ(DashForBlank(u8"空白"_b5), "--");
    EXPECT_EQ(DashForBlank("--"), "--");
    EXPECT_EQ(DashForBlank(u8"隔夜"_b5), u8"隔夜"_b5);
}

// DecimalRead puts the point m digits from the right and drops zeros that add nothing, so
// "0012345" with 4 gives "1.2345" and an all-zero field gives "0". A blank field and an exponent
// past double range both throw.
TEST(FillOps, DecimalReadAndWrite) {
    EXPECT_EQ(DecimalRead("0012345", 4), "1.2345");
    EXPECT_EQ(DecimalRead("0000000", 4), "0");
    EXPECT_EQ(DecimalRead("000012", 0), "12");
    EXPECT_EQ(DecimalRead("99999999999999", 2), "999999999999.99");
    EXPECT_THROW(DecimalRead("       ", 4), EConvertError);
    EXPECT_THROW(DecimalRead(" 1e999 ", 4), EConvertError) << "too large for double precision";
    // DecimalWrite scales by ten to the m and zero-fills to the width with the sign in front.
    // "1.2345" with 4 becomes 12345, then "0012345". "-1.5" becomes -15000, then "-015000".
    // "1234567.89" with 2 in 14 becomes "00000123456789".
    EXPECT_EQ(DecimalWrite("1.2345", 4, 7), "0012345");
    EXPECT_EQ(DecimalWrite("0", 4, 7), "0000000");
    EXPECT_EQ(DecimalWrite("-1.5", 4, 7), "-015000");
    EXPECT_EQ(DecimalWrite("999999999999.99", 2, 14), "99999999999999");
    EXPECT_EQ(DecimalWrite("1.15", 4, 7), "0011500");
    EXPECT_EQ(DecimalWrite("1234567.89", 2, 14), "00000123456789");
}

// The quick paths of decimal read and write give what the general conversion
// gives, on fields and cells of every shape the files and panels produce.
TEST(FillOps, DecimalReadAndWriteAgreeWithTheGeneralConversion) {
    // The general read parses the field as a float, divides by ten to the m and formats the
    // result.
    auto generalRead = [](std::string_view f, int m) {
        return FloatToStr(static_cast<double>(StrToFloat(f)) / std::pow(10.0, m));
    };
    // The general write multiplies in long double, formats, and zero-fills to the width. A
    // conversion error becomes a fixed text, so that throwing on one side and not on the other
    // shows up as a mismatch.
    auto generalWrite = [](std::string_view c, int m, std::size_t w) -> std::string {
        try {
            return RightAlignFill(FloatToStr(StrToFloat(c) * std::pow(10.0L, m)), w, '0');
        } catch (const EConvertError&) {
            return "conversion error";
        }
    };
    // DecimalWrite wrapped the same way, so the two sides compare as strings.
    auto quickWrite = [](std::string_view c, int m, std::size_t w) -> std::string {
        try {
            return DecimalWrite(c, m, w);
        } catch (const EConvertError&) {
            return "conversion error";
        }
    };
    // A fixed seed makes every run draw the same 20000 cases, so a failure can be repeated.
    std::uint64_t x = 12345;
    // A 64-bit linear congruential step. The low bits of such a generator cycle quickly, so they
    // are shifted away.
    auto next = [&] {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        return x >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        // From 0 to 4 decimals, widths from 1 to 14, and values below 10^14, so a value has at
        // most 14 digits.
        const int m = static_cast<int>(next() % 5);
        const std::size_t width = 1 + next() % 14;
        std::string field = std::to_string(next() % 100000000000000ull);
        // The field is zero-filled on the left to the width only when it is shorter. A longer
        // value stays as it is.
        field = std::string(width > field.size() ? width - field.size() : 0, '0') + field;
        ASSERT_EQ(DecimalRead(field, m), generalRead(field, m)) << field << " " << m;
        const std::string cell = DecimalRead(field, m);
        // Each read cell is also written negated, with a trailing point and with an extra leading
        // zero, all shapes that a typed cell can take.
        for (const std::string& c : {cell, "-" + cell, cell + ".", "0" + cell}) {
            // Width 14 never cuts a value. The field's own width can cut one, which tests that
            // both paths cut the same way.
            for (const std::size_t w : {std::size_t{14}, width}) {
                ASSERT_EQ(quickWrite(c, m, w), generalWrite(c, m, w)) << c << " " << m << " " << w;
            }
        }
    }
    // Hand-picked cells: negative zero, a bare leading or trailing point, an exponent, a leading
    // blank and the largest 14-digit amount.
    for (const char* c : {"0", "-0", ".5", "5.", "00.10", "12.345", "1e3", " 12", "999999999999.99"}) {
        EXPECT_EQ(DecimalWrite(c, 2, 14), generalWrite(c, 2, 14)) << c;
    }
    // Empty text, a bare point or sign, a comma as the point, and letters must all throw.
    for (const char* bad : {"", ".", "-", "1,5", "abc"}) {
        EXPECT_THROW(DecimalWrite(bad, 2, 14), EConvertError) << bad;
    }
}

// The word-at-a-time test agrees with a byte-by-byte one for every byte at
// every position of every length.
TEST(FillOps, DigitFieldsAreRecognisedByteForByte) {
    // Every byte value is placed at every position of fields 1 to 16 long, with every other byte a
    // '7'. Only fields of up to 15 bytes made entirely of digits are accepted, so a 16-byte field
    // is always refused.
    for (std::size_t n = 1; n <= 16; ++n) {
        for (std::size_t at = 0; at < n; ++at) {
            for (int b = 0; b < 256; ++b) {
                std::string field(n, '7');
                field[at] = static_cast<char>(b);
                ASSERT_EQ(IsDigitsField(field, 0), n <= 15 && b >= '0' && b <= '9')
                    << n << " " << at << " " << b;
            }
        }
    }
    // An empty field is refused, and the second argument requires at least that many digits: "12"
    // with 3 is refused, "123" with 3 is accepted.
    EXPECT_FALSE(IsDigitsField("", 0));
    EXPECT_FALSE(IsDigitsField("12", 3)) << "fewer digits than decimals";
    EXPECT_TRUE(IsDigitsField("123", 3));
}

// The word-at-a-time read of a field of digits gives the digits with the
// point put in, with no leading zeros (but one) nor trailing ones after the
// point, for every field of zeros and nines at every length and decimals.
TEST(FillOps, DigitsReadAsTheShortestNumberText) {
    // For each length up to 15, the bits of the counter choose which positions hold '9' and which
    // hold '0'. Up to ten digits every one of the 2^n fields is tried; beyond that, only every
    // seventh.
    for (std::size_t n = 1; n <= 15; ++n) {
        const std::uint32_t fields = 1u << n;
        const std::uint32_t step = n > 10 ? 7 : 1; // every field up to ten digits, some beyond
        for (std::uint32_t nines = 0; nines < fields; nines += step) {
            std::string field(n, '0');
            for (std::size_t i = 0; i < n; ++i) {
                if (nines >> i & 1) {
                    field[i] = '9';
                }
            }
            // Every number of decimals from 0 to the whole field is tried, including a field that
            // is all fraction.
            for (std::size_t decimals = 0; decimals <= n; ++decimals) {
                std::string whole = field.substr(0, n - decimals);
                std::string fraction = field.substr(n - decimals);
                // When the whole part is all zeros, find_first_not_of returns npos, and the min
                // turns that into erasing all of it.
                whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
                // When the fraction is all zeros, npos + 1 wraps to 0 and the whole fraction is
                // erased. For example, "0900" with 2 decimals gives "9".
                fraction.erase(fraction.find_last_not_of('0') + 1);
                const std::string expected =
                    (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
                // WriteDigitsRead writes into the buffer and returns the length written. Fifteen
                // digits plus a point fit easily in 32 bytes.
                char out[32];
                ASSERT_EQ(std::string(out, WriteDigitsRead(out, field, decimals)), expected)
                    << field << " " << decimals;
            }
        }
    }
}

// Only the last path part decides the type, matched without regard to case. An extension, a
// trailing separator, a prefix or a short name gives no type.
TEST(RecordType, FileNamesDecideTheType) {
    const std::pair<const char*, std::optional<TRecordType>> cases[] = {
        {"/data/tran01", TRecordType::Tran01},
        {"Tran01", TRecordType::Tran01},
        {"TRAN01", TRecordType::Tran01},
        {"x/TrAn06E", TRecordType::Tran06E},
        {"tran06", TRecordType::Tran06},
        {"tran11", TRecordType::Tran11},
        {"tran01.txt", std::nullopt},
        {"tran1", std::nullopt},
        {"tran01/", std::nullopt},
        {"/tran01/other", std::nullopt},
        {"xtran01", std::nullopt},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(RecordTypeFromFileName(name), type) << name;
    }
    // Tran06E sits on page 1, and a Tran11 line is 54 bytes long.
    EXPECT_EQ(PageOf(TRecordType::Tran06E), 1);
    EXPECT_EQ(LineLength(TRecordType::Tran11), 54u);
}

// CRLF, LF and a lone CR each end a line. A final terminator adds no empty line, and empty input
// gives no lines at all.
TEST(MediaFile, SplitsAtCrLfLfAndCr) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string_view>{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string_view>{"a", "", "b"}));
    // LF followed by CR is two terminators, not one pair, so it gives two empty lines.
    EXPECT_EQ(SplitLines("\n\r"), (std::vector<std::string_view>{"", ""}));
    EXPECT_TRUE(SplitLines("").empty());
    // The next CR lies lines ahead of the next LF, and the other way round.
    EXPECT_EQ(SplitLines("a\nb\nc\r\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    // The mixed cases check that the search for the next terminator takes whichever comes first,
    // not just the next CR or the next LF.
    EXPECT_EQ(SplitLines("a\rb\rc\nd\r"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    // The first CR ends "a", and the CRLF after it ends an empty line.
    EXPECT_EQ(SplitLines("a\r\r\nb"), (std::vector<std::string_view>{"a", "", "b"}));
    // Text with no terminator is one line.
    EXPECT_EQ(SplitLines("abc"), (std::vector<std::string_view>{"abc"}));
}

// Every piece size from 1 byte to the whole text is tried. Some sizes put a CR at the end of one
// piece and its LF at the start of the next, and the pair must still end just one line.
TEST(MediaFile, LinesSplitInPiecesAreTheLinesOfTheWhole) {
    const std::string text = "a\r\nbb\ncc\r\r\n\nd\r\ne\r";
    // Piece sizes run from a single byte up to the whole text.
    for (std::size_t piece = 1; piece <= text.size(); ++piece) {
        std::vector<std::string> lines;
        TLineSplitter splitter;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            splitter.Feed(std::string_view(text).substr(at, piece),
                          [&](std::string_view l) { lines.emplace_back(l); });
        }
        // Finish hands over the trailing part that no terminator ended. Without it, the last line
        // would be lost.
        splitter.Finish([&](std::string_view l) { lines.emplace_back(l); });
        const auto whole = SplitLines(text);
        EXPECT_EQ(lines, std::vector<std::string>(whole.begin(), whole.end())) << "pieces of " << piece;
    }
}

// The worked line of the layout: every field with its position.
std::string WorkedLine() {
    // The shared worked Tran01 line, which holds a value in every field.
    return test::Tran01Line();
}

using TTran01Cells = std::vector<std::string>;
// Expected cells are written as arrays: Clang 14 cannot compile a list of
// literals mixed with converted ones as a vector's initializer list.
template <std::size_t N> std::vector<std::string> Expected(const std::array<std::string, N>& cells) {
    // Copies the array's cells into the vector that parsed cells are compared with.
    return {cells.begin(), cells.end()};
}
// The length of a Tran01 line in bytes, as the worked line must have.
constexpr std::size_t kTran01LineLength = 121;

// A line's cells as texts; false when the line was refused.
bool ParseLine(const TRecordLayout& layout, std::string_view line, std::vector<std::string>& cells) {
    // Parse returns false when it refuses the line and can throw EConvertError when a number field
    // does not convert. The cells are copied out as strings so they outlive the row.
    TParsedRow row;
    if (!layout.Parse(line, row)) {
        return false;
    }
    // A parsed row always carries one cell per column of the layout.
    EXPECT_EQ(row.count, layout.Columns());
    cells.assign(row.Cells().begin(), row.Cells().end());
    return true;
}
// Parses a line with the Tran01 layout.
bool ParseTran01(std::string_view line, TTran01Cells& cells) {
    return ParseLine(Tran01Layout(), line, cells);
}
// Formats cells with the Tran01 layout.
std::string FormatTran01(std::span<const std::string_view> cells) {
    return Tran01Layout().Format(cells);
}

// Parsing the worked line gives 19 cells, and formatting those cells gives back the same 121
// bytes. The code field keeps its trailing blank ("A91104 "), blank codes read as "--", and number
// fields read with their decimals placed.
TEST(Tran01Layout, TheWorkedLineGivesItsCellsAndTheCellsGiveItBack) {
    const std::string line = WorkedLine();
    ASSERT_EQ(line.size(), kTran01LineLength);
    TTran01Cells cells;
    ASSERT_TRUE(ParseTran01(line, cells));
    const std::array<std::string, 19> expected = {"1234",
                                                  "1100923",
                                                  "A0001",
                                                  u8"自營"_b5,
                                                  "A123456789",
                                                  u8"買"_b5,
                                                  u8"買賣斷"_b5,
                                                  "A91104 ",
                                                  "--",
                                                  "1.2345",
                                                  "1.1",
                                                  "1.15",
                                                  "1234567.89",
                                                  "1000000",
                                                  "12",
                                                  u8"債券自營商(銀行)"_b5,
                                                  "--",
                                                  "0",
                                                  "0"};
    EXPECT_EQ(cells, Expected(expected));
    // Format takes views, so they are built over the parsed strings, which stay alive for the
    // call.
    std::vector<std::string_view> views(cells.begin(), cells.end());
    EXPECT_EQ(FormatTran01(views), line);
}

// Each case sets a 1-based byte to a code. It then checks the label that byte's column reads as,
// and the byte that formatting the cells puts back at the same place.
TEST(Tran01Layout, CodesOutsideTheTablesReadAsDefaultsAndWriteBackAsDefaultCodes) {
    struct Case {
        std::size_t position; // 1-based
        char code;
        std::size_t column;
        std::string label;
        char written;
    };
    // A code outside a table reads as that table's default label and is written back as the
    // default's code: '6' or ' ' at byte 30 reads as the label of '5' and writes '5'. Codes are
    // case-sensitive, since 'A' at byte 94 has a label and 'a' reads "--".
    const Case cases[] = {
        {30, '5', 6, u8"RS融券-承作"_b5, '5'},
        {30, '6', 6, u8"RS融券-承作"_b5, '5'},
        {30, ' ', 6, u8"RS融券-承作"_b5, '5'},
        {18, '2', 3, u8"經紀"_b5, '2'},
        {18, 'X', 3, u8"經紀"_b5, '2'},
        {29, '9', 5, u8"賣"_b5, '2'},
        {38, '9', 8, "--", ' '},
        {38, ' ', 8, "--", ' '},
        {38, '8', 8, u8"180 以上"_b5, '8'},
        {94, 'A', 15, u8"陸資"_b5, 'A'},
        {94, 'a', 15, "--", ' '},
        {95, '4', 16, u8"三個月以上"_b5, '4'},
    };
    for (const auto& c : cases) {
        std::string line = WorkedLine();
        line[c.position - 1] = c.code;
        TTran01Cells cells;
        ASSERT_TRUE(ParseTran01(line, cells));
        EXPECT_EQ(cells[c.column], c.label) << c.position << " " << c.code;
        std::vector<std::string_view> views(cells.begin(), cells.end());
        EXPECT_EQ(FormatTran01(views)[c.position - 1], c.written) << c.position << " " << c.code;
    }
}

// Writing compares the whole text: every label gives its code, and a label
// with any one byte changed, a byte more or a byte less gives the default.
TEST(CodeTable, OnlyTheWholeLabelWritesItsCode) {
    // For each table, fallback is the code written for a label that is not in it.
    for (const TCodeTable* table :
         {&BusinessTable(), &SideTable(), &DealTypeTable(), &TermTable(), &CounterpartyTable(),
          &SettlementTable(), &Tran06DealTypeTable(), &TransferTable(), &MainlandInvestorTable()}) {
        const std::vector<std::string> labels = table->Labels();
        // Every label writes a code that reads back as the same label. Each near miss of a label
        // writes the fallback, unless it happens to be another label in the same table.
        const char fallback = table->Write("no such label");
        for (const std::string& label : labels) {
            const char code = table->Write(label);
            EXPECT_EQ(table->Read(code), label);
            auto expect = [&](const std::string& text) {
                const bool other = std::find(labels.begin(), labels.end(), text) != labels.end();
                if (!other) {
                    EXPECT_EQ(table->Write(text), fallback) << text;
                }
            };
            for (std::size_t at = 0; at < label.size(); ++at) {
                std::string changed = label;
                // XOR with 0x01 always changes the byte, whatever its value, so every position is
                // tested with a real change.
                changed[at] = static_cast<char>(changed[at] ^ 0x01);
                expect(changed);
            }
            // A label with an extra blank, one without its last byte and one without its first
            // byte.
            expect(label + " ");
            expect(label.substr(0, label.size() - 1));
            expect(label.substr(1));
        }
    }
}

// Every code's padded block, the parse's copy of its label, holds the label
// the table reads, the default's for a code outside the table.
TEST(CodeTable, EveryCodesPaddedLabelIsItsLabel) {
    // For each table, every one of the 256 codes is checked, not just the codes listed in it.
    for (const TCodeTable* table :
         {&BusinessTable(), &SideTable(), &DealTypeTable(), &TermTable(), &CounterpartyTable(),
          &SettlementTable(), &Tran06DealTypeTable(), &TransferTable(), &MainlandInvestorTable()}) {
        // PaddedBytes is a multiple of 16, and each code's block is at least as long as its label.
        EXPECT_EQ(table->PaddedBytes() % 16, 0u);
        for (int c = 0; c < 256; ++c) {
            const char code = static_cast<char>(c);
            const std::string& label = table->Read(code);
            ASSERT_LE(label.size(), table->PaddedBytes()) << label;
            EXPECT_EQ(table->LabelSize(code), label.size()) << c;
            // The label's bytes sit at the start of the code's padded block, and LabelSize gives
            // their length.
            EXPECT_EQ(std::string_view(table->PaddedLabel(code), label.size()), label) << c;
        }
    }
}

// A rate out of range makes Parse return false, which refuses the line. A blank amount field makes
// Parse throw instead.
TEST(Tran01Layout, RatesNumbersAndTheWritersFills) {
    std::string line = WorkedLine();
    // Seven bytes starting at index 38 cover the rate field in column 9.
    line.replace(38, 7, "9.9E+10"); // in range only as a field, not as a number
    TTran01Cells cells;
    EXPECT_FALSE(ParseTran01(line, cells));

    line = WorkedLine();
    // Fourteen blanks over the amount field in column 12, which has no number to convert.
    line.replace(59, 14, std::string(14, ' '));
    EXPECT_THROW(ParseTran01(line, cells), EConvertError);

    // Nineteen empty cells with only the number columns filled. Empty number cells are written as
    // zeros, and an empty code is written as blanks.
    std::vector<std::string_view> row(19, "");
    row[2] = "12";
    row[9] = "-1.5";
    row[10] = row[11] = "0";
    row[12] = "999999999999.99";
    row[13] = "0";
    row[14] = "12";
    row[17] = "0";
    row[18] = "120";
    const std::string written = FormatTran01(row);
    EXPECT_EQ(written.size(), 121u);
    EXPECT_EQ(written.substr(0, 4), "    ");
    EXPECT_EQ(written.substr(4, 7), "0000000");
    EXPECT_EQ(written.substr(11, 6), "000012");
    // "-1.5" with four decimals becomes -15000, which zero-fills to "-015000" with the sign kept
    // in front.
    EXPECT_EQ(written.substr(38, 7), "-015000");
    // "999999999999.99" with two decimals fills all 14 bytes with nines.
    EXPECT_EQ(written.substr(59, 14), "99999999999999");
    EXPECT_EQ(written.substr(87, 6), "000012");
    EXPECT_EQ(written.substr(95, 13), std::string(13, '0'));
    EXPECT_EQ(written.substr(108, 13), "0000000000120");
    // A blank number cell has no value, so formatting throws instead of writing zeros.
    row[9] = " ";
    EXPECT_THROW(FormatTran01(row), EConvertError);
}

// The export's check raises what making the line raises: the same column and
// message, the first bad number column first, and nothing for a good row.
TEST(Tran01Layout, TheCheckRaisesWhatMakingTheLineRaises) {
    // outcome reduces a call to the column and message of the ECellConvertError it raised, or to
    // "fine".
    TTran01Cells parsed;
    ASSERT_TRUE(ParseTran01(WorkedLine(), parsed));
    auto outcome = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const ECellConvertError& e) {
            return std::to_string(e.Column()) + " " + e.Message();
        }
        return "fine";
    };
    // The changes cover no bad cell, one bad cell, and pairs of bad cells in either column order.
    // That way, the column Check reports is compared with the one Append raises on, even when
    // several cells are bad.
    const std::vector<std::vector<std::pair<std::size_t, std::string>>> changes = {
        {},
        {{9, "x"}},
        {{13, ""}},
        {{12, "1,5"}, {10, "-"}},
        {{14, "abc"}, {17, "1.2.3"}},
        {{11, " "}, {13, "."}}};
    for (const auto& change : changes) {
        std::vector<std::string> texts(parsed.begin(), parsed.end());
        for (const auto& [column, text] : change) {
            texts[column] = text;
        }
        const std::vector<std::string_view> cells(texts.begin(), texts.end());
        std::string line = "kept";
        const std::string made = outcome([&] { Tran01Layout().Append(cells, line); });
        EXPECT_EQ(outcome([&] { Tran01Layout().Check(cells); }), made);
        // Append adds the line only when every cell converts. When it throws, the string it was
        // given is left untouched.
        EXPECT_EQ(line == "kept", made != "fine") << "a failed line leaves out as it was";
    }
    // A row of only three cells makes Check and Format raise the same error, so the missing
    // columns are treated as empty.
    EXPECT_EQ(outcome([&] { Tran01Layout().Check(std::vector<std::string_view>(3, "")); }),
              outcome([&] { FormatTran01(std::vector<std::string_view>(3, "")); }))
        << "missing cells count as empty";
}

// A number cell whose field, as written, is no number would make a file that
// its own import refuses; a number cut to its field but still one is written
// as it always was.
TEST(RecordLayout, ANumberWhoseWrittenFieldIsNoNumberIsUnwritable) {
    // Each case puts a cell into a parsed worked line and asks whether its field, once written,
    // would still read as a number. The same answer has to come from actually formatting the line
    // and parsing it again.
    struct Case {
        const TRecordLayout* layout;
        std::size_t column;
        std::string cell;
        bool refused;
    };
    const Case cases[] = {
        {&Tran01Layout(), 9, "1.234E-10", true}, // 1.234E-6 in seven bytes: "1.234E-"
        {&Tran01Layout(), 9, "1.23E-10", false}, // "1.23E-6" fits
        {&Tran01Layout(), 12, "1.23456789012E13", true},
        {&Tran01Layout(), 12, "1000000000000", false}, // cut, but digits
        {&Tran01Layout(), 14, " 5", true},             // "0000 5"
        {&Tran01Layout(), 14, "+5", true},
        {&Tran01Layout(), 14, "5 ", false},
        {&Tran01Layout(), 14, "-5", false},
        {&Tran01Layout(), 17, "12345678901e+10", true}, // cut to "12345678901e+"
        {&Tran01Layout(), 18, "1e5", false},
        {&Tran01Layout(), 18, "1.4464E307", true}, // 14464E307: beyond double precision
        {&Tran01Layout(), 12, "1E307", true},      // 1E309 cents
        {&Tran06Layout(), 11, "-1.23E-10", true},  // "-1.23E-"
        {&Tran11Layout(), 6, "1.234E-10", true},
        {&Tran11Layout(), 4, "1.23456789012E13", true},
    };
    // The Tran11 worked line, 54 bytes long: codes and date, two 14-byte amounts, and a 7-byte
    // rate.
    const std::string tran11 = "9800A91104 11100924"
                               "00000000123450"
                               "00000000000000"
                               "0035000";
    for (const Case& c : cases) {
        std::vector<std::string> cells;
        const std::string line = c.layout == &Tran11Layout()   ? tran11
                                 : c.layout == &Tran06Layout() ? test::Tran06Line()
                                                               : test::Tran01Line();
        ASSERT_TRUE(ParseLine(*c.layout, line, cells));
        cells[c.column] = c.cell;
        const std::vector<std::string_view> views(cells.begin(), cells.end());
        // When the row cannot be written, only the given column is named, with the fault
        // FieldNotANumber.
        const auto unwritable = c.layout->FindUnwritableCell(views, false);
        EXPECT_EQ(unwritable.has_value(), c.refused) << c.column << " " << c.cell;
        if (unwritable) {
            EXPECT_EQ(unwritable->column, c.column);
            EXPECT_EQ(unwritable->fault, TCellFault::FieldNotANumber);
        }
        TParsedRow row;
        bool readsBack = false;
        // Whether the line is refused or the parse throws, a refused cell counts as not reading
        // back.
        try {
            readsBack = c.layout->Parse(c.layout->Format(views), row);
        } catch (const EConvertError&) {
        }
        EXPECT_EQ(readsBack, !c.refused) << c.column << " " << c.cell;
    }
}

// Logs each callback with its line number, which starts at 1. A record is logged with its first
// cell.
struct Recorder : TRecordSink {
    std::vector<std::string> events;
    void WrongLength(std::size_t n, std::string_view) override {
        events.push_back("length " + std::to_string(n));
    }
    void Refused(std::size_t n, const std::string&) override {
        events.push_back("refused " + std::to_string(n));
    }
    void Record(std::size_t n, std::span<const std::string_view> c) override {
        events.push_back("record " + std::to_string(n) + " " + std::string(c[0]));
    }
};

// The lines are: (1) good, ended by CRLF; (2) one byte short, ended by LF; (3) rate out of range,
// ended by a lone CR; (4) good, ended by CRLF; (5) empty; (6) a letter amount, which ends the
// load; (7) good but never reached. That makes two records taken, two lines skipped for length and
// one refused.
TEST(RecordLoader, SkipsRefusesAndStopsAtAConversionError) {
    std::string rateLine = WorkedLine();
    // Seven bytes from index 45 replace the field in column 10 with a rate out of range.
    rateLine.replace(45, 7, "9.9E+10");
    std::string badAmount = WorkedLine();
    // Fourteen letters replace the amount field in column 13, so its conversion fails.
    badAmount.replace(73, 14, std::string(14, 'x'));
    const std::string bytes = WorkedLine() + "\r\n" + WorkedLine().substr(1) + "\n" + rateLine + "\r" +
                              WorkedLine() + "\r\n\r\n" + badAmount + "\r\n" + WorkedLine() + "\r\n";
    Recorder sink;
    const TLoadSummary summary = LoadRecords(TRecordType::Tran01, bytes, sink);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"record 1 1234", "length 2", "refused 3",
                                                     "record 4 1234", "length 5"}));
    EXPECT_EQ(summary.taken, 2u);
    EXPECT_EQ(summary.skipped, 2u);
    EXPECT_EQ(summary.refused, 1u);
    ASSERT_TRUE(summary.failure);
    // The failure holds the line number and the conversion's message, and no line after it is
    // reported.
    EXPECT_EQ(summary.failure->lineNumber, 6u);
    EXPECT_EQ(summary.failure->message, "'xxxxxxxxxxxxxx' is not a valid floating point value");
}

// Lines of any bytes import without a crash: every line is taken, skipped,
// refused or ends the import with a conversion error, and every record taken
// is written back as 121 bytes (or refused with a conversion error).
TEST(RecordLoader, AnyBytesImportWithoutACrash) {
    // One byte in three is drawn from this alphabet of blanks, signs, exponents, letters, a comma
    // and high bytes. The rest are digits, so many lines get far enough to reach the number
    // fields.
    const std::string alphabet = std::string("0123456789    .-+eE,xA") + "\xA5\xE6\xFF\x80\t\0";
    // A fixed seed for repeatable rounds. The shift keeps only the high bits of each step.
    std::uint64_t x = 99;
    auto next = [&] {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        return x >> 33;
    };
    // Keeps each record's cells, so they can be formatted again after the load has finished.
    struct Keep : TRecordSink {
        void WrongLength(std::size_t, std::string_view) override {}
        void Refused(std::size_t, const std::string&) override {}
        void Record(std::size_t, std::span<const std::string_view> c) override {
            rows.emplace_back(c.begin(), c.end());
        }
        std::vector<std::vector<std::string>> rows;
    };
    for (int round = 0; round < 300; ++round) {
        for (TRecordType type : {TRecordType::Tran01, TRecordType::Tran06, TRecordType::Tran11}) {
            std::string bytes;
            for (int l = 0; l < 20; ++l) {
                // One line in four gets a random length from 0 to 129 bytes. The others get the
                // type's exact length, so most lines reach parsing.
                const std::size_t length = next() % 4 == 0 ? next() % 130 : LineLength(type);
                for (std::size_t i = 0; i < length; ++i) {
                    bytes += next() % 3 == 0 ? alphabet[next() % alphabet.size()]
                                             : static_cast<char>('0' + next() % 10);
                }
                // Lines end in CRLF or LF at random.
                bytes += next() % 2 ? "\r\n" : "\n";
            }
            Keep sink;
            const TLoadSummary summary = LoadRecords(type, bytes, sink);
            // The summary's count of records taken matches the records delivered to the sink.
            EXPECT_EQ(summary.taken, sink.rows.size());
            for (const auto& row : sink.rows) {
                std::vector<std::string_view> views(row.begin(), row.end());
                // Every record taken either formats back to exactly the type's line length or
                // throws a conversion error.
                try {
                    EXPECT_EQ(FormatRecord(type, views).size(), LineLength(type));
                } catch (const EConvertError&) {
                }
            }
        }
    }
}

// Parses a line with the Tran06 layout.
bool ParseTran06(std::string_view line, std::vector<std::string>& cells) {
    return ParseLine(Tran06Layout(), line, cells);
}

// The Tran06 line has the same first 16 cells as Tran01, then settlement and transfer columns and
// the investor label, 22 cells in all. Formatting them gives back the exact line.
TEST(Tran06Layout, TheWorkedLineGivesItsCellsAndTheCellsGiveItBack) {
    const std::string line = test::Tran06Line();
    ASSERT_EQ(line.size(), 121u);
    std::vector<std::string> cells;
    ASSERT_TRUE(ParseTran06(line, cells));
    const std::array<std::string, 22> expected = {
        "1234",
        "1100923",
        "A0001",
        u8"自營"_b5,
        "A123456789",
        u8"買"_b5,
        u8"買賣斷"_b5,
        "A91104 ",
        "--",
        "1.2345",
        "1.1",
        "1.15",
        "1234567.89",
        "1000000",
        "12",
        u8"債券自營商(銀行)"_b5,
        "  12345",
        "9A01",
        "0054321",
        u8"使用集保帳號撥轉"_b5,
        u8"未使用集保帳號撥轉"_b5,
        u8"除1、2以外匯入資金未辦理新台幣結匯之大陸地區法人、團體、其他機構或其餘第三地區投資之公司"_b5};
    EXPECT_EQ(cells, Expected(expected));
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    EXPECT_EQ(Tran06Layout().Format(views), line);
    EXPECT_EQ(Tran06Layout().Headings().size(), 22u);
    EXPECT_EQ(Tran06Layout().Headings()[21], u8"陸資身分識別碼"_b5);
}

// A field put into the worked line: the cell it reads as, and what writing
// that cell back puts at its place.
TEST(Tran06Layout, FieldsReadAndWrittenBack) {
    struct Case {
        std::size_t position; // from 1
        std::string field;
        std::size_t column;
        std::string cell;
        std::string written;
    };
    // Each case writes a field at a 1-based position in the worked line. It then checks the cell
    // that field reads as and what formatting that cell writes back at the same place.
    const Case cases[] = {
        {12, "0A0001", 2, "A0001", "0A0001"},
        {12, "X00012", 2, "00012", "000012"}, // position 12 is not read
        {1, "123 ", 0, "123", " 123"},        // a dealer code comes back right-aligned
        {19, Utf8ToCp950("王小明    "), 4, Utf8ToCp950("王小明    "), Utf8ToCp950("王小明    ")},
        {39, "0000000", 9, "0", "0000000"},
        {39, "0015000", 9, "1.5", "0015000"},
        {53, "-015000", 11, "-1.5", "-015000"},
        {60, "00000000000001", 12, "0.01", "00000000000001"},
        {88, "000000", 14, "0", "000000"},
        {95, "  12345", 16, "  12345", "  12345"},
        {95, "12345  ", 16, "12345  ", "12345  "},
        {102, " 9A ", 17, " 9A ", " 9A "},
        {106, "       ", 18, "       ", "       "},
        {30, "4", 6, u8"附條件-到期"_b5, "3"},
        {30, "5", 6, u8"附條件-到期"_b5, "3"},
        {30, " ", 6, u8"附條件-到期"_b5, "3"},
        {30, "2", 6, u8"附條件-承作"_b5, "2"},
        {38, "9", 8, "--", " "},
        {38, " ", 8, "--", " "},
        {113, "2", 19, u8"未使用集保帳號撥轉"_b5, "2"},
        {113, "0", 19, u8"未使用集保帳號撥轉"_b5, "2"},
        {114, " ", 20, u8"未使用集保帳號撥轉"_b5, "2"},
        {114, "1", 20, u8"使用集保帳號撥轉"_b5, "1"},
        {115, "9", 21, "--", " "},
        {115, " ", 21, "--", " "},
        {115, "8", 21, u8"除4、5、6、7以外，匯入資金未辦理新台幣結匯之大陸地區自然人"_b5, "8"},
        {116, "ABCDEF", 0, "1234", "      "}, // the filler is not read and is written as blanks
    };
    for (const auto& c : cases) {
        std::string line = test::Tran06Line();
        line.replace(c.position - 1, c.field.size(), c.field);
        std::vector<std::string> cells;
        ASSERT_TRUE(ParseTran06(line, cells)) << c.position << " " << c.field;
        EXPECT_EQ(cells[c.column], c.cell) << c.position << " " << c.field;
        const std::vector<std::string_view> views(cells.begin(), cells.end());
        EXPECT_EQ(Tran06Layout().Format(views).substr(c.position - 1, c.written.size()), c.written)
            << c.position << " " << c.field;
    }
}

// Cells typed on the panel: how they are written.
TEST(Tran06Layout, CellsWrittenIntoTheirFields) {
    struct Case {
        std::size_t column;
        std::string cell;
        std::size_t position;
        std::string written;
    };
    // Cells as the panel gives them. "--", an empty cell or blanks in columns 16 to 18 write
    // blanks. "12.3" in column 16 loses its point and becomes "    123". Both "--" and the blank
    // label in column 21 write a single blank.
    const Case cases[] = {
        {2, "12", 12, "000012"},     {9, "-1.5", 39, "-015000"},
        {10, "0", 46, "0000000"},    {12, "1234.5", 60, "00000000123450"},
        {14, "12", 88, "000012"},    {16, "--", 95, "       "},
        {16, "", 95, "       "},     {16, "   ", 95, "       "},
        {16, "12.3", 95, "    123"}, {17, "--", 102, "    "},
        {17, "", 102, "    "},       {18, "--", 106, "       "},
        {18, " ", 106, "       "},   {18, "54321", 106, "  54321"},
        {21, "--", 115, " "},        {21, u8"空白"_b5, 115, " "},
    };
    // Each case starts from the cells of the worked line and changes a single column.
    std::vector<std::string> cells;
    ASSERT_TRUE(ParseTran06(test::Tran06Line(), cells));
    for (const auto& c : cases) {
        std::vector<std::string> row = cells;
        row[c.column] = c.cell;
        const std::vector<std::string_view> views(row.begin(), row.end());
        const std::string line = Tran06Layout().Format(views);
        EXPECT_EQ(line.size(), 121u);
        EXPECT_EQ(line.substr(c.position - 1, c.written.size()), c.written)
            << c.column << " '" << c.cell << "'";
    }
    // Check raises ECellConvertError for the face value in column 13, naming that column.
    // Returning without throwing counts as a failure.
    std::vector<std::string> bad = cells;
    bad[13] = "x";
    const std::vector<std::string_view> views(bad.begin(), bad.end());
    try {
        Tran06Layout().Check(views);
        ADD_FAILURE() << "a face value that is no number must fail";
    } catch (const ECellConvertError& e) {
        EXPECT_EQ(e.Column(), 13u);
    }
}

// Lines of 120 and 122 bytes are reported with their own text; a rate out of
// range refuses its line only; Chinese text counts its bytes.
TEST(Tran06Layout, TheLoopSkipsRefusesAndTakesLines) {
    // Line parts built with their defaults, each with one field changed: a Chinese customer name,
    // and a rate out of range.
    test::TTran06LineParts chinese;
    chinese.shared.customer = Utf8ToCp950("王小明    ");
    test::TTran06LineParts rate;
    rate.shared.high = "9.9E+10";
    const std::string good = test::Tran06Line();
    // Tran06E is loaded through the same path, so both types must report the same events.
    for (TRecordType type : {TRecordType::Tran06, TRecordType::Tran06E}) {
        // Logs the length of a wrong-length line, the refusal message, and the customer cell
        // (column 4) of each record.
        struct Lines : TRecordSink {
            std::vector<std::string> events;
            void WrongLength(std::size_t n, std::string_view line) override {
                events.push_back("length " + std::to_string(n) + " " + std::to_string(line.size()));
            }
            void Refused(std::size_t n, const std::string& message) override {
                events.push_back("refused " + std::to_string(n) + " " + message);
            }
            void Record(std::size_t n, std::span<const std::string_view> c) override {
                events.push_back("record " + std::to_string(n) + " " + std::string(c[4]));
            }
        } sink;
        // The lines are 120 bytes, 122 bytes (good plus a blank), the Chinese customer, the bad
        // rate and a good line. The Chinese name's bytes count toward the 121, so that line is
        // taken.
        const std::string bytes = good.substr(0, 120) + "\r\n" + good + " \r\n" + test::Tran06Line(chinese) +
                                  "\r\n" + test::Tran06Line(rate) + "\r\n" + good + "\r\n";
        const TLoadSummary summary = LoadRecords(type, bytes, sink);
        EXPECT_EQ(sink.events,
                  (std::vector<std::string>{
                      "length 1 120", "length 2 122", "record 3 " + Utf8ToCp950("王小明    "),
                      "refused 4 " + u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5,
                      "record 5 A123456789"}));
        EXPECT_EQ(summary.taken, 2u);
    }
}

// Parses a Tran11 line, and the test fails if the line is refused.
std::vector<std::string> ParseTran11(std::string_view line) {
    std::vector<std::string> cells;
    EXPECT_TRUE(ParseLine(Tran11Layout(), line, cells)) << line;
    return cells;
}

std::string FormatTran11(const std::vector<std::string>& cells) {
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    return Tran11Layout().Format(views);
}

TEST(Tran11Layout, ImportedAndTypedFormsWriteTheSameLine) {
    // The worked Tran11 line, 54 bytes long. Its amounts read with two decimals ("00000000123450"
    // gives "1234.5") and its rate with four ("0035000" gives "3.5").
    const std::string line = "9800A91104 11100924"
                             "00000000123450"
                             "00000000000000"
                             "0035000";
    ASSERT_EQ(line.size(), 54u);
    const std::vector<std::string> imported = ParseTran11(line);
    EXPECT_EQ(imported, (std::vector<std::string>{"9800", "A91104", "1", "1100924", "1234.5", "0", "3.5"}));
    EXPECT_EQ(FormatTran11(imported), line);
    // As the panel writes it: codes filled with blanks, a six-digit date with
    // its zero, amounts with two decimals, the rate with four.
    EXPECT_EQ(FormatTran11({"9800", "A91104 ", "1", "1100924", "1234.50", "0.00", "3.5000"}), line);
    // Short codes are padded with blanks ("98" becomes "98  ", "A9" fills seven bytes), and the
    // six-digit date "990101" becomes "0990101".
    EXPECT_EQ(FormatTran11({"98", "A9", "3", "990101", "0", "0", "0"}).substr(0, 19), "98  A9     30990101");

    struct Case {
        std::size_t column;
        std::string cell;
        std::size_t position;
        std::string written;
    };
    // Each case puts a cell into the imported row and checks the bytes written at a 1-based
    // position. A long code keeps its last bytes, so "ABCDE" becomes "BCDE", and a long type keeps
    // its first, so "12" becomes "1".
    const Case cases[] = {
        {4, "999999999999.99", 20, "99999999999999"},
        {6, "-99.9999", 48, "-999999"},
        {6, "0000000.0000", 48, "0000000"},
        {0, "ABCDE", 1, "BCDE"}, // a long code keeps its last bytes
        {2, "12", 12, "1"},      // a long type its first
    };
    for (const Case& c : cases) {
        std::vector<std::string> cells = imported;
        cells[c.column] = c.cell;
        const std::string written = FormatTran11(cells);
        EXPECT_EQ(written.size(), 54u);
        EXPECT_EQ(written.substr(c.position - 1, c.written.size()), c.written) << c.cell;
    }

    // A zero rate reads as "0" and writes back as seven zeros.
    std::string zero = line;
    zero.replace(47, 7, "0000000");
    const std::vector<std::string> zeroRate = ParseTran11(zero);
    EXPECT_EQ(zeroRate[6], "0");
    EXPECT_EQ(FormatTran11(zeroRate), zero);
    EXPECT_EQ(Tran11Layout().Headings()[6], u8"成交殖利率/百元價"_b5);
}

// The rate is read before the amounts: a line with both wrong is refused for
// its rate, and the import goes on.
TEST(Tran11Layout, TheLoopSkipsRefusesAndStops) {
    const std::string good = "9800A91104 11100924"
                             "00000000123450"
                             "00000000000000"
                             "0035000";
    std::string outOfRange = good;
    outOfRange.replace(19, 14, std::string(14, ' '));
    outOfRange.replace(47, 7, "1E10   ");
    std::string badAmount = good;
    badAmount.replace(33, 14, std::string(14, ' '));
    const std::string bytes = good + "\r\n" + good.substr(1) + "\r\n" + outOfRange + "\r\n" + good + "\r\n" +
                              badAmount + "\r\n" + good + "\r\n";
    Recorder sink;
    const TLoadSummary summary = LoadRecords(TRecordType::Tran11, bytes, sink);
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"record 1 9800", "length 2", "refused 3", "record 4 9800"}));
    EXPECT_EQ(summary.taken, 2u);
    ASSERT_TRUE(summary.failure);
    EXPECT_EQ(summary.failure->lineNumber, 5u);
}

using test::TempDir;

// Each line is written with CRLF after it, and an empty list leaves an empty file. Writing to a
// folder fails with IsFolder, and no temporary file is left.
TEST_F(TempDir, AtomicWriteReplacesTheFileWholeOrNotAtAll) {
    const auto target = dir / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"a", "b"}));
    EXPECT_EQ(Read(target), "a\r\nb\r\n");
    EXPECT_FALSE(WriteLinesAtomically(target, {}));
    EXPECT_EQ(Read(target), "");

    const auto intoFolder = WriteLinesAtomically(dir, {"x"});
    ASSERT_TRUE(intoFolder);
    EXPECT_EQ(intoFolder->error, TFileError::IsFolder);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
}

// A large file goes to the disk past the system's cache in whole blocks, and
// its last part of a block through the cache: every byte comes back in its
// place, whatever the pieces and wherever the file ends.
TEST_F(TempDir, FilesOfEverySizeComeBackWhole) {
    // Sizes just around 4096 and 4 MiB, and one past 9 MiB. These test a file that ends before, on
    // or after a block boundary.
    const auto target = dir / "tran01";
    constexpr std::size_t kMb = std::size_t{1} << 20;
    for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                                   4 * kMb - 1, 4 * kMb, 4 * kMb + 1, 9 * kMb + 12345}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The i / 4096 term shifts the letter pattern in every 4096-byte block, so a block
            // written at the wrong offset would not compare equal.
            bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        }
        std::size_t given = 0;
        // The producer appends up to 777777 bytes per call, which are not aligned to any block. It
        // returns true while bytes remain and false after the last piece.
        EXPECT_FALSE(WriteAtomically(target, [&](std::string& buffer) {
            const std::size_t n = std::min<std::size_t>(777777, size - given);
            buffer.append(bytes, given, n);
            given += n;
            return given < size;
        }));
        EXPECT_TRUE(ReadWholeFile(target).bytes == bytes) << size << " bytes";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file is left";
}

// The producer throws on its third call, after two 1 MiB pieces have been given. The exception
// reaches the caller, the old file stays as it was, and only the target remains in the folder.
TEST_F(TempDir, AnErrorWhileMakingTheBytesLeavesNothingBehind) {
    const auto target = dir / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"old"}));
    int calls = 0;
    EXPECT_THROW(WriteAtomically(target,
                                 [&](std::string& buffer) {
                                     if (++calls == 3) {
                                         throw EConvertError::NotAFloat("x");
                                     }
                                     buffer.append(1 << 20, 'x');
                                     return true;
                                 }),
                 EConvertError);
    EXPECT_EQ(Read(target), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// ReadWholeFile names a missing path NotFound and a folder IsFolder. A file's bytes come back
// exactly as written, CRLF included.
TEST_F(TempDir, ReadingReportsMissingFilesAndFolders) {
    EXPECT_EQ(ReadWholeFile(dir / "none").failure->error, TFileError::NotFound);
    EXPECT_EQ(ReadWholeFile(dir).failure->error, TFileError::IsFolder);
    std::ofstream(dir / "f", std::ios::binary) << "x\r\ny";
    EXPECT_EQ(ReadWholeFile(dir / "f").bytes, "x\r\ny");
}

// Chinese folder and file names, given as UTF-8 (the form the dialogs and the
// command line hand over), reach the system unchanged: on Windows the narrow
// path forms would turn them into the code page's question marks or fail.
TEST_F(TempDir, ChineseNamesGivenAsUtf8ReachTheSystemUnchanged) {
    // A UTF-8 name becomes a path through Utf8ToPath and turns back into the same UTF-8 through
    // PathToUtf8.
    const std::string folderName = "債券上傳";
    const auto upload = dir / Utf8ToPath(folderName);
    ASSERT_TRUE(std::filesystem::create_directory(upload));
    const auto target = upload / "tran01";
    EXPECT_FALSE(WriteLinesAtomically(target, {"a"}));
    // The target's UTF-8 text, turned back into a path, still opens the same file.
    EXPECT_EQ(ReadWholeFile(Utf8ToPath(PathToUtf8(target))).bytes, "a\r\n");
    EXPECT_EQ(RecordTypeFromFileName(target), TRecordType::Tran01);

    const auto chineseFile = upload / Utf8ToPath("交易明細");
    std::ofstream(chineseFile, std::ios::binary) << "x";
    // A Chinese name that is no record type gives no type, rather than an error.
    EXPECT_EQ(RecordTypeFromFileName(chineseFile), std::nullopt) << "a name that is no record type, not a failure";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(upload)) {
        names.push_back(PathToUtf8(entry.path().filename()));
    }
    // Directory order is not fixed, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"tran01", "交易明細"}));
    EXPECT_TRUE(PathToUtf8(target).find(folderName) != std::string::npos);
}

} // namespace
