#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#ifdef __linux__
#include <sys/stat.h>
#endif

#include "TestFiles.h"
#include "media/RecordLayout.h"
#include "text/Cp950.h"
#include "text/Literal.h"
#include "sheets/Csv.h"
#include "tools/MediaTool.h"
#include "validation/RecordSweep.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

std::string Line(const std::string& seq = "0A0001", const std::string& date = "1100923",
                 const std::string& high = "0012345", const std::string& customer = "A123456789") {
    return test::Tran01Line({"9800", date, seq, customer, high});
}

// The CSV row the conversion writes for a media line: its cells as the grid
// shows them, in UTF-8.
std::string CsvRowOf(const TRecordLayout& layout, const std::string& line) {
    TParsedRow row;
    if (!layout.Parse(line, row)) {
        ADD_FAILURE() << "the line does not parse: " << line;
        return {};
    }
    std::vector<std::string> utf8;
    for (const std::string_view cell : row.Cells()) {
        utf8.push_back(Cp950ToUtf8(cell));
    }
    return CsvRecord(utf8);
}

// 3000 Tran01 lines for a reading in parts: every 211th short (skipped),
// every 89th `odd`, a date that fails the check every 13th, some sequence
// numbers repeated (with `repeats`), and CR LF, LF and CR line ends.
std::string LinesForParts(const std::string& odd, bool repeats) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string media;
    for (int i = 0; i < 3000; ++i) {
        char seq[8];
        std::snprintf(seq, sizeof seq, "0%05d", repeats && i % 97 == 0 ? i % 1500 : i);
        media += i % 211 == 5 ? std::string("short") : i % 89 == 7 ? odd : Line(seq, i % 13 ? "1100923" : "1100230");
        media += ends[i % 7 == 0 ? (i / 7) % 3 : 0];
    }
    return media;
}

// A line whose 總成交金額 is no number: it ends a reading.
std::string EndingLine() {
    std::string ending = Line();
    ending.replace(59, 14, std::string(14, ' '));
    return ending;
}

class MediaToolTest : public testing::Test {
protected:
    std::string Path(const std::string& name) { return folder.Path(name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) {
        return folder.Write(name, bytes).string();
    }
    static std::string Read(const std::string& p) { return test::TempFolder::Read(p); }
    int Run(std::vector<std::string> args) {
        std::ostringstream o, e;
        const int rc = RunMediaTool(args, o, e);
        out = o.str();
        err = e.str();
        return rc;
    }
    test::TempFolder folder;
    const std::filesystem::path& dir = folder.Dir();
    std::string out, err;
};

TEST_F(MediaToolTest, ShowWritesTheGridsTextsAsTabSeparatedUtf8) {
    EXPECT_EQ(Run({"show", std::string(NORVALT_SOURCE_DIR) + "/examples/tran01"}), 0) << err;
    std::istringstream lines(out);
    std::string first, second, third, fourth;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    std::getline(lines, fourth);
    EXPECT_EQ(first.rfind("交易商代號\t成交日期\t成交序號\t", 0), 0u);
    EXPECT_EQ(second, "9800\t1100923\tA0001\t自營\tA123456789\t買\t買賣斷\tA91104 \t--\t1.2345\t1.1\t1.15\t"
                      "1234567.89\t1000000\t12\t債券自營商(銀行)\t--\t0\t0");
    EXPECT_NE(fourth.find("\t王小明    \t"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 13);
    EXPECT_TRUE(err.empty());
}

TEST_F(MediaToolTest, ShowEscapesControlCharactersAndReportsSkippedLines) {
    std::string withTab = Line("0A0001", "1100923", "0012345", "A\t\\345678 ");
    const std::string file = Write("tran01", withTab + "\r\nshort\r\n");
    EXPECT_EQ(Run({"show", file}), 1);
    EXPECT_NE(out.find("\tA\\t\\\\345678 \t"), std::string::npos) << out;
    EXPECT_EQ(err, file + ":2: 載入資料有誤！略過 short\n");
}

TEST_F(MediaToolTest, MediaToCsvAndBackGivesTheSameBytes) {
    const std::string customer = Utf8ToCp950("王,\"x\"    "); // 10 bytes with a comma and quotes
    const std::string media =
        Line("0A0001") + "\r\n" + Line("000002", "1100924", "0000000", customer) + "\r\n";
    const std::string file = Write("tran01", media);
    ASSERT_EQ(Run({"convert", file, Path("trades.csv")}), 0) << err;
    const std::string csv = Read(Path("trades.csv"));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find(",\"王,\"\"x\"\"    \","), std::string::npos) << "quoted as RFC 4180 asks";
    EXPECT_NE(csv.find("\r\n"), std::string::npos);
    std::filesystem::create_directory(dir / "out");
    ASSERT_EQ(Run({"convert", Path("trades.csv"), Path("out/TRAN01")}), 0) << err;
    EXPECT_EQ(Read(Path("out/TRAN01")), media);

    // Without the byte-order mark and with LF line ends it reads the same.
    std::string plain = csv.substr(3);
    for (std::size_t at; (at = plain.find("\r\n")) != std::string::npos;) {
        plain.replace(at, 2, "\n");
    }
    Write("plain.csv", plain);
    ASSERT_EQ(Run({"convert", Path("plain.csv"), Path("out/tran01")}), 0) << err;
    EXPECT_EQ(Read(Path("out/tran01")), media);
}

TEST_F(MediaToolTest, BadCsvIsRefusedWithRowAndColumnAndNothingIsWritten) {
    ASSERT_EQ(Run({"convert", Write("tran01", Line() + "\r\n"), Path("good.csv")}), 0);
    const std::string good = Read(Path("good.csv"));
    const std::size_t headerEnd = good.find("\r\n") + 2;
    const std::string header = good.substr(0, headerEnd);
    std::string row = good.substr(headerEnd);
    auto replaceField = [](std::string record, std::size_t column, const std::string& value) {
        std::size_t start = 0;
        for (std::size_t c = 1; c < column; ++c) {
            start = record.find(',', start) + 1;
        }
        const std::size_t end = record.find_first_of(",\r", start);
        return record.replace(start, end - start, value);
    };
    struct Case {
        const char* name;
        std::string csv;
        std::string where;
        int status = 2; // 1: a row refused for a field that would not come back
    };
    const Case cases[] = {
        {"wrong header",
         "\xEF\xBB\xBF"
         "a,b\r\n" +
             row,
         ":1:1:"},
        {"a missing field", header + row.substr(0, row.rfind(',')) + "\r\n", ":2:19:"},
        {"a bad number", header + replaceField(row, 10, "abc"), ":2:10:", 1},
        {"a character outside code page 950", header + replaceField(row, 5, "A\xF0\x9F\x98\x80"), ":2:5:"},
        {"an unclosed quote", header + "\"abc\r\n", ":2:1:"},
        // Cells the line would carry so that the file does not read back.
        {"a count that is not a number", header + replaceField(row, 15, "abc"), ":2:15:", 1},
        {"a balance that is not a number", header + replaceField(row, 18, "12a"), ":2:18:", 1},
        {"a line feed in a text", header + replaceField(row, 5, "\"A\nB\""), ":2:5:", 1},
        {"a text cut inside a character", header + replaceField(row, 5, std::string("王小明王小明") + "A"),
         ":2:5:", 1},
        {"a rate cut inside its exponent", header + replaceField(row, 10, "1.234E-10"), ":2:10:", 1},
        {"a count that the fill's zeros would precede with a blank", header + replaceField(row, 15, " 5"),
         ":2:15:", 1},
    };
    for (const auto& c : cases) {
        const std::string in = Write("in.csv", c.csv);
        EXPECT_EQ(Run({"convert", in, Path("tran01.out")}), 2) << c.name << ": no record type in the name";
        EXPECT_EQ(Run({"--type", "tran01", "convert", in, Path("result")}), c.status) << c.name;
        EXPECT_EQ(err.rfind(in + c.where, 0), 0u) << c.name << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(Path("result"))) << c.name;
    }
}

