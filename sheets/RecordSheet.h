#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/RecordLayout.h"
#include "media/RecordType.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "validation/RecordRows.h"

namespace norvalt {

// Why a spreadsheet row is not taken.
enum class TSheetFaultKind {
    NotCp950,      // a cell holds text that code page 950 cannot hold
    NotWritable,   // a cell the record's line would not carry so that it reads back (detail: why)
    RecordCheck,   // the page's record check failed (detail: its message)
};

// One refused cell or row of a sheet.
struct TSheetFault {
    std::size_t row = 0;    // the sheet's row, from 1
    std::size_t column = 0; // the sheet's column, from 1; 0 for the row as a whole
    std::string heading;    // CP950: the column's heading; empty for the row as a whole
    TSheetFaultKind kind = TSheetFaultKind::NotWritable;
    std::string detail; // CP950
};

// Which checks a row goes through before it is taken.
enum class TSheetChecks {
    Writable,          // only that its line is written so that it reads back
    WritableAndRecord, // that too, and the page's record check against the records before it
};

// A sheet's rows as records of a type.
struct TSheetRecords {
    // The sheet as a whole refused (no heading row, a missing column): why,
    // in CP950, at which row and column (from 1). No records then.
    std::optional<std::string> error;
    std::size_t errorRow = 0;
    std::size_t errorColumn = 0;
    // The headings of columns that are not the type's (CP950), ignored.
    std::vector<std::string> extraHeadings;
    // The rows taken, as CP950 cells in the grid's column order, and the
    // sheet row of each.
    std::vector<std::vector<std::string>> records;
    std::vector<std::size_t> recordRows;
    // The faults of the rows not taken, in sheet order.
    std::vector<TSheetFault> faults;
    std::size_t refusedRows = 0;
    std::size_t blankRows = 0;
    bool cancelled = false;
};

// Reads a sheet's rows one after another as records of `type`: the first
// row that is not blank holds the headings, by which the columns are found in
// any order; blank rows are skipped, thousands separators are taken out of
// amount cells ("1,234,567.89"), a date in a date field ("2021-09-23", as a
// workbook's date cell reads, or "2021/9/23") becomes the field's "1100923",
// and each row goes through the checks.
// `before` holds the records that taken rows follow (the grid's, for the
// record check), or is null. Rows are handed in as they are read, so that a
// large file is never held whole.
class TSheetRecordReader {
public:
    enum class TRow { Blank, Headings, Taken, Refused, SheetRefused };
    enum class TKeep { Nothing, Records };

    TSheetRecordReader(TRecordType type, TSheetChecks checks, TKeep keep, const IRecordRows* before = nullptr);
    ~TSheetRecordReader();
    TSheetRecordReader(const TSheetRecordReader&) = delete;
    TSheetRecordReader& operator=(const TSheetRecordReader&) = delete;

    // The next row (UTF-8 cells; sheetRow from 1). After Taken, Record()
    // holds its cells; after Refused, the result's faults end with its own;
    // after SheetRefused (a missing column) the result's error tells why and
    // every later row is refused with the sheet.
    TRow Next(const std::vector<std::string>& row, std::size_t sheetRow);
    // The last row taken: CP950 cells in the grid's column order.
    const std::vector<std::string>& Record() const { return cells_; }
    std::span<const std::string_view> RecordViews() const { return views_; }
    // What has been read so far; with TKeep::Records it holds the records
    // taken. Call Finish once the rows are done: a sheet without a heading
    // row is refused then.
    TSheetRecords& Result() { return result_; }
    void Finish();

private:
    struct TRecordCheck;
    TRecordType type_;
    TSheetChecks checks_;
    TKeep keep_;
    const IRecordRows* before_;
    bool headed_ = false;
    std::vector<std::string> headings_;
    std::vector<std::size_t> sheetColumn_; // the sheet column of each grid column
    std::vector<bool> amount_;
    std::vector<bool> date_; // a date field: a spreadsheet's date becomes its yyymmdd
    std::vector<std::string> cells_;
    std::vector<std::string_view> views_;
    std::vector<TFieldFault> fieldFaults_;
    TSheetRecords result_;
    std::unique_ptr<TRecordCheck> recordCheck_; // with TSheetChecks::WritableAndRecord
};

// A whole sheet's rows read as records, kept in the result. keepGoing, asked
// before every row with the share of rows done, stops the reading when it
// returns false (the result is then only marked cancelled).
TSheetRecords ReadSheetRecords(TRecordType type, const TSheetRows& rows, TSheetChecks checks,
                               const IRecordRows* before = nullptr,
                               const std::function<bool(double)>& keepGoing = {});

// The workbook columns of a type's records: its headings (UTF-8), amounts,
// counts and rates as numbers with their decimals, every other column as text.
std::vector<TSheetColumn> SheetColumns(TRecordType type);

// A fault as one line: "第 N 列「HEADING」：REASON" (CP950).
std::string SheetFaultLine(const TSheetFault& fault);

} // namespace norvalt
