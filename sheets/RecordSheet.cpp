/*
 * Turns spreadsheet rows into records of a record type's layout: the sheet's text is UTF-8 and the
 * records' cells are code page 950. TSheetRecordReader takes rows one at a time through Next. The
 * first non-blank row must name every heading of the layout. Each later row is converted cell by
 * cell, with dates turned into era dates and amounts stripped of thousands separators. It is then
 * checked against what the layout can write and, when asked, by a record sweep that has seen the
 * given records and every row taken before it. Finish must follow the last row, and
 * ReadSheetRecords drives the reader over a whole sheet with a progress callback that can cancel.
 */
#include "sheets/RecordSheet.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "validation/CommonChecks.h"
#include "validation/RecordSweep.h"

namespace norvalt {

using namespace literals;

namespace {

bool IsBlankRow(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& cell) {
        // A row is blank when each of its cells holds only spaces and tabs; a row with no cells
        // counts as blank too.
        return cell.find_first_not_of(" \t") == std::string::npos;
    });
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // "  12 " gives "12".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An amount as a spreadsheet shows it, "-1,234,567.89", without its
// thousands separators; any other text as it stands. Only separators in
// their places (groups of three digits before the point) are taken out, so
// that "1,2" stays a text that is not a number.
std::string WithoutThousandsSeparators(std::string_view cell) {
    // Without a comma there is nothing to take out, so the cell is kept as it is, blanks included.
    if (cell.find(',') == std::string_view::npos) {
        return std::string(cell);
    }
    const std::string_view trimmed = TrimBlanks(cell);
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '-' || trimmed[i] == '+')) {
        ++i;
    }
    // whole is the part between the sign and the point, or the end of the text when there is no
    // point.
    const std::size_t point = std::min(trimmed.find('.'), trimmed.size());
    const std::string_view whole = trimmed.substr(i, point - i);
    // Groups: 1 to 3 digits, then ",ddd" groups.
    const std::size_t firstComma = whole.find(',');
    // For "-1,234,567.89", whole is "1,234,567" and firstComma is 1. A comma at 0, or after four
    // or more digits, cannot start a grouping.
    if (firstComma == 0 || firstComma > 3) {
        return std::string(cell);
    }
    for (std::size_t k = 0; k < whole.size(); ++k) {
        // Positions firstComma, firstComma + 4 and so on must be commas, and every other byte a
        // digit; with firstComma 1 those positions are k = 1 and k = 5.
        const bool comma = k >= firstComma && (k - firstComma) % 4 == 0;
        if (comma ? whole[k] != ',' : (whole[k] < '0' || whole[k] > '9')) {
            return std::string(cell);
        }
    }
    // The last group must be three digits: "1,234" gives 5 - 1 = 4, but "1,2" gives 3 - 1 = 2, so
    // it stays as it stands.
    if ((whole.size() - firstComma) % 4 != 0) {
        return std::string(cell);
    }
    // The sign, the digits, then the point and decimals as they were: "-1,234,567.89" becomes
    // "-1234567.89", without the surrounding blanks.
    std::string out(trimmed.substr(0, i));
    for (const char c : whole) {
        if (c != ',') {
            out += c;
        }
    }
    out += trimmed.substr(point);
    return out;
}

// A date as a spreadsheet gives it, "2021-09-23" (a workbook's date cell) or
// "2021/9/23" (a CSV that a spreadsheet saved), as a date field holds it: the
// year of the Republic of China era, month and day, "1100923". Nothing for
// any other text, which stays as it stands for the checks to judge.
std::optional<std::string> RocDateOf(std::string_view cell) {
    const std::string_view text = TrimBlanks(cell);
    std::size_t i = 0;
    auto number = [&](std::size_t least, std::size_t most) -> int {
        const std::size_t from = i;
        int value = 0;
        // Reads at most `most` digits and returns -1 when fewer than `least` were read.
        while (i < text.size() && i - from < most && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i++] - '0');
        }
        return i - from >= least ? value : -1;
    };
    const int year = number(4, 4);
    // The second separator must match the first, so "2021-9/23" is refused.
    if (year < 0 || i >= text.size() || (text[i] != '-' && text[i] != '/')) {
        return std::nullopt;
    }
    const char separator = text[i++];
    const int month = number(1, 2);
    if (month < 0 || i >= text.size() || text[i++] != separator) {
        return std::nullopt;
    }
    const int day = number(1, 2);
    // The trimmed text must be used up exactly. Years up to 1911 are refused, so the era year is
    // at least 1.
    if (day < 0 || i != text.size() || year <= 1911 || !IsRealDate(year, month, day)) {
        return std::nullopt;
    }
    char out[16];
    // "2021/9/23" gives 2021 - 1911 = 110 and so "1100923". "2010-1-1" gives era year 99, padded
    // to "0990101".
    const int n = std::snprintf(out, sizeof out, "%03d%02d%02d", year - 1911, month, day);
    return std::string(out, static_cast<std::size_t>(n));
}