// A CSV row whose fields would not read back as its cells is refused with
// every such field named (FILE:ROW:COLUMN), exit status 1 and no file; a
// name of another record type is refused before anything is read.
TEST_F(MediaToolTest, ConvertRefusesFieldsThatWouldNotComeBack) {
    ASSERT_EQ(Run({"convert", Write("tran01", Line() + "\r\n"), Path("good.csv")}), 0);
    const std::string good = Read(Path("good.csv"));
    const std::size_t headerEnd = good.find("\r\n") + 2;
    const std::string header = good.substr(0, headerEnd);
    std::vector<std::string> fields;
    {
        std::string row = good.substr(headerEnd, good.size() - headerEnd - 2);
        for (std::size_t at = 0;;) {
            const std::size_t comma = row.find(',', at);
            fields.push_back(row.substr(at, comma - at));
            if (comma == std::string::npos) {
                break;
            }
            at = comma + 1;
        }
    }
    auto rowWith = [&](std::vector<std::pair<std::size_t, std::string>> changes) {
        std::vector<std::string> f = fields;
        for (auto& [column, value] : changes) {
            f[column - 1] = value;
        }
        std::string row;
        for (std::size_t c = 0; c < f.size(); ++c) {
            row += (c > 0 ? "," : "") + f[c];
        }
        return row + "\r\n";
    };
    const std::string in = Write("in.csv", header + rowWith({}) +
                                               rowWith({{10, "1.23456"}, {8, "A1234567890"}, {5, "A1234567890123"}}) +
                                               rowWith({{7, "買斷"}, {2, "abc"}}) + rowWith({{7, ""}}));
    std::filesystem::create_directory(dir / "out");
    EXPECT_EQ(Run({"convert", in, Path("out/tran01")}), 1);
    EXPECT_EQ(err, in + ":3:5: 「客戶身分碼」：表格中是「A1234567890123」，檔案會寫成「4567890123」\n" + in +
                       ":3:8: 「債券代號」：表格中是「A1234567890」，檔案會寫成「4567890」\n" + in +
                       ":3:10: 「最高利率」：表格中是「1.23456」，檔案會寫成「12345.6」\n" + in +
                       ":4:2: 「成交日期」：表格中是「abc」，檔案會寫成「0000abc」\n" + in +
                       ":4:7: 「成交類別」：表格中是「買斷」，檔案會寫成「5」\n" + in +
                       ":5:7: 「成交類別」：表格中是「」，檔案會寫成「5」\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out/tran01")));

    // A valid CSV converts as before; an output named as another type does not.
    const std::string valid = Write("valid.csv", header + rowWith({}));
    EXPECT_EQ(Run({"--type", "tran01", "convert", valid, Path("out/tran11")}), 2);
    EXPECT_EQ(err.rfind(Path("out/tran11") + ": the name is that of a tran11 file", 0), 0u) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("out/tran11")));
    ASSERT_EQ(Run({"convert", valid, Path("out/tran01")}), 0) << err;
    EXPECT_EQ(Read(Path("out/tran01")), Line() + "\r\n");
}

