/*
 * Tests the spreadsheet path: cells written to an xlsx workbook and read back, number and date
 * cell texts under their format codes, CSV decoding and quoting, and sheet rows turned into Cp950
 * records by heading. The helpers chain together: ExampleRows turns an example record file into
 * UTF-8 rows under a heading row, Written passes rows through WriteXlsx, and ReadBack opens the
 * bytes with TXlsxReader and reads one sheet. Trimmed drops trailing empty cells and rows, so
 * comparisons don't depend on how many blanks a reader reports. Records that were read back are
 * compared through the layout's Format, so a number that returns with other decimals still
 * matches.
 */
#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "media/MediaFile.h"
#include "media/RecordLayout.h"
#include "sheets/Csv.h"
#include "sheets/RecordSheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "text/Cp950.h"

using namespace norvalt;

namespace {

// A failed read is reported as a test failure naming the path, but the test goes on with whatever
// bytes the result holds.
std::string ReadFile(const std::filesystem::path& path) {
    TReadResult read = ReadWholeFile(path);
    EXPECT_FALSE(read.failure) << path;
    return std::move(read.bytes);
}

// The example's records as UTF-8 sheet rows under their headings.
TSheetRows ExampleRows(TRecordType type, const char* file) {
    const TRecordLayout& layout = *LayoutOf(type);
    TSheetRows rows;
    // Row 0 holds the layout's headings, converted from Cp950 to UTF-8 so they compare with sheet
    // text.
    rows.emplace_back();
    for (const std::string& h : layout.Headings()) {
        rows.back().push_back(Cp950ToUtf8(h));
    }
    const std::string bytes = ReadFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / file);
    TParsedRow parsed;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Lines end at any CR or LF. Each run of line breaks is skipped as a whole, so CRLF
        // endings and blank lines never produce an empty line. When only breaks remain, at jumps
        // to the end.
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string_view line(bytes.data() + at, end - at);
        at = bytes.find_first_not_of("\r\n", end);
        at = at == std::string::npos ? bytes.size() : at;
        // A line whose length differs from the layout's LineLength, or that Parse refuses, is
        // skipped without a report. The row count is therefore the number of well-formed records
        // plus the heading row.
        if (line.size() != layout.LineLength() || !layout.Parse(line, parsed)) {
            continue;
        }
        rows.emplace_back();
        for (const std::string_view cell : parsed.Cells()) {
            rows.back().push_back(Cp950ToUtf8(cell));
        }
    }
    return rows;
}

