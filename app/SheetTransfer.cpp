// 匯入試算表 and 匯出試算表: the window's side of records from and to
// spreadsheets. Reading, checking and writing the files is the sheets layer's.
#include <algorithm>

#include "app/FileMessages.h"
#include "app/Form1.h"
#include "entry/GridRows.h"
#include "media/MediaFile.h"
#include "media/RecordType.h"
#include "sheets/Csv.h"
#include "sheets/RecordSheet.h"
#include "sheets/SheetFile.h"
#include "sheets/XlsxWriter.h"
#include "text/Cp950.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/BusyCursor.h"
#include "toolkit/Dialogs.h"
#include "toolkit/LongAction.h"

namespace norvalt {

using namespace literals;

namespace {

// The grid's records, rows 1 to `records`, as the checks read them.
class TGridRecords final : public IRecordRows {
public:
    TGridRecords(const TStringGrid& grid, int records) : grid_(grid), records_(records) {}
    int RowCount() const override { return records_ + 1; }
    std::string_view Cell(int col, int row) const override {
        return row >= 1 && row <= records_ ? grid_.CellView(col, row) : std::string_view();
    }

private:
    const TStringGrid& grid_;
    int records_;
};

// A message from the sheets layer (UTF-8) as the window shows it.
std::string Shown(const std::string& utf8) {
    return TryUtf8ToCp950(utf8).value_or(utf8);
}

// The most refused rows the box lists; the copy holds them all.
constexpr std::size_t kBoxLines = 10;

// The result of reading a sheet, before anything changes: how many rows are
// ready, and every refused row with its row, heading and reason.
std::string ImportSummary(const TSheetRecords& result) {
    std::string text = u8"可以加入 "_b5 + std::to_string(result.records.size()) + u8" 筆資料"_b5;
    if (result.refusedRows > 0) {
        text += u8"；有 "_b5 + std::to_string(result.refusedRows) + u8" 列不能匯入"_b5;
    }
    if (result.blankRows > 0) {
        text += u8"；略過 "_b5 + std::to_string(result.blankRows) + u8" 列空白列"_b5;
    }
    text += u8"。"_b5;
    if (!result.extraHeadings.empty()) {
        text += u8"\r\n沒有用到的欄："_b5;
        for (std::size_t i = 0; i < result.extraHeadings.size(); ++i) {
            text += (i > 0 ? u8"、"_b5 : std::string()) + u8"「"_b5 + result.extraHeadings[i] + u8"」"_b5;
        }
    }
    return text;
}

std::string ImportBoxText(const TSheetRecords& result) {
    std::string text = ImportSummary(result);
    for (std::size_t i = 0; i < result.faults.size() && i < kBoxLines; ++i) {
        text += "\r\n" + SheetFaultLine(result.faults[i]);
    }
    if (result.faults.size() > kBoxLines) {
        text += u8"\r\n……還有 "_b5 + std::to_string(result.faults.size() - kBoxLines) + u8" 項"_b5;
    }
    return text;
}

std::string ImportListText(const TSheetRecords& result) {
    std::string text = ImportSummary(result) + "\r\n";
    for (const TSheetFault& fault : result.faults) {
        text += SheetFaultLine(fault) + "\r\n";
    }
    return text;
}

// Which sheet of a workbook of several to read: asked in one list of their
// names, with the one named after the page's record type (as the export
// names its sheet) chosen first. Nothing when the clerk cancels.
std::optional<int> ChooseSheet(const std::vector<std::string>& names, TRecordType type) {
    const auto own = std::find_if(names.begin(), names.end(),
                                  [&](const std::string& name) { return RecordTypeFromName(name) == type; });
    std::vector<std::string> shown;
    for (const std::string& name : names) {
        shown.push_back(Shown(name));
    }
    return Application().Dialogs().ChooseItem(
        u8"這個活頁簿有 "_b5 + std::to_string(names.size()) + u8" 個工作表，要匯入哪一個？"_b5,
        u8"匯入試算表"_b5, shown, own != names.end() ? static_cast<int>(own - names.begin()) : 0);
}

} // namespace

void TForm1::ImportSheet(const std::optional<std::filesystem::path>& given) {
    IDialogs& dialogs = Application().Dialogs();
    if (RefusedWhileTran11RecordTyped()) {
        return;
    }
    history_.Finish();
    const TRecordType type = ActiveRecordType();
    const auto file = given ? given : dialogs.OpenFile();
    if (!file) {
        return;
    }
    const TSheetFileKind kind = SheetFileKindOf(*file);
    if (kind == TSheetFileKind::Other) {
        dialogs.ShowMessage(u8"匯入試算表只讀 .xlsx、.csv 或 .txt（以 Tab 分隔）檔。"_b5);
        return;
    }
    std::optional<TBusyCursor> busy(std::in_place);
    TReadResult read = ReadWholeFile(*file);
    if (read.failure) {
        busy.reset();
        dialogs.ShowError(ReadFailureText(*file, *read.failure));
        return;
    }
    lastFolder_ = file->parent_path();
    TSheetRows rows;
    std::optional<std::string> error;
    bool cancelled = false;
    if (kind == TSheetFileKind::Xlsx) {
        TXlsxReader reader;
        error = reader.Open(std::move(read.bytes));
        std::size_t sheet = 0;
        if (!error && reader.SheetNames().size() > 1) {
            busy.reset();
            const auto chosen = ChooseSheet(reader.SheetNames(), type);
            if (!chosen) {
                return;
            }
            sheet = static_cast<std::size_t>(*chosen);
            busy.emplace();
        }
        if (!error) {
            TLongAction action(u8"正在讀取試算表…"_b5, 1000);
            error = reader.ReadSheet(sheet, rows, [&](double share) {
                return action.Step(static_cast<std::int64_t>(share * 1000));
            });
            cancelled = action.Cancelled();
        }
    } else {
        error = ReadDelimitedRows(read.bytes, kind == TSheetFileKind::Tab ? '\t' : ',', rows);
    }
    if (cancelled) {
        return;
    }
    if (error) {
        busy.reset();
        dialogs.ShowMessage(u8"無法讀取試算表 "_b5 + PathText(*file) + u8"：\r\n"_b5 + Shown(*error));
        return;
    }
    // The rows are checked against the grid's records and each other, as
    // 全部檢查 checks records, before anything changes.
    const int first = std::max(TrailingEmptyFrom(), 1);
    const TGridRecords before(DataGrid, first - 1);
    TSheetRecords result;
    {
        TLongAction action(u8"正在檢查試算表…"_b5, static_cast<std::int64_t>(rows.size()));
        result = ReadSheetRecords(type, rows, TSheetChecks::WritableAndRecord, &before, [&](double share) {
            return action.Step(static_cast<std::int64_t>(share * static_cast<double>(rows.size())));
        });
    }
    busy.reset();
    if (result.cancelled) {
        return;
    }
    if (result.error) {
        dialogs.ShowMessage(u8"第 "_b5 + std::to_string(result.errorRow) + u8" 列："_b5 + *result.error);
        return;
    }
    if (dialogs.ShowMessageOfferingCopy(ImportBoxText(result), u8"複製清單"_b5)) {
        Application().SetClipboardText(ImportListText(result));
    }
    if (result.records.empty()) {
        return;
    }
    const std::string question = u8"要把這 "_b5 + std::to_string(result.records.size()) +
                                 u8" 筆資料加在表格的資料之後嗎？"_b5;
    if (dialogs.MessageBox(question, u8"匯入試算表"_b5, TMsgButtons::OkCancel) != mrOk) {
        return;
    }
    // One step of the history: the rows from the first empty one at the end.
    const int count = static_cast<int>(result.records.size());
    busy.emplace();
    history_.BeginRows(first, count, first);
    std::vector<std::string_view> views;
    for (int i = 0; i < count; ++i) {
        const auto& record = result.records[static_cast<std::size_t>(i)];
        views.assign(record.begin(), record.end());
        WriteRecordRow(first + i, views);
    }
    // The grid ends with exactly one empty row after the records.
    DataGrid.SetRowCount(first + count + 1);
    history_.Finish();
    RecordsAltered();
    DataGrid.Invalidate();
}

void TForm1::ExportSheet() {
    IDialogs& dialogs = Application().Dialogs();
    const TRecordType type = ActiveRecordType();
    int records = 0;
    while (records + 1 < DataGrid.RowCount() && RowHoldsText(DataGrid, records + 1)) {
        ++records;
    }
    // The cells as UTF-8, one after another in one text, and where each
    // ends; a cell that is not code page 950 text cannot be written as what
    // the grid shows.
    const auto columns = static_cast<std::size_t>(DataGrid.ColCount());
    std::string utf8;
    std::vector<std::size_t> ends{0};
    ends.reserve(static_cast<std::size_t>(records) * columns + 1);
    for (int r = 1; r <= records; ++r) {
        for (int c = 0; c < DataGrid.ColCount(); ++c) {
            const std::size_t bad = AppendCp950AsUtf8(DataGrid.CellView(c, r), utf8);
            ends.push_back(utf8.size());
            if (bad != std::string_view::npos) {
                dialogs.ShowMessage(u8"第 "_b5 + std::to_string(r) + u8" 列「"_b5 + DataGrid.Cells(c, 0) +
                                    u8"」有 Big5 (code page 950) 讀不出的位元組，無法匯出。"_b5);
                return;
            }
        }
    }
    auto cell = [&](std::size_t r, std::size_t c) -> std::string_view {
        if (c >= columns) {
            return {};
        }
        const std::size_t i = r * columns + c;
        return std::string_view(utf8).substr(ends[i], ends[i + 1] - ends[i]);
    };
    const auto path = dialogs.SaveFile(SaveFolder(), FileNameOf(type) + ".xlsx");
    if (!path) {
        return;
    }
    std::optional<TBusyCursor> busy(std::in_place);
    std::string bytes;
    std::optional<std::string> error;
    if (SheetFileKindOf(*path) == TSheetFileKind::Csv) {
        // UTF-8 with a byte-order mark, as norvalt-media writes CSV.
        bytes = "\xEF\xBB\xBF";
        std::vector<std::string> headings;
        for (const TSheetColumn& c : SheetColumns(type)) {
            headings.push_back(c.heading);
        }
        bytes += CsvRecord(headings);
        std::vector<std::string> row(columns);
        for (std::size_t r = 0; r < static_cast<std::size_t>(records); ++r) {
            for (std::size_t c = 0; c < columns; ++c) {
                row[c] = cell(r, c);
            }
            bytes += CsvRecord(row);
        }
    } else {
        TLongAction action(u8"正在寫入試算表…"_b5, records);
        error = WriteXlsx(FileNameOf(type), SheetColumns(type), static_cast<std::size_t>(records), cell, bytes,
                          [&](double share) { return action.Step(static_cast<std::int64_t>(share * records)); });
        if (action.Cancelled()) {
            return;
        }
    }
    if (error) {
        busy.reset();
        dialogs.ShowMessage(u8"無法寫入試算表："_b5 + Shown(*error));
        return;
    }
    const auto failure = WriteBytesAtomically(*path, bytes);
    busy.reset();
    if (failure) {
        dialogs.ShowError(WriteFailureText(*path, *failure));
        return;
    }
    lastFolder_ = path->parent_path();
}

} // namespace norvalt