// The reading's warnings and the checks' messages come in line order: a
// later line's warning after an earlier line's error.
TEST_F(MediaToolTest, CheckPrintsInLineOrder) {
    const std::string warned = test::Tran01Line({" 98 ", "1100923", "000002", "A123456789", "0012345"});
    const std::string file = Write("tran01", Line("000001", "1100230") + "\r\n" + warned + "\r\n" +
                                                 Line("000003", "1100923", "1.23456") + "\r\n");
    EXPECT_EQ(Run({"check", file}), 1);
    EXPECT_EQ(err, file + ":1: 成交日期錯誤\n" + file +
                       ":2: warning: 交易商代號 (bytes 1-4): the file holds \" 98 \", the export writes \"  98\"\n" +
                       file + ":2: 交易商代號錯誤！\n" + file + ":3: 最高利率小數位最多四位\n" + file +
                       ":3: 「最高利率」：表格中是「0.000123456」，檔案會寫成「1.23456」\n");
}

TEST_F(MediaToolTest, BytesThatAreNotCp950AreRefusedOnTheWayToCsv) {
    const std::string file = Write("tran01", Line("0A0001", "1100923", "0012345",
                                                  "AB\xFF"
                                                  "4567890") +
                                                 "\r\n");
    EXPECT_EQ(Run({"convert", file, Path("x.csv")}), 2);
    EXPECT_EQ(err.rfind(file + ":1:5:", 0), 0u) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("x.csv")));
}

TEST_F(MediaToolTest, CheckReportsEveryMessageWithItsLine) {
    const std::string file =
        Write("tran01", Line("0A0001") + "\r\n" + Line("000002", "1100230") + "\r\n" + Line("0A0001") +
                            "\r\n" + Line("000004", "1100923", "1.23456") + "\r\n" + Line("000005") + "\r\n");
    EXPECT_EQ(Run({"check", file}), 1);
    // The rate field "1.23456" reads as 0.000123456: more than four decimals.
    // Nor does that number fit the field again: the export would write a point.
    EXPECT_EQ(err, file + ":2: 成交日期錯誤\n" + file + ":3: 「序號」不可重複\n" + file +
                       ":4: 最高利率小數位最多四位\n" + file +
                       ":4: 「最高利率」：表格中是「0.000123456」，檔案會寫成「1.23456」\n");
    EXPECT_EQ(Run({"check", Write("tran01", Line() + "\r\n")}), 0) << err;
}

// A file of several parts, which the check shares among the cores, gives the
// messages one sweep from the first record gives, in line order: repeats of
// sequence numbers from earlier parts among them.
TEST_F(MediaToolTest, CheckOfManyRecordsGivesWhatOneSweepGives) {
    std::string media;
    std::vector<std::vector<std::string>> records;
    for (int i = 0; i < 10000; ++i) {
        char seq[8];
        std::snprintf(seq, sizeof seq, "0%05d", i % 97 == 0 ? i % 5000 : i);
        const std::string line = Line(seq, i % 13 == 0 ? "1100230" : "1100923");
        media += line + "\r\n";
        TParsedRow row;
        ASSERT_TRUE(Tran01Layout().Parse(line, row));
        records.emplace_back(row.Cells().begin(), row.Cells().end());
    }
    struct Rows final : IRecordRows {
        const std::vector<std::vector<std::string>>& records;
        explicit Rows(const std::vector<std::vector<std::string>>& r) : records(r) {}
        int RowCount() const override { return static_cast<int>(records.size()) + 1; }
        std::string_view Cell(int col, int row) const override {
            return records[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
        }
    } rows(records);
    const std::string file = Write("tran01", media);
    TRecordSweep sweep(TRecordType::Tran01, rows);
    std::string expected;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::vector<std::string_view> views(records[r].begin(), records[r].end());
        for (const std::string& m : sweep.CheckNext(views)) {
            expected += file + ":" + std::to_string(r + 1) + ": " + Cp950ToUtf8(m) + "\n";
        }
    }
    EXPECT_EQ(Run({"check", file}), 1);
    EXPECT_EQ(err, expected);
    EXPECT_GT(std::count(err.begin(), err.end(), '\n'), 800) << "messages in every part";
}