// The rows of a sheet, each cut after its last non-empty cell.
TSheetRows Trimmed(TSheetRows rows) {
    // For example, {"a", "", ""} becomes {"a"}. An empty row in the middle stays, and only empty
    // rows at the end are dropped.
    for (auto& row : rows) {
        while (!row.empty() && row.back().empty()) {
            row.pop_back();
        }
    }
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

std::string Written(const std::vector<TSheetColumn>& columns, const TSheetRows& records) {
    std::string bytes;
    // The callback serves each cell by (record, column). Columns past a record's last cell are
    // served as empty text, so records shorter than the column list still write.
    const auto error = WriteXlsx("Tran01", columns, records.size(),
                                 [&](std::size_t r, std::size_t c) -> std::string_view {
                                     return c < records[r].size() ? std::string_view(records[r][c]) : "";
                                 },
                                 bytes);
    // gtest streams the message only when the assertion fails, so *error is read only when an
    // error is present.
    EXPECT_FALSE(error) << *error;
    return bytes;
}

// Open and ReadSheet failures are EXPECTs, not ASSERTs. The caller gets whatever rows were read
// and its own comparison fails too.
TSheetRows ReadBack(std::string bytes, std::size_t sheet = 0) {
    TXlsxReader reader;
    const auto opened = reader.Open(std::move(bytes));
    EXPECT_FALSE(opened) << *opened;
    TSheetRows rows;
    const auto read = reader.ReadSheet(sheet, rows);
    EXPECT_FALSE(read) << *read;
    return rows;
}

TEST(Xlsx, WhatTheWriterWritesTheReaderReadsAsTheCellsWere) {
    const std::vector<TSheetColumn> columns = {
        {"代號", TSheetColumnKind::Text, 0},
        {"金額", TSheetColumnKind::Number, 2},
        {"利率", TSheetColumnKind::Number, 4},
        {"筆數", TSheetColumnKind::Number, 0},
    };
    const TSheetRows records = {
        {"000123", "1234567.89", "1.2345", "12"},       // leading zeros kept as text; numbers
        {"A12345678", "-0.50", "0.0001", "0"},          // a negative amount, a small rate
        {"中文 text", "abc", "", "007"},                 // a number column's text stays text
        {"", "123456789012345678", "1.23456", "1,234"}, // more digits than a number holds: text
        {"=1+1", "99999999999.99", "-99.9999", ""},     // a formula's text is only text
    };
    // The writer puts the column names in row 1. Number columns come back as numbers at their
    // decimals: "-0.50" reads "-0.5", "007" reads "7", and "1.23456" at 4 decimals reads "1.2346".
    // Text such as "abc", "1,234" or an 18-digit amount stays as written.
    const TSheetRows expected = {
        {"代號", "金額", "利率", "筆數"},
        {"000123", "1234567.89", "1.2345", "12"},
        {"A12345678", "-0.5", "0.0001", "0"},
        {"中文 text", "abc", "", "7"},
        {"", "123456789012345678", "1.2346", "1,234"},
        {"=1+1", "99999999999.99", "-99.9999"},
    };
    // Both sides are trimmed, because the last record's empty final cell may or may not come back
    // from the reader.
    const TSheetRows back = Trimmed(ReadBack(Written(columns, records)));
    EXPECT_EQ(back, Trimmed(expected));
}

// General shows up to 15 significant digits with no exponent, so 0.30000000000000004 shows "0.3".
// A decimal format rounds half away from zero and then drops trailing fraction zeros: 9.999 at
// "0.00" rounds to 10.00 and shows "10". A negative that rounds to zero shows "0", not "-0".
TEST(Xlsx, NumberCellsShowTheirFormatsDigits) {
    struct Case {
        const char* name;
        const char* value;
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        {"general keeps the value", "1234567.89", "General", "1234567.89"},
        {"general without exponent", "1E-3", "General", "0.001"},
        {"general large", "1.5E+20", "General", "150000000000000000000"},
        {"general to 15 digits", "0.30000000000000004", "General", "0.3"},
        {"leading zeros", "123", "000000", "000123"},
        {"decimals round the value", "1.23456", "0.00", "1.23"},
        {"zeros that end a fraction are no part of it", "1.5", "0.00", "1.5"},
        {"grouping is not shown", "1234.5", "#,##0.00", "1234.5"},
        {"rounding carries", "9.999", "0.00", "10"},
        {"optional decimals", "2.5", "0.##", "2.5"},
        {"negative, half away from zero", "-12.345", "0.00", "-12.35"},
        {"a negative that rounds to zero", "-0.001", "0.00", "0"},
        {"leading zeros and decimals", "1.5", "000.0", "001.5"},
        {"text format", "42", "@", "42"},
        {"a date shows the value", "45000", "yyyy-mm-dd", "45000"},
        {"not a number", "abc", "0.00", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberCellText(c.value, c.format), c.shown) << c.name;
    }
}

// A date needs a year, month or day code, and a time needs an hour, minute or second code. Some
// letters count for neither: an m after h or before s is minutes, the M of AM/PM, and letters that
// are quoted, escaped with a backslash or follow an underscore. Bracketed colour and locale
// prefixes do not hide the date codes after them, and e counts as a year.
TEST(Xlsx, DateFormatsAreKnownByTheirCodes) {
    struct Case {
        const char* format;
        bool date;
        bool time;
    };
    const Case cases[] = {
        {"yyyy/mm/dd", true, false},
        {"m/d/yy", true, false},
        {"d-mmm", true, false},
        {"mmm-yy", true, false},
        {"[$-404]e/m/d", true, false}, // the Republic of China era
        {"[$-404]e\"年\"m\"月\"d\"日\"", true, false},
        {"yyyy-mm-dd hh:mm:ss", true, true},
        {"m/d/yy h:mm AM/PM", true, true},
        {"[Red]yyyy-mm-dd;@", true, false},
        {"h:mm", false, true},       // minutes, not months
        {"[h]:mm", false, true},     // elapsed hours
        {"mm:ss", false, true},
        {"h:mm AM/PM", false, true}, // the M of AM/PM is no month
        {"General", false, false},
        {"0.00", false, false},
        {"0.00E+00", false, false},
        {"#,##0\" days\"", false, false}, // a quoted text
        {"0\\d", false, false},          // an escaped letter
        {"0_d", false, false},             // spacing as wide as a letter
        {"@", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowsDate(c.format), c.date) << c.format;
        EXPECT_EQ(ShowsTimeOfDay(c.format), c.time) << c.format;
    }
}

// The 1900 system keeps the serial 60 for a 29 February 1900 that has no date, so 59 reads
// 1900-02-28, 60 stays a number and 61 reads 1900-03-01. In the 1904 system, serial 0 is
// 1904-01-01 and 43000 is the day that 44462 is in 1900. A time of day rounds to whole seconds:
// 0.999999 of a day is 86399.91 s, which rounds into the next midnight.
TEST(Xlsx, DateSerialNumbersReadAsTheirDates) {
    struct Case {
        const char* name;
        const char* value;
        bool date1904;
        bool withTime;
        const char* shown;
    };
    const Case cases[] = {
        {"a date", "44462", false, false, "2021-09-23"},
        {"its time of day not shown", "44462.75", false, false, "2021-09-23"},
        {"its time of day shown", "44462.75", false, true, "2021-09-23 18:00:00"},
        {"a time rounding into the next day", "44462.999999", false, true, "2021-09-24 00:00:00"},
        {"the first day", "1", false, false, "1900-01-01"},
        {"before the day that never was", "59", false, false, "1900-02-28"},
        {"29 February 1900 never was", "60", false, false, "60"},
        {"after it", "61", false, false, "1900-03-01"},
        {"day 0 is no date", "0", false, false, "0"},
        {"below 0", "-1", false, false, "-1"},
        {"the last day", "2958465", false, false, "9999-12-31"},
        {"past it", "2958466", false, false, "2958466"},
        {"the 1904 system", "43000", true, false, "2021-09-23"},
        {"its day 0", "0", true, false, "1904-01-01"},
        {"not a number", "x", false, false, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateCellText(c.value, c.date1904, c.withTime), c.shown) << c.name;
    }
}

// Dates as a spreadsheet keeps them: numbers whose format shows a date.
TEST(Xlsx, CellsOfDateFormatsReadAsDates) {
    test::TempFolder folder;
    const auto path = folder.Dir() / "dates.xlsx";
    lxw_workbook* workbook = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Dates");
    // With builtIn at 0 or above, the cell takes that built-in number format index; otherwise it
    // takes the custom code.
    auto format = [&](const char* code, int builtIn = -1) {
        lxw_format* f = workbook_add_format(workbook);
        if (builtIn >= 0) {
            format_set_num_format_index(f, static_cast<uint8_t>(builtIn));
        } else {
            format_set_num_format(f, code);
        }
        return f;
    };
    lxw_datetime day = {2021, 9, 23, 0, 0, 0};
    lxw_datetime evening = {2021, 9, 23, 18, 30, 0};
    worksheet_write_datetime(sheet, 0, 0, &day, format(nullptr, 14));              // built-in m/d/yyyy
    worksheet_write_datetime(sheet, 0, 1, &day, format("yyyy/m/d"));               // custom
    worksheet_write_datetime(sheet, 0, 2, &day, format("[$-404]e/m/d"));           // Republic of China era
    worksheet_write_datetime(sheet, 0, 3, &evening, format("yyyy-mm-dd hh:mm"));   // with its time
    worksheet_write_datetime(sheet, 0, 4, &evening, format(nullptr, 20));          // built-in h:mm
    worksheet_write_number(sheet, 0, 5, 44462, format("0.00"));                    // a number
    worksheet_write_number(sheet, 0, 6, 44462, format(nullptr, 27));               // Traditional Chinese built-in
    workbook_close(workbook);
    const TSheetRows back = ReadBack(ReadFile(path));
    // Only formats with a date code read as dates. The h:mm cell shows its serial under General
    // rules: 18:30 is 0.770833… of a day, cut to 15 significant digits. The "0.00" cell reads
    // "44462", its trailing fraction zeros dropped.
    EXPECT_EQ(back, (TSheetRows{{"2021-09-23", "2021-09-23", "2021-09-23", "2021-09-23 18:30:00", "44462.7708333333",
                                 "44462", "2021-09-23"}}));
}

// A workbook of two sheets, with shared strings and number formats, made by
// libxlsxwriter in its usual (not constant-memory) mode.
std::string TwoSheetWorkbook(const std::filesystem::path& file) {
    // libxlsxwriter writes to the file, and the bytes are read back from it. The sheet named
    // "Data" gets a string at A1, the number 12 at C1 under "0000", a boolean at B3 and a string
    // in the 28th column of row 4. Row 2 is left without cells.
    lxw_workbook* workbook = workbook_new(file.string().c_str());
    lxw_worksheet* first = workbook_add_worksheet(workbook, "說明");
    lxw_worksheet* second = workbook_add_worksheet(workbook, "Data");
    lxw_format* zeros = workbook_add_format(workbook);
    format_set_num_format(zeros, "0000");
    worksheet_write_string(first, 0, 0, "only notes", nullptr);
    worksheet_write_string(second, 0, 0, "交易商代號", nullptr);
    worksheet_write_number(second, 0, 2, 12, zeros);
    worksheet_write_boolean(second, 2, 1, 1, nullptr);
    worksheet_write_string(second, 3, 27, "AB", nullptr);
    workbook_close(workbook);
    return ReadFile(file);
}

// Rows come back 0-based and dense: the absent row 2 reads as an empty row, the number reads
// "0012" under its format, and the boolean reads "TRUE".
TEST(Xlsx, SeveralSheetsAreListedAndEachCanBeRead) {
    test::TempFolder folder;
    TXlsxReader reader;
    ASSERT_FALSE(reader.Open(TwoSheetWorkbook(folder.Path("two.xlsx"))));
    EXPECT_EQ(reader.SheetNames(), (std::vector<std::string>{"說明", "Data"}));
    TSheetRows rows;
    ASSERT_FALSE(reader.ReadSheet(1, rows));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"交易商代號", "", "0012"}));
    EXPECT_TRUE(rows[1].empty());
    EXPECT_EQ(rows[2], (std::vector<std::string>{"", "TRUE"}));
    ASSERT_EQ(rows[3].size(), 28u);
    EXPECT_EQ(rows[3][27], "AB");
    // There are two sheets, so index 2 is out of range and ReadSheet answers with an error.
    EXPECT_TRUE(reader.ReadSheet(2, rows));
    int asked = 0;
    // The callback returns false on its first call (++asked < 1 is 1 < 1). ReadSheet then answers
    // "cancelled" and leaves the rows empty.
    EXPECT_EQ(reader.ReadSheet(1, rows, [&](double) { return ++asked < 1; }), "cancelled");
    EXPECT_TRUE(rows.empty());
}