bool IsAmountField(const TLayoutField& field) {
    return field.conversion == TFieldConversion::Decimal || field.conversion == TFieldConversion::Whole;
}

// The records a taken row follows: the ones given, then the rows taken so far.
class TJoinedRows final : public IRecordRows {
public:
    // Row 0 of the given rows is left out of their count, and RowCount adds that one row back.
    // Rows 1 to beforeCount come from before, and later rows come from taken, which the reader
    // grows as it takes rows.
    TJoinedRows(const IRecordRows* before, const std::vector<std::vector<std::string>>& taken)
        : before_(before), beforeCount_(before ? before->RowCount() - 1 : 0), taken_(taken) {}
    int RowCount() const override { return beforeCount_ + static_cast<int>(taken_.size()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (row >= 1 && row <= beforeCount_) {
            return before_->Cell(col, row);
        }
        const auto t = static_cast<std::size_t>(row - beforeCount_ - 1);
        // Row 0, rows past the taken ones and columns past a short taken row all give an empty
        // cell.
        if (row <= beforeCount_ || t >= taken_.size() || static_cast<std::size_t>(col) >= taken_[t].size()) {
            return {};
        }
        return taken_[t][static_cast<std::size_t>(col)];
    }
    int BeforeCount() const { return beforeCount_; }

private:
    const IRecordRows* before_;
    int beforeCount_;
    const std::vector<std::vector<std::string>>& taken_;
};

// A text that code page 950 cannot hold whole, its other characters as "?".
std::string Cp950OrMarks(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t n = 1;
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the sequence, cut at the end of the text. Each
        // character that code page 950 lacks becomes one "?".
        n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        n = std::min(n, utf8.size() - i);
        out += TryUtf8ToCp950(utf8.substr(i, n)).value_or("?");
        i += n;
    }
    return out;
}

} // namespace

std::vector<TSheetColumn> SheetColumns(TRecordType type) {
    std::vector<TSheetColumn> columns;
    const TRecordLayout& layout = *LayoutOf(type);
    columns.resize(layout.Columns());
    for (const TLayoutField& f : layout.Fields()) {
        // Fields with a negative column have no sheet column and leave the column list untouched.
        if (f.column < 0) {
            continue;
        }
        TSheetColumn& c = columns[static_cast<std::size_t>(f.column)];
        c.heading = Cp950ToUtf8(f.heading);
        if (f.conversion == TFieldConversion::Decimal || f.conversion == TFieldConversion::Rate ||
            f.conversion == TFieldConversion::Whole) {
            // Decimal, Rate and Whole fields become number columns with the field's decimals; the
            // other columns keep their default kind.
            c.kind = TSheetColumnKind::Number;
            c.decimals = f.decimals;
        }
    }
    return columns;
}

std::string SheetFaultLine(const TSheetFault& fault) {
    std::string line = u8"第 "_b5 + std::to_string(fault.row) + u8" 列"_b5;
    if (!fault.heading.empty()) {
        line += u8"「"_b5 + fault.heading + u8"」"_b5;
    }
    line += u8"："_b5;
    line += fault.detail;
    return line;
}

// The record check's sweep over the records given and the rows taken.
struct TSheetRecordReader::TRecordCheck {
    TRecordCheck(TRecordType type, const IRecordRows* before, const std::vector<std::vector<std::string>>& taken)
        : joined(before, taken), sweep(type, joined) {}
    TJoinedRows joined;
    TRecordSweep sweep;
};