// A file read in parts on several threads gives what one reading of the
// whole gives: the same messages with the same lines, in line order, and the
// same status, whatever the line ends, with lines skipped, warned of and
// repeated across the parts, and a line that ends the reading in a late part.
TEST_F(MediaToolTest, CheckReadInPartsGivesWhatOneReadingGives) {
    std::string warned = Line("000002");
    warned.replace(0, 4, " 98 "); // written back as "  98"
    const std::string media = LinesForParts(warned, true);
    const std::string ending = EndingLine();
    const std::size_t late = media.find('\n', media.size() * 4 / 5) + 1;
    const std::string whole = Write("whole.dat", media);
    // The reading ends there: the reading's messages before it, no checks.
    const std::string ended = Write("ended.dat", media.substr(0, late) + ending + "\r\n" + media.substr(late));
    for (const auto& [file, messages] : {std::pair{whole, 300}, std::pair{ended, 30}}) {
        SetCheckReadParts(1);
        const int status = Run({"--type", "tran01", "check", file});
        const std::string once = err;
        EXPECT_GT(std::count(once.begin(), once.end(), '\n'), messages) << file;
        for (const std::size_t parts : {2, 3, 7}) {
            SetCheckReadParts(parts);
            EXPECT_EQ(Run({"--type", "tran01", "check", file}), status) << parts << " parts of " << file;
            EXPECT_TRUE(err == once) << parts << " parts of " << file; // (no diff of 300 lines printed)
        }
    }
    SetCheckReadParts(0);
}

// A file converted in parts on several threads gives what a conversion of
// the whole as one part gives: the same CSV, the same messages with the same
// lines and the same status, whatever the line ends and wherever the parts
// end; with lines skipped and refused, a cell that is not code page 950 text
// (nothing is written) and a line that ends the reading (nor then) in a late
// part. One byte a part makes every line a part of its own; a file whose lines
// all end in CR alone is cut into parts too.
TEST_F(MediaToolTest, ConvertInPartsGivesWhatOneReadingGives) {
    std::string refused = Line();
    refused.replace(38, 7, "00001e9"); // a rate of 100000
    const std::string media = LinesForParts(refused, false);
    const std::string ending = EndingLine();
    const std::size_t late = media.find('\n', media.size() * 4 / 5) + 1;
    std::string notCp950 = Line("0A0001", "1100923", "0012345", "AB\xFF" "4567890");
    std::string crOnly; // CR alone ends every line
    for (std::size_t i = 0; i < media.size(); ++i) {
        if (media[i] == '\n') {
            if (i == 0 || media[i - 1] != '\r') {
                crOnly += '\r';
            }
        } else {
            crOnly += media[i];
        }
    }
    const struct {
        std::string name;
        std::string bytes;
        int status;
    } files[] = {
        {"whole", media, 1},
        {"cr", crOnly, 1},
        {"ended", media.substr(0, late) + ending + "\r\n" + media.substr(late), 2},
        {"not950", media.substr(0, late) + notCp950 + "\r\n" + media.substr(late), 2},
    };
    for (const auto& f : files) {
        const std::string file = Write(f.name + ".dat", f.bytes);
        const std::string csv = Path(f.name + ".csv");
        SetConvertPartBytes(std::size_t{1} << 30);
        EXPECT_EQ(Run({"--type", "tran01", "convert", file, csv}), f.status) << f.name << ": " << err.substr(0, 500);
        const std::string once = err;
        const std::string written = f.status == 1 ? Read(csv) : "";
        EXPECT_GT(std::count(once.begin(), once.end(), '\n'), 30) << f.name;
        EXPECT_EQ(std::filesystem::exists(csv), f.status == 1) << f.name;
        std::filesystem::remove(csv);
        for (const std::size_t bytes : {1, 500, 4096, 100000}) {
            SetConvertPartBytes(bytes);
            EXPECT_EQ(Run({"--type", "tran01", "convert", file, csv}), f.status) << bytes << "-byte parts of " << f.name;
            EXPECT_TRUE(err == once) << bytes << "-byte parts of " << f.name; // (no diff of 300 lines printed)
            if (f.status == 1) {
                EXPECT_TRUE(Read(csv) == written) << bytes << "-byte parts of " << f.name;
            } else {
                EXPECT_FALSE(std::filesystem::exists(csv)) << bytes << "-byte parts of " << f.name;
            }
            std::filesystem::remove(csv);
        }
    }
    SetConvertPartBytes(0);
}

// Each part of the check writes its own messages, and the reading's messages
// go in among them: in line order, a line's reading messages (a warning, a
// skipped line) before its checks', across the parts' boundaries too.
TEST_F(MediaToolTest, CheckPutsEachLinesReadingMessagesBeforeItsChecksAcrossItsParts) {
    std::string warned = Line("000002"); // its 成交序號 repeated: a check message too
    warned.replace(0, 4, " 98 ");        // written back as "  98": a warning
    std::string media;
    int reading = 0;   // the reading's messages to come
    int records = 0;   // the lines read as records
    std::size_t lines = 0;
    auto add = [&](const std::string& line, bool record) {
        media += line + "\r\n";
        ++lines;
        records += record ? 1 : 0;
        reading += record && line != warned ? 0 : 1;
    };
    // The check's parts are of 4096 records: skipped lines between two
    // parts, and warned lines on either side of the boundary.
    while (records < 10000) {
        char seq[16];
        std::snprintf(seq, sizeof seq, "0%05d", records);
        if (records % 4096 == 0 && records > 0 && media.substr(media.size() - 7) != "short\r\n") {
            add("short", false);
            add("short", false);
        } else if (lines % 97 == 3) {
            add("short", false);
        } else {
            const bool warn = lines % 89 == 7 || records % 4096 == 4095 || records % 4096 == 0;
            add(warn ? warned : Line(seq, lines % 13 ? "1100923" : "1100230"), true);
        }
    }
    add("short", false); // after the last record
    const std::string file = Write("parts.dat", media);
    EXPECT_EQ(Run({"--type", "tran01", "check", file}), 1);
    std::istringstream said(err);
    std::string text;
    std::size_t lastLine = 0;
    bool checkedThisLine = false;
    int readingSeen = 0, checks = 0;
    while (std::getline(said, text)) {
        ASSERT_EQ(text.rfind(file + ":", 0), 0u) << text;
        const std::size_t at = file.size() + 1;
        const std::size_t line = std::stoul(text.substr(at));
        const std::string message = text.substr(text.find(": ", at) + 2);
        ASSERT_GE(line, lastLine) << "out of line order: " << text;
        if (line != lastLine) {
            checkedThisLine = false;
        }
        lastLine = line;
        const bool fromReading = message.rfind("warning: ", 0) == 0 || message.find("略過") != std::string::npos;
        EXPECT_FALSE(fromReading && checkedThisLine) << "a reading message after the line's checks: " << text;
        checkedThisLine = checkedThisLine || !fromReading;
        (fromReading ? readingSeen : checks) += 1;
    }
    EXPECT_EQ(readingSeen, reading);
    EXPECT_GT(checks, 10000 / 13);
    EXPECT_EQ(lastLine, lines) << "the skipped line after the last record";
}