TEST(Xlsx, WhatIsNoWorkbookIsRefusedWithWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The workbook is built under the temp directory and its file removed at once. The bytes are
    // then cut to half, which leaves a truncated ZIP.
    std::string damaged = TwoSheetWorkbook(std::filesystem::temp_directory_path() / "norvalt-damaged.xlsx");
    std::filesystem::remove(std::filesystem::temp_directory_path() / "norvalt-damaged.xlsx");
    damaged.resize(damaged.size() / 2);
    const Case cases[] = {
        {"empty", "", "not a ZIP"},
        {"a CSV", "a,b\r\n1,2\r\n", "not a ZIP"},
        {"cut in half", damaged, ""},
    };
    for (const Case& c : cases) {
        TXlsxReader reader;
        const auto error = reader.Open(c.bytes);
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->find(c.says), std::string::npos) << c.name << ": " << *error;
    }
}

// Bytes that are valid UTF-8 are taken as UTF-8, with or without a byte-order mark; plain ASCII
// also counts. Bytes that are not UTF-8 are tried as Big5. If both fail, there is no text and the
// error names both encodings.
TEST(Csv, BytesAreReadAsUtf8OrBig5AndOtherwiseRefused) {
    const std::string heading = "交易商代號,金額\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
        TCsvEncoding encoding;
    };
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + heading, true, TCsvEncoding::Utf8},
        {"UTF-8 without one", heading, true, TCsvEncoding::Utf8},
        {"Big5", Utf8ToCp950(heading), true, TCsvEncoding::Big5},
        {"ASCII", "a,b\r\n", true, TCsvEncoding::Utf8},
        {"neither", "a,\xFF\xFE\x80\r\n", false, TCsvEncoding::Utf8},
    };
    for (const Case& c : cases) {
        TCsvEncoding encoding = TCsvEncoding::Utf8;
        std::string error;
        const auto text = CsvBytesAsUtf8(c.bytes, encoding, error);
        ASSERT_EQ(text.has_value(), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(encoding, c.encoding) << c.name;
            // Only the ASCII case starts with "a". The byte-order-mark case starts with the mark,
            // so it is searched for the Chinese heading like the others.
            EXPECT_NE(text->find(c.bytes.starts_with("a") ? "a,b" : "交易商代號,金額"), std::string::npos) << c.name;
        } else {
            EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
            EXPECT_NE(error.find("Big5"), std::string::npos) << error;
        }
    }
    // An overlong form and an encoded surrogate are refused, even though their bytes have the lead
    // and continuation bit patterns of UTF-8.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF")); // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // a surrogate
}

