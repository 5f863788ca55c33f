/*
 * Tests the record layouts' field checks: each cell of a parsed row is judged against its field,
 * and FindFieldFaults reports, for each failing column, a fault kind and the bytes the file would
 * hold. FieldsComeBack gives the same verdict as a yes or no, and every check cross-checks the
 * two. Cases parse a worked line into cells, replace one or more cells, and compare the faults
 * with a table. The example files under the source tree supply records that must pass. A
 * byte-by-byte mutation sweep ties the round trip's plain-line verdict to FieldsComeBack.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "TestFiles.h"
#include "media/MediaFile.h"
#include "media/RecordLayout.h"
#include "media/RoundTrip.h"
#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

// The adjacent literals join into one Tran11 record that serves as the base line for the t11
// cases.
const std::string kTran11Line = "9800A91104 11100924"
                                "00000000123450"
                                "00000000000000"
                                "0035000";

// The cells are copied into strings so that a test can replace one. A parse failure is recorded,
// but whatever cells the row holds are still returned.
std::vector<std::string> CellsOf(const TRecordLayout& layout, std::string_view line) {
    TParsedRow row;
    EXPECT_TRUE(layout.Parse(line, row));
    return {row.Cells().begin(), row.Cells().end()};
}

// Besides collecting faults, this checks that the returned count equals the vector's size and that
// FieldsComeBack is true exactly when no fault is found.
std::vector<TFieldFault> FaultsOf(const TRecordLayout& layout, const std::vector<std::string>& cells) {
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    std::vector<TFieldFault> faults;
    const std::size_t found = layout.FindFieldFaults(views, faults);
    EXPECT_EQ(found, faults.size());
    EXPECT_EQ(layout.FieldsComeBack(views), faults.empty());
    return faults;
}

// The example file's bytes, and the layout it is read with.
struct TExample {
    const char* name;
    const TRecordLayout* layout;
};
// The table keeps the address of what each layout function returns.
const TExample kExamples[] = {
    {"tran01", &Tran01Layout()}, {"tran06e", &Tran06Layout()}, {"tran11", &Tran11Layout()}};
// Binary mode passes the bytes through unchanged. A missing file fails the EXPECT and yields an
// empty string.
std::string ExampleBytes(const char* name) {
    std::ifstream in(std::string(NORVALT_SOURCE_DIR "/examples/") + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct FaultCase {
    const char* name;
    const TRecordLayout* layout;
    // Index into the row's cells, and the same column a reported fault must name.
    std::size_t column;
    std::string cell;
    std::optional<TCellFault> fault; // none: the field comes back
    std::string written;             // the field's bytes the fault names
};

// One cell of a worked line changed: whether its field comes back, and if not
// why and what the file would hold.
TEST(FieldFaults, EachCellAgainstItsPicture) {
    const TRecordLayout* t01 = &Tran01Layout();
    const TRecordLayout* t06 = &Tran06Layout();
    const TRecordLayout* t11 = &Tran11Layout();
    using F = TCellFault;
    const std::string chinese5 = u8"客戶身分碼"_b5; // 10 bytes
    // Worked example: "A1234567890123" is fourteen bytes, and the fault names 4567890123, its last
    // ten. Cases where std::nullopt is given must produce no fault at all.
    const FaultCase cases[] = {
        {"rate with five decimals", t01, 9, "1.23456", F::Picture, "12345.6"},
        {"rate as the panel types it", t01, 9, "100.2500", std::nullopt, ""},
        {"rate of zeros as typed", t11, 6, "0000000.0000", std::nullopt, ""},
        {"negative rate", t01, 9, "-1.5", std::nullopt, ""},
        {"rate in exponent form", t01, 9, "1.5E0", std::nullopt, ""},
        {"rate too wide, cut to digits", t01, 9, "1234.5", F::ReadsBack, "1234500"},
        {"rate that is no number", t01, 9, "abc", F::NotANumber, ""},
        {"amount with one decimal", t01, 12, "1234.5", std::nullopt, ""},
        {"largest amount", t11, 4, "999999999999.99", std::nullopt, ""},
        {"amount past its width", t01, 12, "1000000000000", F::ReadsBack, "10000000000000"},
        {"amount of three decimals", t11, 5, "0.125", F::Picture, "000000000012.5"},
        {"count", t01, 14, "12", std::nullopt, ""},
        {"count with a decimal", t01, 14, "12.5", F::ReadsBack, "000125"},
        {"count in exponent form", t01, 14, "1e3", F::Picture, "0001e3"},
        {"count with a blank", t01, 14, " 5", F::Picture, "0000 5"},
        {"count that is no number", t01, 14, "abc", F::NotANumber, "000abc"},
        {"balance of zero", t01, 17, "0", std::nullopt, ""},
        {"customer code too long", t01, 4, "A1234567890123", F::ReadsBack, "4567890123"},
        {"customer code with its blanks", t01, 4, "A12       ", std::nullopt, ""},
        {"customer code cut inside a character", t01, 4, chinese5 + "A", F::SplitCharacter,
         (chinese5 + "A").substr(1)},
        {"customer code with a line break", t01, 4, "A12\n", F::LineBreak, "A12\n      "},
        {"bond code too long", t01, 7, "A1234567890", F::ReadsBack, "4567890"},
        {"deal type not in the list", t01, 6, u8"買斷"_b5, F::ReadsBack, "5"},
        {"empty deal type", t01, 6, "", F::ReadsBack, "5"},
        {"deal type's last label", t01, 6, u8"RS融券-承作"_b5, std::nullopt, ""},
        {"blank term", t01, 8, "--", std::nullopt, ""},
        {"empty term", t01, 8, "", F::ReadsBack, " "},
        {"business kind not in the list", t01, 3, "X", F::ReadsBack, "2"},
        {"date of letters", t01, 1, "abc", F::Picture, "0000abc"},
        {"empty date", t01, 1, "", F::ReadsBack, "0000000"},
        {"short date zero-filled", t01, 1, "923", std::nullopt, ""},
        {"short sequence number", t01, 2, "12", std::nullopt, ""},
        {"sequence number of six", t01, 2, "123456", F::ReadsBack, "123456"},
        {"dealer code too long", t01, 0, "12345", F::ReadsBack, "1234"},
        {"dealer code with a tab", t01, 0, "AB\t", F::Picture, " AB\t"},
        {"dealer code of dashes, filled after the minus", t01, 0, "--", F::ReadsBack, "-  -"},
        {"sequence number with a minus", t01, 2, "-1", F::ReadsBack, "-00001"},
        {"control bytes cut off and trimmed", t11, 1, std::string("\x01\0ABCDEFG", 9), std::nullopt, ""},
        {"a lead byte before a control byte", t06, 17, "AB\xFF\xBD\x04", std::nullopt, ""},
        {"broker code with a minus", t06, 17, "-1", F::ReadsBack, "-  1"},
        {"account blank", t06, 16, "--", std::nullopt, ""},
        {"account empty", t06, 16, "", std::nullopt, ""},
        {"account of blanks", t06, 18, "   ", std::nullopt, ""},
        {"account number", t06, 18, "12345", std::nullopt, ""},
        {"account as imported, with its blanks", t06, 18, "  12345", std::nullopt, ""},
        {"account with a blank behind", t06, 18, "12345 ", F::Picture, " 12345 "},
        {"account with a point", t06, 16, "12.5", F::ReadsBack, "    125"},
        {"account of letters", t06, 16, "AB", F::Picture, "     AB"},
        {"broker code", t06, 17, "9A01", std::nullopt, ""},
        {"Tran06 deal type of Tran01 only", t06, 6, u8"遠期買賣斷"_b5, F::ReadsBack, "3"},
        {"transfer kind not in the list", t06, 19, "X", F::ReadsBack, "2"},
        {"firm code too long", t11, 0, "98001", F::ReadsBack, "8001"},
        {"firm code as typed", t11, 0, "98  ", std::nullopt, ""},
        {"dealing type of a letter", t11, 2, "A", F::Picture, "A"},
        {"date of type 3", t11, 3, "0000000", std::nullopt, ""},
        {"Tran11 date of letters", t11, 3, "abc", F::Picture, "0000abc"},
        {"typed amount", t11, 4, "1234.50", std::nullopt, ""},
        {"typed rate", t11, 6, "3.5000", std::nullopt, ""},
        {"Tran11 rate with five decimals", t11, 6, "1.23456", F::Picture, "12345.6"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The base line is chosen by layout: kTran11Line for t11, the shared Tran06 line for t06,
        // and the Tran01 line otherwise.
        const std::string line = c.layout == t11 ? kTran11Line : c.layout == t06 ? test::Tran06Line() : test::Tran01Line();
        std::vector<std::string> cells = CellsOf(*c.layout, line);
        // Only this cell changes, so a fault must name this column and be the only one.
        cells[c.column] = c.cell;
        const std::vector<TFieldFault> faults = FaultsOf(*c.layout, cells);
        if (!c.fault) {
            // Streams the first fault's bytes to show what was produced.
            EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults[0].written);
            continue;
        }
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].column, c.column);
        EXPECT_EQ(faults[0].fault, *c.fault);
        EXPECT_EQ(faults[0].written, c.written);
    }
}

// Every field of a row is judged, and the faults come in position order.
TEST(FieldFaults, ARowListsEveryFaultInPositionOrder) {
    // Three cells are broken out of order (14, 6, 1), and the faults must come back as 1, 6, 14.
    std::vector<std::string> cells = CellsOf(Tran01Layout(), test::Tran01Line());
    cells[14] = "x";
    cells[6] = u8"買斷"_b5;
    cells[1] = "abc";
    const std::vector<TFieldFault> faults = FaultsOf(Tran01Layout(), cells);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].column, 1u);
    EXPECT_EQ(faults[1].column, 6u);
    EXPECT_EQ(faults[2].column, 14u);
}

// The records of the example files, and the Tran11 record in the form the
// panel types it, all come back.
TEST(FieldFaults, ValidRecordsPass) {
    for (const auto& [name, layout] : kExamples) {
        const std::string all = ExampleBytes(name);
        const std::vector<std::string_view> lines = SplitLines(all);
        ASSERT_FALSE(lines.empty());
        // Every line of every example file must parse and have no fault.
        for (std::string_view line : lines) {
            EXPECT_TRUE(FaultsOf(*layout, CellsOf(*layout, line)).empty()) << name << ": " << line;
        }
    }
    // Seven cells as the panel enters them, with zero dates and rates left as typed.
    const std::vector<std::string> typed = {"98  ", "A91104 ", "3", "0000000", "1234.50", "0.00", "0000000.0000"};
    EXPECT_TRUE(FaultsOf(Tran11Layout(), typed).empty());
}

// A plain line that the export writes back as it stands has every field
// come back, as the check of a file takes it to without searching: shown for
// each byte of each example line changed to bytes that break a picture or a
// number. Lines that come back but are not plain are where a field may still
// fail (a point in a rate's digits), and some of them do.
TEST(FieldFaults, APlainLineThatComesBackHasNoFault) {
    // Replacement bytes: blank, digits, minus, point, plus, exponent letter, letter, a control
    // byte and a byte above 0x7F.
    const char bytes[] = {' ', '0', '9', '-', '.', '+', 'E', 'A', '\x01', '\xA4'};
    for (const auto& [name, layout] : kExamples) {
        const std::string all = ExampleBytes(name);
        const std::string original(SplitLines(all).front());
        std::size_t plainBack = 0;
        std::size_t failingBack = 0;
        // Each position is tried with each byte. Lines that no longer parse are skipped.
        for (std::size_t at = 0; at < original.size(); ++at) {
            for (const char b : bytes) {
                std::string line = original;
                line[at] = b;
                TParsedRow row;
                if (!test::ParseRecord(*layout, line, row)) {
                    continue;
                }
                TRoundTrip roundTrip(*layout);
                const bool differs = roundTrip.Compare(1, line, row.Cells());
                const bool comeBack = layout->FieldsComeBack(row.Cells());
                // A line's cells come back in the round trip exactly when the written line does
                // not differ and FieldsPlain accepts it.
                EXPECT_EQ(roundTrip.LastCellsComeBack(), !differs && layout->FieldsPlain(line));
                if (roundTrip.LastCellsComeBack()) {
                    ++plainBack;
                    EXPECT_TRUE(comeBack) << name << ": " << line;
                } else if (!differs && !comeBack) {
                    ++failingBack;
                }
            }
        }
        // The sweep must show more plain returns than the line has bytes, and at least one
        // unchanged line that still fails.
        EXPECT_GT(plainBack, original.size()) << name;
        EXPECT_GT(failingBack, 0u) << name;
    }
}

} // namespace