// The fields an export would not write back as the file holds them are
// warnings, in line order with the reading's own messages; they leave the exit
// status to the checks.
TEST_F(MediaToolTest, CheckWarnsOfWhatTheExportWouldChangeWithoutFailing) {
    std::string changed = Line("1A0002");
    changed.replace(29, 1, "7");  // 成交類別 outside its table
    changed.replace(94, 1, "\t"); // 交割期限: a control byte, shown as a mark
    const std::string file =
        Write("tran01", Line() + "\r\n" + changed + "\r\nshort\r\n" + Line("0A0003") + "\r\n");
    EXPECT_EQ(Run({"check", file}), 1) << "the short line, as before";
    EXPECT_EQ(
        err,
        file +
            ":2: warning: 成交序號 (bytes 12-17): the file holds \"1A0002\", the export writes \"0A0002\"\n" +
            file + ":2: warning: 成交類別 (bytes 30-30): the file holds \"7\", the export writes \"5\"\n" +
            file + ":2: warning: 交割期限 (bytes 95-95): the file holds \"^I\", the export writes \" \"\n" +
            file + ":3: 載入資料有誤！略過 short\n");

    const std::string clean = Write("tran01", Line() + "\r\n" + changed + "\r\n");
    EXPECT_EQ(Run({"check", clean}), 0) << "warnings alone keep the status";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;

    test::TTran06LineParts parts;
    parts.filler = "  \x7f   ";
    const std::string tran06 = Write("tran06", test::Tran06Line(parts) + "\r\n");
    EXPECT_EQ(Run({"check", tran06}), 0);
    EXPECT_EQ(err,
              tran06 +
                  ":1: warning: (bytes 116-121): the file holds \"  ^?   \", the export writes \"      \"\n");

    const std::string tran11 = Write("tran11", "9800A91104 11100924      00123450000000000000000035000\r\n");
    EXPECT_EQ(Run({"check", tran11}), 0);
    EXPECT_EQ(err, tran11 +
                       ":1: warning: 面額(元) (bytes 20-33): the file holds \"      00123450\", the export "
                       "writes \"00000000123450\"\n");
    EXPECT_EQ(Run({"show", tran11}), 0);
    EXPECT_TRUE(err.empty()) << "only the check warns";

    const std::string nul =
        Write("tran01", Line("0A0001", "1100923", "0012345", std::string("A1\0", 3) + "3456789") + "\r\n");
    // A cell the export cannot write at all fails the record, after the
    // line's warning.
    EXPECT_EQ(Run({"check", nul}), 1);
    EXPECT_EQ(err, nul + ":1: warning: 客戶身分碼 (bytes 19-28): the file holds \"A1^@3456789\", the export "
                         "cannot write it\n" +
                       nul + ":1: 「客戶身分碼」：表格中是「A1^@3456789」，檔案會寫成「A1^@3456789」\n");
}

// Tran06 and Tran06E files go the same ways as Tran01 files, with their own
// 22 headings and checks.
TEST_F(MediaToolTest, Tran06FilesAreShownConvertedAndChecked) {
    const std::string example = std::string(NORVALT_SOURCE_DIR) + "/examples/tran06e";
    EXPECT_EQ(Run({"show", example}), 0) << err;
    std::istringstream lines(out);
    std::string headings, first;
    std::getline(lines, headings);
    std::getline(lines, first);
    EXPECT_EQ(std::count(headings.begin(), headings.end(), '\t'), 21);
    EXPECT_EQ(headings.substr(headings.rfind('\t') + 1), "陸資身分識別碼");
    EXPECT_NE(first.find("\t1234567\t9A01\t7654321\t使用集保帳號撥轉\t使用集保帳號撥轉\t"), std::string::npos)
        << first;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 13);

    ASSERT_EQ(Run({"convert", example, Path("e.csv")}), 0) << err;
    std::filesystem::create_directory(dir / "out");
    ASSERT_EQ(Run({"convert", Path("e.csv"), Path("out/tran06")}), 0) << err;
    EXPECT_EQ(Read(Path("out/tran06")), Read(example));
    EXPECT_EQ(Run({"check", example}), 0) << err;

    // A Tran01 CSV is not a Tran06 one.
    ASSERT_EQ(Run({"convert", Write("tran01", Line() + "\r\n"), Path("t.csv")}), 0);
    EXPECT_EQ(Run({"convert", Path("t.csv"), Path("out/tran06e")}), 2);
    // Its columns are found by their headings: Tran06's own are missing.
    EXPECT_EQ(err.rfind(Path("t.csv") + ":1:1: " + Cp950ToUtf8(u8"試算表沒有「交易商帳號」欄"_b5), 0), 0u) << err;

    auto line = [](const std::string& seq, const std::string& date) {
        test::TTran06LineParts parts;
        parts.shared.seq = seq;
        parts.shared.date = date;
        return test::Tran06Line(parts);
    };
    const std::string file = Write("Tran06", line("0A0001", "1100923") + "\r\n" + line("000002", "1100230") +
                                                 "\r\n" + line("0A0001", "1100923") + "\r\n");
    EXPECT_EQ(Run({"check", file}), 1);
    EXPECT_EQ(err, file + ":2: 成交日期錯誤\n" + file + ":3: 「序號」不可重複\n");
}