TEST(Csv, QuotesOnlyWhatNeedsIt) {
    // A field is quoted only if it holds a comma, a quote (doubled inside) or a line break. An
    // empty field stays bare, and each record ends in CRLF.
    EXPECT_EQ(CsvRecord({"a", "b,c", "d\"e", "f\ng", ""}), "a,\"b,c\",\"d\"\"e\",\"f\ng\",\r\n");
    TCsvError error;
    const auto rows = ParseCsv("a,\"b,c\",\"d\"\"e\"\r\n\"f\ng\",\r\n", error);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<std::vector<std::string>>{{"a", "b,c", "d\"e"}, {"f\ng", ""}}));
    // A quote inside an unquoted field is refused. Its position is reported 1-based: row 1, column
    // 1.
    EXPECT_FALSE(ParseCsv("a\"b\r\n", error));
    EXPECT_EQ(error.row, 1u);
    EXPECT_EQ(error.column, 1u);
}

// The sheet's columns in reverse order, with an extra column in front.
TSheetRows Reordered(const TSheetRows& rows) {
    // For example, the row {"a", "b", "c"} becomes {"x", "c", "b", "a"}. The heading row gets "備註"
    // in front, which no layout heading matches.
    TSheetRows out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> row(rows[r].rbegin(), rows[r].rend());
        row.insert(row.begin(), r == 0 ? "備註" : "x");
        out.push_back(row);
    }
    return out;
}

