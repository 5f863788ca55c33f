#include "app/Form1.h"

// The main window's imports and exports of media files: the 匯入/匯出
// buttons, the reading of a file into the grid with its messages, and the
// writing of the grid's records to a file.

#include <algorithm>
#include <climits>
#include <mutex>
#include <tuple>

#include "app/ExportRefusal.h"
#include "app/FileMessages.h"
#include "app/RoundTripReport.h"
#include "app/StatusBar.h"
#include "entry/GridRows.h"
#include "journal/ContentHash.h"
#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/ParallelLines.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RoundTrip.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "text/Strings.h"
#include "toolkit/Application.h"
#include "toolkit/BusyCursor.h"
#include "toolkit/Dialogs.h"
#include "toolkit/LongAction.h"

namespace norvalt {

using namespace literals;

// ---- import -------------------------------------------------------------------

void TForm1::LoadBtn_Tran01Click() {
    ImportFrame(0);
}
void TForm1::LoadBtn_Tran06Click() {
    ImportFrame(1);
}
void TForm1::btOpenT11Click() {
    ImportFrame(2);
}

void TForm1::ImportFrame(int buttonPage, const std::optional<std::filesystem::path>& given) {
    IDialogs& dialogs = Application().Dialogs();
    history_.Finish();
    // However the import ends (read, refused, cancelled after the grid was
    // emptied), the journal follows the grid.
    lastRead_.reset();
    importReplaced_ = false;
    struct JournalAfter {
        TForm1& form;
        ~JournalAfter() { form.JournalImport(); }
    } journalAfter{*this};
    // The records given up go into the history: an import is undone as one
    // step, also when the user then cancels the dialog or picks a wrong file.
    bool replaced = false;
    int givenUp = 0;
    if (GridHoldsRecords()) {
        if (dialogs.MessageBox(u8"畫面中仍有資料，請問是否要匯入檔案?(匯入後會清空資料)"_b5, u8"提示"_b5,
                               TMsgButtons::OkCancel) != mrOk) {
            return;
        }
        givenUp = TrailingEmptyFrom() - 1;
        history_.BeginReplace();
        replaced = true;
        importReplaced_ = true;
    }
    // When no file replaces the records given up, the status bar says how to
    // get them back.
    auto tellGivenUp = [&] {
        if (replaced) {
            StatusBar->ShowMessage(u8"畫面上的 "_b5 + std::to_string(givenUp) +
                                   u8" 筆資料已清空，沒有匯入檔案；按 Ctrl+Z 可以取回。"_b5);
        }
        ShowRecordState();
    };
    const auto file = given ? given : dialogs.OpenFile();
    if (!file) {
        tellGivenUp();
        return;
    }
    openedFile_ = *file;
    recordFile_.clear();
    lastFolder_ = file->parent_path();
    if (replaced) {
        DataGrid.SetRowCount(2);
        ClearFirstRow();
    } else {
        history_.BeginReplace();
        importReplaced_ = true;
    }
    struct Importing {
        TForm1& form;
        explicit Importing(TForm1& f) : form(f) { form.importing_ = true; }
        ~Importing() {
            form.importing_ = false;
            // The grid holds what the file held (or nothing, for a refused name).
            form.history_.MarkSaved();
            form.ShowRecordState();
            if (form.closeAfterImport_) {
                form.closeAfterImport_ = false;
                form.Close();
            }
        }
    } importing(*this);
    const auto type = RecordTypeFromFileName(*file);
    if (!type) {
        dialogs.ShowMessage(buttonPage == 1
                                ? u8"載入資料檔名有誤！請確認是否為Tran01/Tran06/Tran06e/Tran11\r\n"_b5
                                : u8"載入資料檔明有誤！請確認是否為Tran01/Tran06/Tran06e/Tran11\r\n"_b5);
        tellGivenUp();
        return;
    }
    if (PageOf(*type) != buttonPage) {
        PageControl1.SetActivePageIndex(PageOf(*type));
        PageControl1Change();
    }
    // The record type's loop.
    switch (*type) {
    case TRecordType::Tran06:
    case TRecordType::Tran06E:
        LoadTran06File(1);
        break;
    case TRecordType::Tran11:
        LoadTran11File(1);
        break;
    default:
        LoadRecordFile(*type, 1);
        break;
    }
}

void TForm1::LoadTran01File(int firstRow) {
    LoadRecordFile(TRecordType::Tran01, firstRow);
}

void TForm1::LoadTran06File(int firstRow) {
    // The radio buttons follow the file's name; they decide the name the
    // export proposes.
    const auto type = RecordTypeFromFileName(openedFile_).value_or(TRecordType::Tran06);
    if (type == TRecordType::Tran06E) {
        RadioButton4.SetChecked(true);
    } else if (type == TRecordType::Tran06) {
        RadioButton3.SetChecked(true);
    }
    LoadRecordFile(type, firstRow);
}

void TForm1::LoadTran11File(int firstRow) {
    if (LoadRecordFile(TRecordType::Tran11, firstRow)) {
        FTran11Mode = TTran11Mode::Idle;
    }
}

// Writes the loop's records into the grid and shows its messages: one box per
// line of the wrong length until the user stops them, then a count at the end.
class TForm1::GridSink final : public TRecordSink {
public:
    GridSink(TForm1& form, int firstRow) : form_(form), next_(firstRow) {}

