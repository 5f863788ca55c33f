/*
 * Tests the round-trip check, which compares each imported line with what the export's writer
 * would make from that line's parsed cells. The first test loads single lines through LoadRecords
 * with a TRoundTrip attached and checks the exact field differences the check keeps. The second
 * builds thousands of random variants of worked lines for each layout and requires the check to
 * agree with Append and FindUnwritableCell on every one. The third covers counting, the cap on
 * kept records, the OnDifference callback and a layout that does not match the record type.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestFiles.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RoundTrip.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// A worked Tran11 line: 1234.5 face, nothing paid, a rate of 3.5.
const std::string kTran11Line = "9800A12101 1111031500000000123450000000000000000035000";

// Overwrites bytes.size() bytes from the 1-based column start and keeps the line's length, so
// Replaced(tran01, 12, "1") changes index 11 only.
std::string Replaced(std::string line, std::size_t start, const std::string& bytes) {
    return line.replace(start - 1, bytes.size(), bytes);
}

// One field difference: the field's heading, its bytes in the file and the bytes the writer would
// produce.
struct Expected {
    std::string heading; // empty for the filler
    std::string file;
    std::string written;
};

// The differences of one line, parsed and written again, as the import's loop
// finds them.
std::vector<Expected> DifferencesOf(TRecordType type, const std::string& line) {
    // Every case line is meant to be taken, so a wrong length or a refusal fails the test.
    struct Sink : TRecordSink {
        void WrongLength(std::size_t, std::string_view) override { ADD_FAILURE() << "wrong length"; }
        void Refused(std::size_t, const std::string&) override { ADD_FAILURE() << "refused"; }
        void Record(std::size_t, std::span<const std::string_view>) override { ++records; }
        int records = 0;
    } sink;
    TRoundTrip roundTrip(*LayoutOf(type));
    // The line gets a CRLF ending, like a line in a file.
    const TLoadSummary summary = LoadRecords(type, line + "\r\n", sink, &roundTrip);
    EXPECT_FALSE(summary.failure);
    EXPECT_EQ(sink.records, 1);
    std::vector<Expected> found;
    for (const auto& record : roundTrip.Kept()) {
        EXPECT_EQ(record.lineNumber, 1u);
        for (const auto& d : record.fields) {
            found.push_back({d.field->heading, d.fileBytes, d.writtenBytes});
        }
    }
    // A record with any number of differing fields counts as one differing record.
    EXPECT_EQ(roundTrip.DifferingRecords(), found.empty() ? 0u : 1u);
    return found;
}

// Lets EXPECT_EQ compare vectors of Expected; PrintTo shows the CP950 headings as UTF-8 when a
// case fails.
bool operator==(const Expected& a, const Expected& b) {
    return a.heading == b.heading && a.file == b.file && a.written == b.written;
}

void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{" << Cp950ToUtf8(e.heading) << ": '" << e.file << "' -> '" << e.written << "'}";
}

// Each case gives the exact list of differences, so a missed field and an extra field both fail.
TEST(RoundTrip, FindsEveryFieldTheExportWouldChangeAndNothingElse) {
    struct Case {
        const char* name;
        TRecordType type;
        std::string line;
        std::vector<Expected> expected;
    };
    const std::string tran01 = Tran01Line();
    const std::string tran06 = Tran06Line();
    std::vector<Case> cases;
    cases.push_back({"tran01 worked line", TRecordType::Tran01, tran01, {}});
    cases.push_back({"tran06 worked line", TRecordType::Tran06, tran06, {}});
    cases.push_back({"tran11 worked line", TRecordType::Tran11, kTran11Line, {}});
    // With a 1 at column 12 the field reads "1A0001", but the writer gives back "0A0001".
    cases.push_back({"position 12 not 0",
                     TRecordType::Tran01,
                     Replaced(tran01, 12, "1"),
                     {{u8"成交序號"_b5, "1A0001", "0A0001"}}});
    // The dealer code comes back right-aligned, and each code outside its table comes back as
    // another value: X as 2, 6 as 5, 9 as a blank.
    cases.push_back({"codes outside their tables, with the dealer code's trailing blank",
                     TRecordType::Tran01,
                     Replaced(Replaced(Replaced(Replaced(tran01, 1, "123 "), 18, "X"), 30, "6"), 95, "9"),
                     {{u8"交易商代號"_b5, "123 ", " 123"},
                      {u8"業務別"_b5, "X", "2"},
                      {u8"成交類別"_b5, "6", "5"},
                      {u8"交割期限"_b5, "9", " "}}});
    // Numbers padded with blanks are written with leading zeros instead.
    cases.push_back({"a rate and a count without their zeros",
                     TRecordType::Tran01,
                     Replaced(Replaced(tran01, 39, "  12345"), 88, "    12"),
                     {{u8"最高利率"_b5, "  12345", "0012345"}, {u8"總成交筆數"_b5, "    12", "000012"}}});
    // A leading minus with zeros is written just as it stands, so no difference is found.
    cases.push_back(
        {"a negative rate comes back as it was", TRecordType::Tran01, Replaced(tran01, 39, "-012345"), {}});
    cases.push_back({"tran06: category 4, a transfer kind 0, mainland 9",
                     TRecordType::Tran06,
                     Replaced(Replaced(Replaced(tran06, 30, "4"), 113, "0"), 115, "9"),
                     {{u8"成交類別"_b5, "4", "3"},
                      {u8"交易商帳號撥轉別"_b5, "0", "2"},
                      {u8"陸資身分識別碼"_b5, "9", " "}}});
    // The point is dropped and the digits are right-aligned. The filler comes back as blanks and
    // is reported under an empty heading.
    cases.push_back({"tran06: an account with a point, a filler that is not blank",
                     TRecordType::Tran06,
                     Replaced(Replaced(tran06, 95, "123.45 "), 116, "X    \x01"),
                     {{u8"交易商帳號"_b5, "123.45 ", " 12345 "}, {"", "X    \x01", "      "}}});
    cases.push_back(
        {"tran11: a firm code after a blank, an amount with blanks for zeros",
         TRecordType::Tran11,
         Replaced(Replaced(kTran11Line, 1, " 98 "), 20, "      00123450"),
         {{u8"證券商代號"_b5, " 98 ", "98  "}, {u8"面額(元)"_b5, "      00123450", "00000000123450"}}});
    // A field the writer refuses is reported with empty written bytes. The difference covers the
    // whole field, which starts before column 20.
    cases.push_back({"a NUL byte in a text, which the export refuses",
                     TRecordType::Tran01,
                     Replaced(Replaced(tran01, 12, "1"), 20, std::string("12\0", 3)),
                     {{u8"成交序號"_b5, "1A0001", "0A0001"},
                      {u8"客戶身分碼"_b5, std::string("A12\0", 4) + "456789", ""}}});
    // Values outside the usual forms that the writer keeps byte for byte give no difference.
    cases.push_back({"tran11: a type and a date as they stand",
                     TRecordType::Tran11,
                     Replaced(Replaced(kTran11Line, 12, "X"), 13, "ABC    "),
                     {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DifferencesOf(c.type, c.line), c.expected);
    }
}

// The comparison takes shortcuts (codes its table writes back, number fields
// of digits only); across many made-up lines of every layout it must agree
// with the export's own writer about every line.
TEST(RoundTrip, AgreesWithTheExportsWriterOnManyLines) {
    // Xorshift with a fixed seed, so every run makes the same lines.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    // Text bytes, a NUL (which the export refuses to write) among them.
    const std::string textBytes = std::string(" 019AXa-.\t\0", 11) + "\xA4\x40";
    const char* const numberForms[] = {"digits", "blanks", "minus", "plus", "point", "exponent"};
    // Worked lines with up to three fields made up anew.
    const std::pair<const TRecordLayout*, std::string> bases[] = {
        {&Tran01Layout(), Tran01Line()}, {&Tran06Layout(), Tran06Line()}, {&Tran11Layout(), kTran11Line}};
    for (const auto& [layout, base] : bases) {
        std::size_t compared = 0, differing = 0, refusedLines = 0, plainBack = 0;
        for (int i = 0; i < 4000; ++i) {
            std::string line = base;
            // Zero to three fields are replaced; with zero the worked line is taken as it is.
            for (std::uint64_t k = next() % 4; k > 0; --k) {
                const TLayoutField& f = layout->Fields()[next() % layout->Fields().size()];
                std::string field;
                const bool number = f.conversion == TFieldConversion::Rate ||
                                    f.conversion == TFieldConversion::Decimal ||
                                    f.conversion == TFieldConversion::Whole;
                if (number) {
                    for (std::size_t b = 0; b < f.width; ++b) {
                        // One digit in three is drawn from 0-9 and the rest from 0-1, so runs of
                        // zeros are common.
                        field += static_cast<char>('0' + next() % (next() % 3 == 0 ? 10 : 2));
                    }
                    const std::string form = numberForms[next() % 6];
                    if (form == "blanks") {
                        // Erases 1 to width-1 leading bytes and pads blanks back to the width,
                        // e.g. width 6 with 2 erased: "123456" to "  3456".
                        field.replace(0, 1 + next() % (f.width - 1), std::string(f.width, ' '), 0, 0);
                        field.insert(0, f.width - field.size(), ' ');
                    } else if (form == "minus" || form == "plus") {
                        field[0] = form == "minus" ? '-' : '+';
                    } else if (form == "point") {
                        field[next() % f.width] = '.';
                    } else if (form == "exponent" && f.width >= 4) {
                        field.replace(f.width - 2, 2, "E1");
                    }
                } else {
                    for (std::size_t b = 0; b < f.width; ++b) {
                        field += textBytes[next() % textBytes.size()];
                    }
                }
                // Column f.start is 1-based.
                line.replace(f.start - 1, f.width, field);
            }
            ASSERT_EQ(line.size(), layout->LineLength());
            TParsedRow row;
            // Lines the parser rejects never reach the check, so they are skipped.
            if (!test::ParseRecord(*layout, line, row)) {
                continue;
            }
            std::string written;
            try {
                // Append throws EConvertError on cells it cannot write; cells from the import must
                // never cause that.
                layout->Append(row.Cells(), written);
            } catch (const EConvertError&) {
                ADD_FAILURE() << "the import's cells are always written";
                continue;
            }
            TRoundTrip roundTrip(*layout);
            const bool differs = roundTrip.Compare(1, line, row.Cells());
            ++compared;
            differing += differs;
            const auto refused = layout->FindUnwritableCell(row.Cells(), false);
            // The check must report a difference exactly when the written line differs or some
            // cell would be refused.
            ASSERT_EQ(differs, written != line || refused) << line << "\n" << written;
            if (differs && !refused) {
                // When nothing is refused, the kept field list must be as long as the
                // byte-for-byte field comparison of the file line and the written line.
                ASSERT_EQ(roundTrip.Kept()[0].fields.size(),
                          TRoundTrip::FieldDifferences(*layout, line, written).size());
            }
            refusedLines += refused.has_value();
            // The cells of a plain line that comes back need no search for
            // fields that would not (the check leaves it out).
            if (roundTrip.LastCellsComeBack()) {
                ++plainBack;
                ASSERT_TRUE(layout->FieldsComeBack(row.Cells())) << line;
            }
        }
        // These bounds make sure the random lines reach both outcomes and the refusal path for
        // each layout.
        EXPECT_GT(plainBack, 100u) << "plain lines that come back are among them";
        EXPECT_GT(compared, 1000u) << "enough lines are taken";
        EXPECT_GT(differing, compared / 10) << "and enough of them differ";
        EXPECT_LT(differing, compared) << "but not all";
        EXPECT_GT(refusedLines, 0u) << "and some would be refused";
    }
}

TEST(RoundTrip, CountsEveryDifferingRecordButKeepsOnlyTheFirst) {
    struct Sink : TRecordSink {
        void WrongLength(std::size_t, std::string_view) override {}
        void Refused(std::size_t, const std::string&) override {}
        void Record(std::size_t, std::span<const std::string_view>) override {}
    } sink;
    const std::string clean = Tran01Line() + "\r\n";
    // A 9 at column 12 makes the record differ, as in the first test's case.
    const std::string changed = Replaced(Tran01Line(), 12, "9") + "\r\n";
    // Lines 1 to 6: clean, changed, too short, changed, clean, changed.
    const std::string file = clean + changed + "short\r\n" + changed + clean + changed;
    // The 2 caps the kept records at two; comparing and counting go on past the cap.
    TRoundTrip roundTrip(Tran01Layout(), 2);
    std::vector<std::size_t> reported;
    roundTrip.OnDifference = [&](const TRecordDifference& d) { reported.push_back(d.lineNumber); };
    const TLoadSummary summary = LoadRecords(TRecordType::Tran01, file, sink, &roundTrip);
    // Five of the six lines are taken, because the short line is skipped.
    EXPECT_EQ(summary.taken, 5u);
    EXPECT_EQ(roundTrip.ComparedRecords(), 5u);
    EXPECT_EQ(roundTrip.DifferingRecords(), 3u);
    // Line numbers come from the file, so the skipped third line still counts.
    EXPECT_EQ(reported, (std::vector<std::size_t>{2, 4, 6})) << "line numbers count the skipped line";
    ASSERT_EQ(roundTrip.Kept().size(), 2u);
    EXPECT_EQ(roundTrip.Kept()[0].lineNumber, 2u);
    EXPECT_EQ(roundTrip.Kept()[1].lineNumber, 4u);

    // A check built for the Tran11 layout cannot compare Tran01 records, and LoadRecords throws
    // invalid_argument.
    TRoundTrip wrongLayout(Tran11Layout());
    EXPECT_THROW(LoadRecords(TRecordType::Tran01, file, sink, &wrongLayout), std::invalid_argument);
}

} // namespace