TEST(RecordSheet, ColumnsAreFoundByHeadingAndBlankRowsSkipped) {
    const TSheetRows example = ExampleRows(TRecordType::Tran01, "tran01");
    ASSERT_GT(example.size(), 3u);
    TSheetRows sheet = Reordered(example);
    // The row of "" and " " shows that a cell of only spaces counts as blank.
    sheet.insert(sheet.begin(), std::vector<std::string>{"", " "}); // blank above the headings
    // Index 3 falls after the blank row, the headings and the first record, so the blank row sits
    // between records.
    sheet.insert(sheet.begin() + 3, std::vector<std::string>(20, ""));
    sheet.emplace_back(); // the blank row a spreadsheet leaves at the end
    const TSheetRecords result = ReadSheetRecords(TRecordType::Tran01, sheet, TSheetChecks::Writable);
    ASSERT_FALSE(result.error) << Cp950ToUtf8(*result.error);
    EXPECT_EQ(result.extraHeadings, std::vector<std::string>{Utf8ToCp950("備註")});
    EXPECT_EQ(result.blankRows, 2u);
    // Records come back in the layout's column order, though the sheet's columns are reversed and
    // shifted. This shows that columns are found by heading.
    ASSERT_EQ(result.records.size(), example.size() - 1) << (result.faults.empty() ? "" : Cp950ToUtf8(SheetFaultLine(result.faults[0])));
    for (std::size_t r = 0; r < result.records.size(); ++r) {
        std::vector<std::string> utf8;
        for (const auto& cell : result.records[r]) {
            utf8.push_back(Cp950ToUtf8(cell));
        }
        EXPECT_EQ(utf8, example[r + 1]) << r;
    }
    // recordRows holds 1-based sheet row numbers.
    EXPECT_EQ(result.recordRows.front(), 3u); // blank row 1, headings on row 2
}