// Tran11 files go the same ways, with their 7 headings; the check loads each
// record as a double click would, so a code-3 record's zero rate shows as
// 0.0000 and fails the code-3 rule, as it does on the panel.
TEST_F(MediaToolTest, Tran11FilesAreShownConvertedAndChecked) {
    const std::string example = std::string(NORVALT_SOURCE_DIR) + "/examples/tran11";
    EXPECT_EQ(Run({"show", example}), 0) << err;
    std::istringstream lines(out);
    std::string headings, first;
    std::getline(lines, headings);
    std::getline(lines, first);
    EXPECT_EQ(headings, "證券商代號\t債券代號\t交易類別\t成交日期\t面額(元)\t金額(元)\t成交殖利率/百元價");
    EXPECT_EQ(first, "9800\tA12101\t1\t1110315\t100000000\t99850000\t1.25");

    ASSERT_EQ(Run({"convert", example, Path("t11.csv")}), 0) << err;
    std::filesystem::create_directory(dir / "out");
    ASSERT_EQ(Run({"convert", Path("t11.csv"), Path("out/tran11")}), 0) << err;
    EXPECT_EQ(Read(Path("out/tran11")), Read(example));

    const std::string rule = "交易類別為3時,成交殖利率(百元價)需填0000000";
    EXPECT_EQ(Run({"check", example}), 1);
    EXPECT_EQ(err, example + ":3: " + rule + "\n" + example + ":6: " + rule + "\n" + example +
                       ":10: " + rule + "\n");

    const std::string good = "9800A91104 11100924"
                             "00000000123450"
                             "00000000000000"
                             "0035000";
    std::string badType = good;
    badType[11] = 'X';
    const std::string file = Write("tran11", badType + "\r\n" + good + "\r\n");
    EXPECT_EQ(Run({"check", file}), 1);
    EXPECT_EQ(err, file + ":1: 'X' is not a valid integer value\n" + file +
                       ":1: 「交易類別」：表格中是「X」，檔案會寫成「X」\n")
        << "the check goes on with the next record";
}

TEST_F(MediaToolTest, ExitStatuses) {
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"show"}), 2);
    EXPECT_EQ(Run({"frobnicate", "x"}), 2);
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.find("norvalt-media show examples/tran01"), std::string::npos);
    EXPECT_EQ(Run({"show", Path("tran01")}), 2) << "unreadable";
    EXPECT_EQ(Run({"show", Write("trades.dat", Line() + "\r\n")}), 2) << "unknown type";
    EXPECT_EQ(Run({"--type", "TRAN01", "show", Path("trades.dat")}), 0) << err;
    EXPECT_EQ(Run({"show", Write("tran11", "")}), 0) << err;
    EXPECT_EQ(Run({"--type", "tran11", "show", Path("trades.dat")}), 1)
        << "a 121-byte line is no Tran11 record";
    EXPECT_EQ(Run({"--type", "x", "show", Path("trades.dat")}), 2);
    std::string bad = Line();
    bad.replace(59, 14, std::string(14, ' '));
    EXPECT_EQ(Run({"show", Write("tran01", Line() + "\r\n" + bad + "\r\n")}), 2);
    EXPECT_EQ(err, Path("tran01") + ":2: '              ' is not a valid floating point value\n");
    EXPECT_EQ(Run({"convert", Path("a.csv"), Path("b.csv")}), 2);
}

// Counts what is written into it, piece by piece.
class TPieceCounter : public std::streambuf {
public:
    std::size_t pieces = 0;
    std::size_t largest = 0;
    std::string text;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        ++pieces;
        largest = std::max(largest, static_cast<std::size_t>(n));
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            ++pieces;
            text += traits_type::to_char_type(c);
        }
        return c;
    }
};