    void WrongLength(std::size_t lineNumber, std::string_view line) override {
        if (!stopped_) {
            stopped_ = Application().Dialogs().ShowMessageOfferingStop(
                messages::WrongLineLength() + messages::ShownLine(line) + "\r\n" + u8"（檔案第 "_b5 +
                    std::to_string(lineNumber) + u8" 行）"_b5,
                u8"不再顯示本次匯入的這類訊息"_b5);
        }
    }
    void Refused(std::size_t, const std::string& message) override {
        Application().Dialogs().ShowMessage(message);
    }
    void Record(std::size_t, std::span<const std::string_view> cells) override {
        form_.WriteRecordRow(next_++, cells);
    }
    bool Stopped() const { return stopped_; }

private:
    TForm1& form_;
    int next_;
    bool stopped_ = false;
};

void TForm1::WriteRecordRow(int row, std::span<const std::string_view> cells) {
    if (row >= DataGrid.RowCount()) {
        // Grow in steps, so that a large file does not resize the grid per line.
        DataGrid.SetRowCount(std::max(row + 1, DataGrid.RowCount() * 2));
    }
    DataGrid.SetRowCells(row, cells);
}

bool TForm1::LoadRecordFile(TRecordType type, int firstRow) {
    IDialogs& dialogs = Application().Dialogs();
    if (!HasLayout(type)) {
        return false;
    }
    std::optional<TBusyCursor> busy(std::in_place);
    // The file's size bounds its records (each needs a whole line and a line
    // end), so the grid takes its rows and its text memory in one step.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(openedFile_, sizeError);
    const std::size_t lines = sizeError ? 0 : static_cast<std::size_t>(size / (LineLength(type) + 1) + 1);
    // The text memory: an eighth more than the file, and more again where the
    // type's cells are longer than its lines by more than Tran01's are
    // (Tran06's long labels).
    std::size_t bytes = sizeError ? 0 : static_cast<std::size_t>(size + size / 8);
    const std::size_t own = LayoutOf(type)->LongestCellBytes() * Tran01Layout().LineLength();
    const std::size_t tran01 = Tran01Layout().LongestCellBytes() * LayoutOf(type)->LineLength();
    if (own > tran01) {
        bytes = bytes / tran01 * own;
    }
    std::optional<TStringGrid::TCellReservation> reservation;
    if (lines > 1024 && lines < static_cast<std::size_t>(INT_MAX / 2)) {
        reservation.emplace(DataGrid.ReserveCells(lines + static_cast<std::size_t>(firstRow) + 1, bytes));
        DataGrid.SetRowCount(std::max(DataGrid.RowCount(), static_cast<int>(lines) + firstRow + 1));
    }
    // A file that cannot be read leaves the grid as the import frame left it.
    std::vector<std::string> frameRow(static_cast<std::size_t>(DataGrid.ColCount()));
    for (int c = 0; c < DataGrid.ColCount(); ++c) {
        frameRow[static_cast<std::size_t>(c)] = DataGrid.Cells(c, firstRow);
    }
    RecordsAltered();
    GridSink sink(*this, firstRow);
    std::optional<TFileFailure> readFailure;
    TRoundTrip roundTrip(*LayoutOf(type));
    const TLoadSummary summary =
        norvalt::LoadRecordFile(type, openedFile_, sink, readFailure, roundTripCheck_ ? &roundTrip : nullptr);
    reservation.reset();
    if (readFailure) {
        busy.reset();
        DataGrid.SetRowCount(firstRow + 1);
        for (int c = 0; c < DataGrid.ColCount(); ++c) {
            DataGrid.SetCells(c, firstRow, frameRow[static_cast<std::size_t>(c)]);
        }
        dialogs.ShowError(ReadFailureText(openedFile_, *readFailure));
        return false;
    }
    busy.reset();
    // The records taken stay visible, with one empty row after them, also when
    // a line ended the import with a conversion error.
    DataGrid.SetRowCount(summary.taken > 0 ? static_cast<int>(summary.taken) + firstRow + 1 : 2);
    if (summary.failure) {
        dialogs.ShowError(summary.failure->message + "\r\n" + u8"匯入停在檔案第 "_b5 +
                          std::to_string(summary.failure->lineNumber) + u8" 行；之前的 "_b5 +
                          std::to_string(summary.taken) + u8" 筆資料已載入。"_b5);
    }
    if (sink.Stopped()) {
        dialogs.ShowMessage(u8"本次匯入共略過 "_b5 + std::to_string(summary.skipped) +
                            u8" 行長度不符的資料。"_b5);
    }
    recordFile_ = openedFile_;
    std::string news = u8"已匯入 "_b5 + std::to_string(summary.taken) + u8" 筆資料"_b5;
    if (const std::size_t skipped = summary.skipped + summary.refused; skipped > 0) {
        news += u8"，略過 "_b5 + std::to_string(skipped) + u8" 行"_b5;
    }
    if (summary.failure) {
        news += u8"，停在檔案第 "_b5 + std::to_string(summary.failure->lineNumber) + u8" 行"_b5;
    }
    StatusBar->ShowMessage(news);
    if (summary.taken > 0) {
        // The journal names the file rather than copying it.
        journal::TFileReference file;
        file.path = journal::PathBytes(openedFile_);
        std::error_code ec;
        file.size = static_cast<std::uint64_t>(std::filesystem::file_size(openedFile_, ec));
        file.modified = static_cast<std::int64_t>(
            std::filesystem::last_write_time(openedFile_, ec).time_since_epoch().count());
        const auto hash = journal::HashFile(openedFile_);
        file.hash = hash.value_or(0);
        file.recordType = static_cast<int>(type);
        file.records = static_cast<std::int64_t>(summary.taken);
        if (hash && !ec) {
            lastRead_ = file;
        }
    }
    ShowRoundTripDifferences(roundTrip, type, openedFile_);
    return !summary.failure;
}

bool TForm1::ParseRecordLine(TRecordType type, std::string_view line, int row) {
    TParsedRow parsed;
    if (!LayoutOf(type)->Parse(line, parsed)) {
        Application().Dialogs().ShowMessage(messages::RateFormat());
        return false;
    }
    WriteRecordRow(row, parsed.Cells());
    return true;
}

bool TForm1::ParseTran01Line(std::string_view line, int row) {
    return ParseRecordLine(TRecordType::Tran01, line, row);
}

bool TForm1::ParseTran11Line(std::string_view line, int row) {
    return ParseRecordLine(TRecordType::Tran11, line, row);
}

bool TForm1::ParseTran06Line(std::string_view line, int row) {
    return ParseRecordLine(TRecordType::Tran06, line, row);
}

// ---- export -------------------------------------------------------------------

std::string TForm1::FormatTran01Line(int row) {
    std::string line;
    AppendRecordLine(TRecordType::Tran01, row, line);
    return line;
}

std::string TForm1::FormatTran06Line(int row) {
    std::string line;
    AppendRecordLine(TRecordType::Tran06, row, line);
    return line;
}

std::string TForm1::FormatTran11Line(int row) {
    std::string line;
    AppendRecordLine(TRecordType::Tran11, row, line);
    return line;
}

void TForm1::SaveBtn_Tran01Click() {
    ExportPage(0);
}
void TForm1::SaveBtn_Tran06Click() {
    ExportPage(1);
}
void TForm1::btSaveT11Click() {
    ExportPage(2);
}

std::optional<std::filesystem::path> TForm1::ExportPage(int page) {
    switch (page) {
    case 0:
        return ExportFrame(TRecordType::Tran01);
    case 1:
        return ExportFrame(RadioButton3.Checked() ? TRecordType::Tran06 : TRecordType::Tran06E);
    default: {
        auto written = ExportFrame(TRecordType::Tran11);
        // Saved or not, the panel is idle; a conversion error ends the export
        // before, with the panel as it was.
        FTran11Mode = TTran11Mode::Idle;
        return written;
    }
    }
}

std::optional<std::filesystem::path> TForm1::ExportFrame(TRecordType type) {
    // Every line is checked first, so that a cell that is not a number ends
    // the export here, before any dialog and with no file written. The lines
    // are made as the file is written, piece by piece, rather than held.
    std::optional<TBusyCursor> busy(std::in_place);
    int records = 0;
    while (records + 1 < DataGrid.RowCount() && !DataGrid.CellView(2, records + 1).empty()) {
        ++records;
    }
    // A field that would not come back as its cell (a text longer than its
    // field, a label not in its list, a number that does not fit its
    // picture) refuses the export too: the file goes to the exchange as the
    // dealer's declaration. The rows are only marked here, on every core;
    // their fields are listed afterwards.
    const TRecordLayout& layout = *LayoutOf(type);
    std::mutex faultyMutex;
    std::vector<int> faultyRows;
    CheckEveryRow(1, records + 1, [&](int row) {
        std::string_view views[32];
        const std::span<const std::string_view> cells(views, DataGrid.RowCellViews(row, views));
        CheckRecord(type, cells);
        if (!layout.FieldsComeBack(cells)) {
            const std::lock_guard lock(faultyMutex);
            faultyRows.push_back(row);
        }
    });
    if (!faultyRows.empty()) {
        std::sort(faultyRows.begin(), faultyRows.end());
        std::vector<std::string> lines;
        for (int row : faultyRows) {
            std::string_view views[32];
            AppendFieldFaultLines(layout, row,
                                  std::span<const std::string_view>(views, DataGrid.RowCellViews(row, views)), lines);
        }
        busy.reset();
        ShowExportRefusal(faultyRows.size(), lines);
        return std::nullopt;
    }
    busy.reset();
    if (!ConfirmRowsLeftOut(records + 1)) {
        return std::nullopt;
    }
    const auto path = Application().Dialogs().SaveFile(SaveFolder(), FileNameOf(type));
    if (!path || !ConfirmFileName(type, *path)) {
        return std::nullopt;
    }
    busy.emplace();
    TLinePieces pieces(1, records + 1, 8192, [&](int row, std::string& out) {
        AppendRecordLine(type, row, out);
        out += "\r\n";
    });
    const auto failure = WriteAtomically(*path, [&](std::string& buffer) { return pieces.Next(buffer); });
    busy.reset();
    if (failure) {
        Application().Dialogs().ShowError(WriteFailureText(*path, *failure));
        return std::nullopt;
    }
    history_.MarkSaved();
    journal_->Exported();
    lastFolder_ = path->parent_path();
    recordFile_ = *path;
    StatusBar->ShowMessage(u8"已匯出 "_b5 + std::to_string(records) + u8" 筆資料到 "_b5 + PathText(*path));
    ShowRecordState();
    return path;
}

std::filesystem::path TForm1::SaveFolder() const {
    std::error_code ec;
    if (std::filesystem::is_directory(kUploadFolder, ec)) {
        return kUploadFolder;
    }
    // Where the dealer keeps the upload folder elsewhere, the folder of the
    // last file imported or exported is the likely place.
    return lastFolder_;
}

bool TForm1::ConfirmRowsLeftOut(int stopRow) {
    // The export ends at the first row without a sequence number. A change on
    // a panel may have emptied it in the middle of the records; the records
    // after it would then be left out of the file without a word.
    int leftOut = 0;
    for (int r = stopRow + 1; r < DataGrid.RowCount(); ++r) {
        if (RowHoldsText(DataGrid, r)) {
            ++leftOut;
        }
    }
    if (leftOut == 0) {
        return true;
    }
    const std::string text = u8"第 "_b5 + std::to_string(stopRow) + u8" 列的「"_b5 + DataGrid.Cells(2, 0) +
                             u8"」是空的，匯出會停在這一列，其後還有 "_b5 + std::to_string(leftOut) +
                             u8" 列資料不會寫入檔案。\r\n確定要匯出嗎？"_b5;
    return Application().Dialogs().MessageBox(text, u8"提示"_b5, TMsgButtons::OkCancel) == mrOk;
}

bool TForm1::ConfirmFileName(TRecordType type, const std::filesystem::path& path) {
    // The import, and the exchange, take a media file's record type from its
    // name alone.
    const std::string name = PathText(path.filename());
    const std::optional<TRecordType> named = RecordTypeFromFileName(path);
    if (named == type) {
        return true;
    }
    if (named) {
        Application().Dialogs().ShowMessage(
            u8"檔名「"_b5 + name + u8"」是 "_b5 + FileNameOf(*named) + u8" 媒體檔的名稱，匯入時會被當成 "_b5 +
            FileNameOf(*named) + u8" 讀取；這些是 "_b5 + FileNameOf(type) +
            u8" 的資料，檔案沒有寫入。\r\n請以「"_b5 + FileNameOf(type) + u8"」為檔名匯出。"_b5);
        return false;
    }
    const std::string text = u8"本程式與交易所都依媒體檔的檔名判斷資料類別，檔名應為「"_b5 + FileNameOf(type) +
                             u8"」；「"_b5 + name + u8"」不會被當成 "_b5 + FileNameOf(type) +
                             u8" 媒體檔讀取。\r\n確定要以這個檔名寫入嗎？"_b5;
    return Application().Dialogs().MessageBox(text, u8"提示"_b5, TMsgButtons::OkCancel) == mrOk;
}

void TForm1::AppendRecordLine(TRecordType type, int row, std::string& out) {
    std::string_view cells[32];
    const std::size_t count = DataGrid.RowCellViews(row, cells);
    AppendRecord(type, std::span<const std::string_view>(cells, count), out);
}

} // namespace norvalt