TEST(RecordSheet, EachRefusedRowIsNamedByRowHeadingAndReason) {
    const TRecordLayout& layout = Tran01Layout();
    const std::vector<std::string> headings = layout.Headings();
    // A heading that is absent yields headings.size(), one past the last column.
    auto column = [&](const char* heading) {
        return static_cast<std::size_t>(std::find(headings.begin(), headings.end(), Utf8ToCp950(heading)) -
                                        headings.begin());
    };
    const std::size_t amount = column("總成交金額");
    const std::size_t customer = column("客戶身分碼");
    TSheetRows sheet = ExampleRows(TRecordType::Tran01, "tran01");
    // Row 0 holds the headings and rows 1 to 4 the first four records. On the sheet these are rows
    // 1 to 5.
    sheet.resize(5);
    // Thousands separators in their proper places are accepted and dropped: the record holds
    // "1234567.89".
    sheet[1][amount] = "1,234,567.89"; // as a spreadsheet shows it: taken
    sheet[2][amount] = "12,34";        // separators out of place: refused
    sheet[3][customer] = "A😀";         // no Big5 for it: refused
    const TSheetRecords result = ReadSheetRecords(TRecordType::Tran01, sheet, TSheetChecks::Writable);
    ASSERT_FALSE(result.error);
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_EQ(result.records[0][amount], "1234567.89");
    // Sheet rows 3 and 4 are refused. Each refused row is left out of records but counted in
    // refusedRows, and the two are reported in faults in row order.
    EXPECT_EQ(result.recordRows, (std::vector<std::size_t>{2, 5}));
    EXPECT_EQ(result.refusedRows, 2u);
    ASSERT_EQ(result.faults.size(), 2u);
    EXPECT_EQ(result.faults[0].row, 3u);
    // A fault's column is 1-based, hence amount + 1.
    EXPECT_EQ(result.faults[0].column, amount + 1);
    EXPECT_EQ(result.faults[0].heading, Utf8ToCp950("總成交金額"));
    EXPECT_EQ(result.faults[1].row, 4u);
    EXPECT_EQ(result.faults[1].kind, TSheetFaultKind::NotCp950);
    // The fault line begins with the sheet row number and the column's heading.
    EXPECT_TRUE(Cp950ToUtf8(SheetFaultLine(result.faults[1])).starts_with("第 4 列「客戶身分碼」："));
}