// show hands its output on in pieces of a bounded size as it reads, so that
// a large file costs no memory of its size.
TEST_F(MediaToolTest, ShowWritesALargeFileInBoundedPiecesAsItReads) {
    std::string media;
    const std::size_t records = 20000;
    for (std::size_t i = 0; i < records; ++i) {
        char seq[7];
        std::snprintf(seq, sizeof seq, "0%05zu", i % 100000);
        media += Line(seq, "1100923", "0012345", i % 2 ? Utf8ToCp950("王小明    ") : "A123456789") + "\r\n";
    }
    const std::string file = Write("tran01", media);
    TPieceCounter counter;
    std::ostream o(&counter);
    std::ostringstream e;
    EXPECT_EQ(RunMediaTool({"show", file}, o, e), 0) << e.str();
    EXPECT_EQ(static_cast<std::size_t>(std::count(counter.text.begin(), counter.text.end(), '\n')),
              records + 1);
    EXPECT_NE(counter.text.find("\t00001\t"), std::string::npos);
    EXPECT_NE(counter.text.find("\t王小明    \t"), std::string::npos);
    EXPECT_GE(counter.pieces, 2u) << counter.text.size() << " bytes written at once";
    EXPECT_LE(counter.largest, std::size_t{2} << 20);
}

// The fast way for plain cells and the general one for the others give the
// texts the grid shows: tabs and backslashes escaped in show, commas and
// quotes quoted in the CSV, Chinese as UTF-8.
TEST_F(MediaToolTest, EveryCellComesOutAsTheGridShowsIt) {
    const std::string pieces[] = {"A",       " ", "1", ",", "\"", "\\", "\t", Utf8ToCp950("王"),
                                  "\xB3\x5C" /* 許 */};
    std::uint64_t x = 88172645463325252ull;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    std::string media, shown, csv;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 300; ++i) {
        std::string customer;
        while (customer.size() < 10) {
            const std::string& p = pieces[next() % std::size(pieces)];
            if (customer.size() + p.size() <= 10) {
                customer += p;
            }
        }
        const std::string line = Line("000001", "1100923", "0012345", customer);
        media += line + "\r\n";
        TParsedRow row;
        ASSERT_TRUE(Tran01Layout().Parse(line, row));
        const auto cells = row.Cells();
        std::vector<std::string> utf8;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string text = Cp950ToUtf8(cells[c]);
            std::string escaped;
            for (const char ch : text) {
                escaped += ch == '\t'   ? std::string("\\t")
                           : ch == '\\' ? std::string("\\\\")
                                        : std::string(1, ch);
            }
            shown += (c ? "\t" : "") + escaped;
            utf8.push_back(text);
        }
        shown += "\n";
        csv += CsvRecord(utf8);
    }
    const std::string file = Write("tran01", media);
    ASSERT_EQ(Run({"show", file}), 0) << err;
    EXPECT_EQ(out.substr(out.find('\n') + 1), shown);
    ASSERT_EQ(Run({"convert", file, Path("t.csv")}), 0) << err;
    const std::string written = Read(Path("t.csv"));
    EXPECT_EQ(written.substr(written.find("\r\n") + 2), csv);
}

// A byte that calls for quotes or conversion is found wherever it stands in
// a cell and whatever the cell's length: each piece at each place of the
// dealer code (trimmed, so 1 to 4 bytes) and of the customer code (10 bytes).
TEST_F(MediaToolTest, EveryPlaceInACellIsLookedAtOnTheWayToCsv) {
    const std::string pieces[] = {",", "\"", "A", Utf8ToCp950("王")};
    std::string media, csv;
    auto add = [&](const std::string& dealer, const std::string& customer) {
        const std::string line = test::Tran01Line({dealer, "1100923", "0A0001", customer, "0012345"});
        media += line + "\r\n";
        csv += CsvRowOf(Tran01Layout(), line);
    };
    for (const std::string& piece : pieces) {
        for (std::size_t length = 1; length <= 4; ++length) {
            for (std::size_t at = 0; at + piece.size() <= length; ++at) {
                std::string dealer = std::string(4 - length, ' ') + std::string(length, '9');
                dealer.replace(4 - length + at, piece.size(), piece);
                add(dealer, "A123456789");
            }
        }
        for (std::size_t at = 0; at + piece.size() <= 10; ++at) {
            std::string customer = "B234567890";
            customer.replace(at, piece.size(), piece);
            add("9800", customer);
        }
    }
    ASSERT_EQ(Run({"convert", Write("tran01", media), Path("t.csv")}), 0) << err;
    const std::string written = Read(Path("t.csv"));
    EXPECT_EQ(written.substr(written.find("\r\n") + 2), csv);
}

// A Tran06 file's coded fields, long Chinese labels among them, come out in
// the CSV as the grid shows them, whatever their codes and in any mix.
TEST_F(MediaToolTest, EveryCodedTran06CellComesOutAsTheGridShowsIt) {
    const std::string transfers = "12 x", mainland = " 123456789x";
    std::string media, csv;
    for (std::size_t i = 0; i < 200; ++i) {
        test::TTran06LineParts parts;
        parts.transfers = {transfers[i % transfers.size()], transfers[i / 3 % transfers.size()]};
        parts.mainland = std::string(1, mainland[i * 7 % mainland.size()]);
        parts.brokerAccount = i % 5 ? "  12345" : "       ";
        const std::string line = test::Tran06Line(parts);
        media += line + "\r\n";
        csv += CsvRowOf(Tran06Layout(), line);
    }
    ASSERT_EQ(Run({"convert", Write("tran06", media), Path("t.csv")}), 0) << err;
    const std::string written = Read(Path("t.csv"));
    EXPECT_EQ(written.substr(written.find("\r\n") + 2), csv);
}