TSheetRecordReader::TSheetRecordReader(TRecordType type, TSheetChecks checks, TKeep keep,
                                       const IRecordRows* before)
    : type_(type), checks_(checks), keep_(checks == TSheetChecks::WritableAndRecord ? TKeep::Records : keep),
      before_(before) {
    const TRecordLayout& layout = *LayoutOf(type_);
    headings_ = layout.Headings();
    // SIZE_MAX marks a heading that no sheet column has named yet.
    sheetColumn_.assign(headings_.size(), SIZE_MAX);
    amount_.assign(headings_.size(), false);
    date_.assign(headings_.size(), false);
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column >= 0) {
            amount_[static_cast<std::size_t>(f.column)] = IsAmountField(f);
            date_[static_cast<std::size_t>(f.column)] = f.rocDate;
        }
    }
    cells_.resize(headings_.size());
    views_.resize(headings_.size());
    if (checks_ == TSheetChecks::WritableAndRecord) {
        // The check reads result_.records by reference through TJoinedRows, so rows taken later
        // join it without being copied.
        recordCheck_ = std::make_unique<TRecordCheck>(type_, before_, result_.records);
        // The records given come before every row of the sheet.
        std::vector<std::string_view> cells(headings_.size());
        // Passes the given records into the sweep first, in order, so that each sheet row is
        // checked against them.
        for (int r = 1; r <= recordCheck_->joined.BeforeCount(); ++r) {
            for (std::size_t g = 0; g < cells.size(); ++g) {
                cells[g] = recordCheck_->joined.Cell(static_cast<int>(g), r);
            }
            recordCheck_->sweep.Pass(cells);
        }
    }
}

TSheetRecordReader::~TSheetRecordReader() = default;

void TSheetRecordReader::Finish() {
    // A sheet with no non-blank row never got its headings, and the error points at its first
    // cell. An error found earlier is kept instead.
    if (!headed_ && !result_.error) {
        result_.error = u8"試算表沒有標題列"_b5;
        result_.errorRow = 1;
        result_.errorColumn = 1;
    }
}

