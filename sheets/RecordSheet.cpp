#include "sheets/RecordSheet.h"

#include <algorithm>
#include <span>

#include "media/RecordLayout.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "validation/RecordSweep.h"

namespace norvalt {

using namespace literals;

namespace {

bool IsBlankRow(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& cell) {
        return cell.find_first_not_of(" \t") == std::string::npos;
    });
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An amount as a spreadsheet shows it, "-1,234,567.89", without its
// thousands separators; any other text as it stands. Only separators in
// their places (groups of three digits before the point) are taken out, so
// that "1,2" stays a text that is not a number.
std::string WithoutThousandsSeparators(std::string_view cell) {
    if (cell.find(',') == std::string_view::npos) {
        return std::string(cell);
    }
    const std::string_view trimmed = TrimBlanks(cell);
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '-' || trimmed[i] == '+')) {
        ++i;
    }
    const std::size_t point = std::min(trimmed.find('.'), trimmed.size());
    const std::string_view whole = trimmed.substr(i, point - i);
    // Groups: 1 to 3 digits, then ",ddd" groups.
    const std::size_t firstComma = whole.find(',');
    if (firstComma == 0 || firstComma > 3) {
        return std::string(cell);
    }
    for (std::size_t k = 0; k < whole.size(); ++k) {
        const bool comma = k >= firstComma && (k - firstComma) % 4 == 0;
        if (comma ? whole[k] != ',' : (whole[k] < '0' || whole[k] > '9')) {
            return std::string(cell);
        }
    }
    if ((whole.size() - firstComma) % 4 != 0) {
        return std::string(cell);
    }
    std::string out(trimmed.substr(0, i));
    for (const char c : whole) {
        if (c != ',') {
            out += c;
        }
    }
    out += trimmed.substr(point);
    return out;
}

bool IsAmountField(const TLayoutField& field) {
    return field.conversion == TFieldConversion::Decimal || field.conversion == TFieldConversion::Whole;
}