#ifdef __linux__
// A CSV written into a folder that takes no new file goes into the existing
// file in place, and only once the whole input is known to convert: a line
// that stops the conversion leaves the file as it was.
TEST_F(MediaToolTest, ConvertingIntoAFolderThatTakesNoNewFileWritesTheFileInPlace) {
    const std::string good = Write("tran01", Line() + "\r\n");
    std::string badNumber = Line("000002");
    badNumber.replace(59, 14, std::string(14, ' '));
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        many += Line() + "\r\n";
    }
    std::filesystem::create_directory(dir / "bad");
    const std::string bad = Write("bad/tran01", many + badNumber + "\r\n");
    std::filesystem::create_directory(dir / "out");
    const std::string target = Path("out/t.csv");
    Write("out/t.csv", "old");
    ::chmod((dir / "out").c_str(), 0500);
    int convertedBad = -1, converted = -1;
    {
        test::TPermissionBitsCount bitsCount;
        convertedBad = Run({"convert", bad, target});
        EXPECT_EQ(Read(target), "old") << "nothing is written before the input is known to convert";
        converted = Run({"convert", good, target});
    }
    ::chmod((dir / "out").c_str(), 0700);
    EXPECT_EQ(convertedBad, 2);
    EXPECT_EQ(converted, 0) << err;
    const std::string csv = Read(target);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);
}
#endif

} // namespace

namespace {

// What spreadsheets make of a CSV file: Big5 text, blank rows, amounts with
// thousands separators, columns in their own order; each reads as the file.
TEST_F(MediaToolTest, SpreadsheetCsvFilesConvertAsTheRecordsTheyHold) {
    const std::string media = Line("0A0001") + "\r\n" + Line("000002", "1100924") + "\r\n";
    ASSERT_EQ(Run({"convert", Write("tran01", media), Path("good.csv")}), 0) << err;
    const std::string good = Read(Path("good.csv")).substr(3); // no byte-order mark
    const std::size_t amount = good.find("1234567.89");
    ASSERT_NE(amount, std::string::npos);
    std::string separated = good;
    separated.replace(amount, 10, "\"1,234,567.89\"");
    // The last column first: its heading and each row's last cell moved.
    std::string reordered;
    for (std::size_t at = 0; at < good.size();) {
        const std::size_t end = good.find("\r\n", at);
        const std::string row = good.substr(at, end - at);
        const std::size_t comma = row.rfind(',');
        reordered += row.substr(comma + 1) + "," + row.substr(0, comma) + "\r\n";
        at = end + 2;
    }
    struct Case {
        const char* name;
        std::string csv;
    };
    const Case cases[] = {
        {"UTF-8 without a byte-order mark", good},
        {"Big5, as a Traditional Chinese system saves it", Utf8ToCp950(good)},
        {"a blank row at the end and one inside",
         good.substr(0, good.rfind("\r\n", good.size() - 3) + 2) + ",,,,,,,,,,,,,,,,,,\r\n" +
             good.substr(good.rfind("\r\n", good.size() - 3) + 2) + ",,,,,,,,,,,,,,,,,,\r\n\r\n"},
        {"thousands separators in an amount", separated},
        {"columns in another order", reordered},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Path("tran01.out"));
        EXPECT_EQ(Run({"--type", "tran01", "convert", Write("in.csv", c.csv), Path("out.dat")}), 0)
            << c.name << ": " << err;
        EXPECT_EQ(Read(Path("out.dat")), media) << c.name;
    }
    // Bytes that are neither encoding are refused naming both.
    EXPECT_EQ(Run({"--type", "tran01", "convert", Write("bad.csv", good + "\xFF\xFF\r\n"), Path("bad.dat")}), 2);
    EXPECT_NE(err.find(":1:1: the file is neither UTF-8 nor Big5"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("bad.dat")));
}

TEST_F(MediaToolTest, WorkbooksConvertBothWays) {
    const std::string example = std::string(NORVALT_SOURCE_DIR) + "/examples/tran01";
    ASSERT_EQ(Run({"convert", example, Path("trades.xlsx")}), 0) << err;
    EXPECT_EQ(Read(Path("trades.xlsx")).substr(0, 2), "PK");
    std::filesystem::create_directory(dir / "out");
    ASSERT_EQ(Run({"convert", Path("trades.xlsx"), Path("out/tran01")}), 0) << err;
    // The file the example's grid exports, as its CSV shows.
    ASSERT_EQ(Run({"convert", example, Path("a.csv")}), 0) << err;
    ASSERT_EQ(Run({"convert", Path("out/tran01"), Path("b.csv")}), 0) << err;
    EXPECT_EQ(Read(Path("b.csv")), Read(Path("a.csv")));

    // A workbook that another program saved reads the same.
    const std::string other = std::string(NORVALT_SOURCE_DIR) + "/tests/sheets/data/tran01-libreoffice.xlsx";
    ASSERT_EQ(Run({"--type", "tran01", "convert", other, Path("c.dat")}), 0) << err;
    EXPECT_EQ(Read(Path("c.dat")), Read(Path("out/tran01")));

    // What is not a workbook is refused, and nothing written.
    EXPECT_EQ(Run({"convert", Write("not.xlsx", "a,b\r\n"), Path("out/tran11")}), 2);
    EXPECT_NE(err.find("not.xlsx: the file is not a workbook"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(Path("out/tran11")));
}

} // namespace