TSheetRecordReader::TRow TSheetRecordReader::Next(const std::vector<std::string>& row, std::size_t sheetRow) {
    if (result_.error) {
        return TRow::SheetRefused;
    }
    if (IsBlankRow(row)) {
        // Blank rows before the heading row are not counted.
        if (headed_) {
            ++result_.blankRows;
        }
        return TRow::Blank;
    }
    if (!headed_) {
        headed_ = true;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string_view text = TrimBlanks(row[c]);
            if (text.empty()) {
                continue;
            }
            // A heading that code page 950 cannot hold becomes empty and matches nothing; it is
            // listed with "?" marks.
            const std::string cp950 = TryUtf8ToCp950(text).value_or(std::string());
            const auto it = std::find(headings_.begin(), headings_.end(), cp950);
            const auto g = static_cast<std::size_t>(it - headings_.begin());
            // An unknown heading and a second column under a known heading are both listed as
            // extra, so the first column that names a heading wins.
            if (it == headings_.end() || sheetColumn_[g] != SIZE_MAX) {
                result_.extraHeadings.push_back(cp950.empty() ? Cp950OrMarks(text) : cp950);
                continue;
            }
            sheetColumn_[g] = c;
        }
        // Every heading of the layout must be present. The first one missing refuses the whole
        // sheet, and every later call returns SheetRefused.
        for (std::size_t g = 0; g < headings_.size(); ++g) {
            if (sheetColumn_[g] == SIZE_MAX) {
                result_.error = u8"試算表沒有「"_b5 + headings_[g] + u8"」欄"_b5;
                result_.errorRow = sheetRow;
                result_.errorColumn = 1;
                return TRow::SheetRefused;
            }
        }
        return TRow::Headings;
    }
    const std::size_t faultsBefore = result_.faults.size();
    auto refuse = [&](std::size_t g, TSheetFaultKind kind, std::string detail) {
        TSheetFault fault;
        fault.row = sheetRow;
        if (g < headings_.size()) {
            fault.column = sheetColumn_[g] + 1;
            fault.heading = headings_[g];
        }
        fault.kind = kind;
        fault.detail = std::move(detail);
        result_.faults.push_back(std::move(fault));
    };
    for (std::size_t g = 0; g < headings_.size(); ++g) {
        const std::size_t c = sheetColumn_[g];
        // A row shorter than the heading row gives empty cells for the columns it lacks.
        const std::string_view text = c < row.size() ? std::string_view(row[c]) : std::string_view();
        // A date cell that reads as a date becomes its era date. One that does not goes on as
        // text, for the checks to judge.
        std::optional<std::string> cp950 = date_[g] ? RocDateOf(text) : std::nullopt;
        if (!cp950) {
            cp950 = TryUtf8ToCp950(amount_[g] ? WithoutThousandsSeparators(text) : std::string(text));
        }
        // A cell that fails conversion leaves cells_[g] as the previous row had it, but the row is
        // refused in any case.
        if (!cp950) {
            refuse(g, TSheetFaultKind::NotCp950, u8"有 Big5 (code page 950) 沒有的字"_b5);
            continue;
        }
        cells_[g] = std::move(*cp950);
        views_[g] = cells_[g];
    }
    const TRecordLayout& layout = *LayoutOf(type_);
    // The layout's field check runs only when every cell converted, because otherwise views_ would
    // still hold cells of an earlier row.
    if (result_.faults.size() == faultsBefore) {
        // The one rule of what is written reads back, as the export applies it.
        fieldFaults_.clear();
        layout.FindFieldFaults(views_, fieldFaults_);
        for (const TFieldFault& f : fieldFaults_) {
            // The export's own words for it, after the heading the fault
            // line puts in front: "表格中是「…」，檔案會寫成「…」".
            const std::string text = messages::FieldFaultText(headings_[f.column], views_[f.column], f);
            // The heading prefix is cut from the message because the fault line puts the heading
            // in front of it.
            const std::size_t prefix = (u8"「"_b5 + headings_[f.column] + u8"」："_b5).size();
            refuse(f.column, TSheetFaultKind::NotWritable, text.substr(std::min(prefix, text.size())));
        }
    }
    // The record sweep runs only on a row without cell faults. Its faults carry no column or
    // heading, since SIZE_MAX is past every heading.
    if (result_.faults.size() == faultsBefore && recordCheck_) {
        recordCheck_->sweep.Check(views_, [&](std::string_view message) {
            refuse(SIZE_MAX, TSheetFaultKind::RecordCheck, std::string(message));
        });
    }
    // Any fault added for this row refuses it; faultsBefore keeps the faults of earlier rows out
    // of the count.
    if (result_.faults.size() != faultsBefore) {
        ++result_.refusedRows;
        return TRow::Refused;
    }
    if (keep_ == TKeep::Records) {
        result_.records.push_back(cells_);
        result_.recordRows.push_back(sheetRow);
        // The views stay on the cells of the record kept.
        for (std::size_t g = 0; g < views_.size(); ++g) {
            // The views passed to the sweep are pointed at the kept copy rather than at cells_,
            // which the next row overwrites.
            views_[g] = result_.records.back()[g];
        }
    }
    if (recordCheck_) {
        // Only taken rows join the sweep, so a refused row is never one that later rows are
        // checked against.
        recordCheck_->sweep.Pass(views_);
    }
    return TRow::Taken;
}

TSheetRecords ReadSheetRecords(TRecordType type, const TSheetRows& rows, TSheetChecks checks,
                               const IRecordRows* before, const std::function<bool(double)>& keepGoing) {
    TSheetRecordReader reader(type, checks, TSheetRecordReader::TKeep::Records, before);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Progress is the share of rows done before this one, from 0 up to but not including 1. A
        // false answer returns an empty result marked cancelled.
        if (keepGoing &&
            !keepGoing(static_cast<double>(r) / static_cast<double>(rows.size()))) {
            TSheetRecords cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
        // Sheet rows are counted from 1, as the faults report them.
        if (reader.Next(rows[r], r + 1) == TSheetRecordReader::TRow::SheetRefused) {
            break;
        }
    }
    reader.Finish();
    // After a sheet error no records are returned, not even those taken before it.
    if (reader.Result().error) {
        reader.Result().records.clear();
        reader.Result().recordRows.clear();
    }
    return std::move(reader.Result());
}

} // namespace norvalt