// The records a taken row follows: the ones given, then the rows taken so far.
class TJoinedRows final : public IRecordRows {
public:
    TJoinedRows(const IRecordRows* before, const std::vector<std::vector<std::string>>& taken)
        : before_(before), beforeCount_(before ? before->RowCount() - 1 : 0), taken_(taken) {}
    int RowCount() const override { return beforeCount_ + static_cast<int>(taken_.size()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (row >= 1 && row <= beforeCount_) {
            return before_->Cell(col, row);
        }
        const auto t = static_cast<std::size_t>(row - beforeCount_ - 1);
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

const std::string& UnwritableReason(TCellFault fault) {
    switch (fault) {
    case TCellFault::NotANumber:
        return u8"不是數字"_b5;
    case TCellFault::LineBreak:
        return u8"含有換行或 NUL 字元，會拆斷該筆資料"_b5;
    case TCellFault::SplitCharacter:
        return u8"文字比欄位長，截斷會切開一個中文字"_b5;
    case TCellFault::FieldNotANumber:
        return u8"數字寫入欄位後讀回不是數字"_b5;
    }
    return u8"無法寫入"_b5;
}

} // namespace

std::vector<TSheetColumn> SheetColumns(TRecordType type) {
    std::vector<TSheetColumn> columns;
    const TRecordLayout& layout = *LayoutOf(type);
    columns.resize(layout.Columns());
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column < 0) {
            continue;
        }
        TSheetColumn& c = columns[static_cast<std::size_t>(f.column)];
        c.heading = Cp950ToUtf8(f.heading);
        if (f.conversion == TFieldConversion::Decimal || f.conversion == TFieldConversion::Rate ||
            f.conversion == TFieldConversion::Whole) {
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

TSheetRecords ReadSheetRecords(TRecordType type, const TSheetRows& rows, TSheetChecks checks,
                               const IRecordRows* before, const std::function<bool(double)>& keepGoing) {
    TSheetRecords result;
    const TRecordLayout& layout = *LayoutOf(type);
    const std::vector<std::string> headings = layout.Headings(); // CP950, by grid column
    // The heading row: the first that is not blank.
    std::size_t headingRow = 0;
    while (headingRow < rows.size() && IsBlankRow(rows[headingRow])) {
        ++headingRow;
    }
    if (headingRow == rows.size()) {
        result.error = u8"試算表沒有標題列"_b5;
        result.errorRow = 1;
        result.errorColumn = 1;
        return result;
    }
    // The sheet column of each grid column.
    const std::vector<std::string>& head = rows[headingRow];
    std::vector<std::size_t> sheetColumn(headings.size(), SIZE_MAX);
    for (std::size_t c = 0; c < head.size(); ++c) {
        const std::string_view text = TrimBlanks(head[c]);
        if (text.empty()) {
            continue;
        }
        const std::string cp950 = TryUtf8ToCp950(text).value_or(std::string());
        const auto it = std::find(headings.begin(), headings.end(), cp950);
        const auto g = static_cast<std::size_t>(it - headings.begin());
        if (it == headings.end() || sheetColumn[g] != SIZE_MAX) {
            result.extraHeadings.push_back(cp950.empty() ? Utf8ToCp950(text) : cp950);
            continue;
        }
        sheetColumn[g] = c;
    }
    for (std::size_t g = 0; g < headings.size(); ++g) {
        if (sheetColumn[g] == SIZE_MAX) {
            result.error = u8"試算表沒有「"_b5 + headings[g] + u8"」欄"_b5;
            result.errorRow = headingRow + 1;
            result.errorColumn = head.size() + 1;
            return result;
        }
    }
    std::vector<bool> amount(headings.size(), false);
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column >= 0) {
            amount[static_cast<std::size_t>(f.column)] = IsAmountField(f);
        }
    }

    const TJoinedRows joined(before, result.records);
    TRecordSweep sweep(type, joined);
    std::vector<std::string> cells(headings.size());
    std::vector<std::string_view> views(headings.size());
    if (checks == TSheetChecks::WritableAndRecord) {
        // The records given come before every row of the sheet.
        for (int r = 1; r <= joined.BeforeCount(); ++r) {
            for (std::size_t g = 0; g < views.size(); ++g) {
                views[g] = joined.Cell(static_cast<int>(g), r);
            }
            sweep.Pass(views);
        }
    }
    std::string line;
    for (std::size_t r = headingRow + 1; r < rows.size(); ++r) {
        if (keepGoing && (r & 0x3FF) == 0 &&
            !keepGoing(static_cast<double>(r) / static_cast<double>(rows.size()))) {
            result.cancelled = true;
            result.records.clear();
            result.recordRows.clear();
            return result;
        }
        const std::vector<std::string>& row = rows[r];
        if (IsBlankRow(row)) {
            ++result.blankRows;
            continue;
        }
        const std::size_t sheetRow = r + 1;
        const std::size_t faultsBefore = result.faults.size();
        auto refuse = [&](std::size_t g, TSheetFaultKind kind, std::string detail) {
            TSheetFault fault;
            fault.row = sheetRow;
            if (g != SIZE_MAX) {
                fault.column = sheetColumn[g] + 1;
                fault.heading = headings[g];
            }
            fault.kind = kind;
            fault.detail = std::move(detail);
            result.faults.push_back(std::move(fault));
        };
        for (std::size_t g = 0; g < headings.size(); ++g) {
            const std::size_t c = sheetColumn[g];
            const std::string_view text = c < row.size() ? std::string_view(row[c]) : std::string_view();
            auto cp950 = TryUtf8ToCp950(amount[g] ? WithoutThousandsSeparators(text) : std::string(text));
            if (!cp950) {
                refuse(g, TSheetFaultKind::NotCp950, u8"有 Big5 (code page 950) 沒有的字"_b5);
                continue;
            }
            cells[g] = std::move(*cp950);
            views[g] = cells[g];
        }
        if (result.faults.size() == faultsBefore) {
            try {
                layout.Check(views);
                if (const auto bad = layout.FindUnwritableCell(views, true)) {
                    refuse(bad->column, TSheetFaultKind::NotWritable, UnwritableReason(bad->fault));
                }
            } catch (const ECellConvertError& e) {
                refuse(e.Column(), TSheetFaultKind::NotWritable, e.Message());
            }
        }
        if (result.faults.size() == faultsBefore && checks == TSheetChecks::WritableAndRecord) {
            sweep.Check(views, [&](std::string_view message) {
                refuse(SIZE_MAX, TSheetFaultKind::RecordCheck, std::string(message));
            });
        }
        if (result.faults.size() != faultsBefore) {
            ++result.refusedRows;
            continue;
        }
        result.records.push_back(cells);
        result.recordRows.push_back(sheetRow);
        if (checks == TSheetChecks::WritableAndRecord) {
            sweep.Pass(views);
        }
    }
    return result;
}

} // namespace norvalt