TEST(RecordSheet, TheRecordCheckSeesTheRecordsBeforeAndTheRowsTaken) {
    TSheetRows sheet = ExampleRows(TRecordType::Tran01, "tran01");
    sheet.resize(3);
    // The appended row repeats the first record, so sheet rows 2 and 4 hold the same record.
    sheet.push_back(sheet[1]); // the first record again: the same sequence number
    const TSheetRecords writable = ReadSheetRecords(TRecordType::Tran01, sheet, TSheetChecks::Writable);
    EXPECT_EQ(writable.records.size(), 3u);
    // WritableAndRecord also checks each row against the records taken before it. Writable does
    // not, so it keeps all three.
    const TSheetRecords checked = ReadSheetRecords(TRecordType::Tran01, sheet, TSheetChecks::WritableAndRecord);
    EXPECT_EQ(checked.records.size(), 2u);
    ASSERT_FALSE(checked.faults.empty());
    EXPECT_EQ(checked.faults[0].row, 4u);
    EXPECT_EQ(checked.faults[0].kind, TSheetFaultKind::RecordCheck);
}

TEST(RecordSheet, AMissingColumnRefusesTheSheetNamingIt) {
    TSheetRows sheet = ExampleRows(TRecordType::Tran11, "tran11");
    for (auto& row : sheet) {
        // Index 1 is erased from every row, the headings included, so the layout's second heading
        // is missing from the sheet.
        row.erase(row.begin() + 1);
    }
    const std::string missing = LayoutOf(TRecordType::Tran11)->Headings()[1];
    const TSheetRecords result = ReadSheetRecords(TRecordType::Tran11, sheet, TSheetChecks::Writable);
    ASSERT_TRUE(result.error);
    // The error names the missing heading in Cp950, and no records are produced.
    EXPECT_NE(result.error->find(missing), std::string::npos) << Cp950ToUtf8(*result.error);
    EXPECT_TRUE(result.records.empty());
}

TEST(RecordSheet, RecordsWrittenToAWorkbookReadBackAsTheyWere) {
    for (const auto& [type, file] : {std::pair{TRecordType::Tran01, "tran01"}, std::pair{TRecordType::Tran06E, "tran06e"},
                                     std::pair{TRecordType::Tran11, "tran11"}}) {
        const TSheetRows example = ExampleRows(type, file);
        const TSheetRows records(example.begin() + 1, example.end());
        // Each type's records go through SheetColumns, WriteXlsx, TXlsxReader and ReadSheetRecords
        // in turn.
        const TSheetRows back = ReadBack(Written(SheetColumns(type), records));
        const TSheetRecords result = ReadSheetRecords(type, back, TSheetChecks::Writable);
        ASSERT_FALSE(result.error) << file;
        ASSERT_EQ(result.records.size(), records.size()) << file;
        // Numbers come back at their columns' decimals: the same values.
        const TRecordLayout& layout = *LayoutOf(type);
        for (std::size_t r = 0; r < records.size(); ++r) {
            std::vector<std::string_view> a(records[r].begin(), records[r].end());
            std::vector<std::string> cp950;
            for (const auto& cell : records[r]) {
                cp950.push_back(Utf8ToCp950(cell));
            }
            std::vector<std::string_view> original(cp950.begin(), cp950.end());
            std::vector<std::string_view> readBack(result.records[r].begin(), result.records[r].end());
            // Both sides are formatted into fixed-width record text. A number that comes back as
            // "-0.5" for "-0.50" then gives the same line.
            EXPECT_EQ(layout.Format(readBack), layout.Format(original)) << file << " record " << r + 1;
        }
    }
}

// A date typed into a spreadsheet, in a workbook's date cell or as a CSV
// shows it, becomes the date field's year of the Republic of China era,
// month and day; a text that is no such date stays for the check to refuse.
TEST(RecordSheet, DatesFromASpreadsheetBecomeTheDateFieldsText) {
    struct Case {
        const char* name;
        TRecordType type;
        const char* cell;
        const char* field; // nothing: the row is refused
    };
    // The year is counted from 1912, written with three digits and followed by month and day:
    // 2021-09-23 becomes "1100923" and 2010-01-05 becomes "0990105". A year before 1912, a day the
    // calendar lacks, or a date with a time stays as text and is refused by the record check.
    const Case cases[] = {
        {"a workbook's date cell", TRecordType::Tran01, "2021-09-23", "1100923"},
        {"a CSV's date", TRecordType::Tran01, "2021/9/3", "1100903"},
        {"before 2011, seven digits", TRecordType::Tran01, "2010-01-05", "0990105"},
        {"the field's own text", TRecordType::Tran01, "1100923", "1100923"},
        {"Tran11", TRecordType::Tran11, "2021-09-23", "1100923"},
        {"before the era", TRecordType::Tran01, "1911-12-31", nullptr},
        {"no such day", TRecordType::Tran01, "2021-02-29", nullptr},
        {"a date with its time", TRecordType::Tran01, "2021-09-23 18:30:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSheetRows sheet = ExampleRows(c.type, c.type == TRecordType::Tran11 ? "tran11" : "tran01");
        sheet.resize(2);
        const std::vector<std::string> headings = LayoutOf(c.type)->Headings();
        const auto date = static_cast<std::size_t>(
            std::find(headings.begin(), headings.end(), Utf8ToCp950("成交日期")) - headings.begin());
        // Both record types must have a date column; otherwise date would index past the row.
        ASSERT_LT(date, headings.size());
        sheet[1][date] = c.cell;
        const TSheetRecords result = ReadSheetRecords(c.type, sheet, TSheetChecks::WritableAndRecord);
        ASSERT_FALSE(result.error);
        // A null field marks a case whose one record row must be refused.
        if (c.field) {
            ASSERT_EQ(result.records.size(), 1u)
                << (result.faults.empty() ? "" : Cp950ToUtf8(SheetFaultLine(result.faults[0])));
            EXPECT_EQ(result.records[0][date], c.field);
        } else {
            EXPECT_EQ(result.refusedRows, 1u);
        }
    }
}

// Made by LibreOffice from the CSV of examples/tran01 (tests/sheets/data/README).
TEST(RecordSheet, AWorkbookThatLibreOfficeSavedReadsAsTheExample) {
    // The workbook is read as a spreadsheet program saved it, not as WriteXlsx writes it. Its one
    // sheet must yield every example record.
    const std::string bytes =
        ReadFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "tests" / "sheets" / "data" / "tran01-libreoffice.xlsx");
    TXlsxReader reader;
    ASSERT_FALSE(reader.Open(bytes));
    ASSERT_EQ(reader.SheetNames().size(), 1u);
    TSheetRows rows;
    ASSERT_FALSE(reader.ReadSheet(0, rows));
    const TSheetRecords result = ReadSheetRecords(TRecordType::Tran01, rows, TSheetChecks::Writable);
    ASSERT_FALSE(result.error);
    const TSheetRows example = ExampleRows(TRecordType::Tran01, "tran01");
    ASSERT_EQ(result.records.size(), example.size() - 1);
    const TRecordLayout& layout = Tran01Layout();
    for (std::size_t r = 0; r < result.records.size(); ++r) {
        std::vector<std::string> cp950;
        for (const auto& cell : example[r + 1]) {
            cp950.push_back(Utf8ToCp950(cell));
        }
        std::vector<std::string_view> original(cp950.begin(), cp950.end());
        std::vector<std::string_view> readBack(result.records[r].begin(), result.records[r].end());
        EXPECT_EQ(layout.Format(readBack), layout.Format(original)) << "record " << r + 1;
    }
}

} // namespace
