// The main window's session journal: what it records of the grid, and the
// records it offers back after a window that did not end normally.
#include "app/Form1.h"

#include "app/FileMessages.h"
#include "journal/ContentHash.h"
#include "journal/JournalFormat.h"
#include "journal/RowText.h"
#include "entry/GridRows.h"
#include "media/MediaFile.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "text/Literal.h"
#include "text/Strings.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"

namespace norvalt {

using namespace literals;

journal::TFrame TForm1::JournalFrame() const {
    journal::TFrame frame;
    frame.page = FPrevPageIndex;
    frame.variant = RadioButton4.Checked() ? 1 : 0;
    frame.editRow = FEditRow;
    frame.sourceFile = journal::PathBytes(openedFile_);
    return frame;
}

void TForm1::JournalImport() {
    if (lastRead_) {
        journal_->FileRead(*lastRead_);
        lastRead_.reset();
    } else {
        // A box during the import may have let the grid be written before
        // the import ended: written again as it ended.
        journal_->Settle(importReplaced_);
    }
}

void TForm1::TellWorkNotKept(const std::filesystem::path& where, std::error_code error) {
    // After the change that found it, so that no box opens in its middle.
    std::string text = u8"無法寫入作業記錄 "_b5 + PathText(where);
    if (error) {
        text += "\r\n" + FailureOfSystemError(error.value()).detail;
    }
    text += u8"\r\n之後輸入的資料仍可照常編輯與匯出，但程式異常結束時將無法還原，請記得匯出。"_b5;
    Application().Post([text] { Application().Dialogs().ShowMessage(text); });
}

bool TForm1::ReadJournalledFile(const journal::TFileReference& file, std::vector<std::string>& rows) {
    const std::filesystem::path path = journal::PathOfBytes(file.path);
    const auto type = static_cast<TRecordType>(file.recordType);
    std::error_code ec;
    if (file.recordType < 0 || file.recordType > static_cast<int>(TRecordType::Tran11) || !HasLayout(type) ||
        std::filesystem::file_size(path, ec) != file.size || ec ||
        static_cast<std::int64_t>(std::filesystem::last_write_time(path, ec).time_since_epoch().count()) !=
            file.modified ||
        ec || journal::HashFile(path) != std::optional<std::uint64_t>(file.hash)) {
        return false;
    }
    // The same loop the import ran, its rows kept as the journal keeps them.
    class Rows final : public TRecordSink {
    public:
        explicit Rows(std::vector<std::string>& rows) : rows_(rows) {}
        void WrongLength(std::size_t, std::string_view) override {}
        void Refused(std::size_t, const std::string&) override {}
        void Record(std::size_t, std::span<const std::string_view> cells) override {
            rows_.push_back(RowText(cells));
        }

    private:
        std::vector<std::string>& rows_;
    };
    rows.assign(1, std::string()); // the headings: the page's own
    Rows sink(rows);
    std::optional<TFileFailure> failure;
    const TLoadSummary summary = norvalt::LoadRecordFile(type, path, sink, failure);
    rows.emplace_back();
    return !failure && static_cast<std::int64_t>(summary.taken) == file.records;
}

void TForm1::Restore(const journal::TImage& image) {
    history_.Finish();
    history_.BeginReplace();
    const int page = std::clamp(image.frame.page, 0, PageControl1.PageCount() - 1);
    PageControl1.SetActivePageIndex(page);
    ShowPage(page);
    (image.frame.variant ? RadioButton4 : RadioButton3).SetChecked(true);
    // Row 0 holds the page's headings; the records follow, with one empty row
    // after the last that holds text.
    int rows = std::max(2, static_cast<int>(image.rows.size()));
    DataGrid.SetRowCount(rows);
    std::string_view cells[kMaxColumns];
    for (int r = 1; r < static_cast<int>(image.rows.size()); ++r) {
        const std::size_t count = SplitRowText(image.rows[static_cast<std::size_t>(r)], cells, kMaxColumns);
        DataGrid.SetRowCells(r, std::span<const std::string_view>(cells, count));
    }
    if (RowHoldsText(DataGrid, rows - 1)) {
        DataGrid.SetRowCount(++rows);
    }
    FEditRow = std::clamp(image.frame.editRow, 1, rows - 1);
    openedFile_ = journal::PathOfBytes(image.frame.sourceFile);
    recordFile_ = openedFile_;
    if (!openedFile_.empty()) {
        lastFolder_ = openedFile_.parent_path();
    }
    RecordsAltered();
    DataGrid.Invalidate();
}

void TForm1::OfferRecovery() {
    IDialogs& dialogs = Application().Dialogs();
    auto left = journal::FindLeftJournals(journal_->Writer().Folder());
    if (left.empty()) {
        return;
    }
    // The newest; others wait for the next window.
    journal::TLeftJournal& found = left.front();
    auto setAside = [&](const std::string& why) {
        std::filesystem::path aside;
        if (journal::SetAside(found, aside)) {
            aside = found.path;
        }
        dialogs.ShowMessage(why + u8"\r\n記錄檔已保留為 "_b5 + PathText(aside) + u8"，不會刪除。"_b5);
    };
    std::string bytes;
    if (!journal::ReadWholeFile(found.path, bytes)) {
        return; // unreadable now: left for a later start
    }
    const journal::TScan scan = journal::Scan(bytes);
    if (scan.state == journal::TScanState::Damaged || scan.state == journal::TScanState::Newer) {
        setAside(scan.state == journal::TScanState::Newer
                     ? u8"上次作業的記錄檔由較新版本的程式寫成，無法讀取。"_b5
                     : u8"上次作業的記錄檔已損壞，無法讀取。"_b5);
        return;
    }
    const journal::TReplay replay =
        journal::Replay(scan.payloads, [this](const journal::TFileReference& file, std::vector<std::string>& rows) {
            return ReadJournalledFile(file, rows);
        });
    if (replay.state == journal::TReplayState::Damaged) {
        setAside(u8"上次作業的記錄檔已損壞，無法讀取。"_b5);
        return;
    }
    std::size_t records = 0;
    if (replay.image) {
        std::string_view cells[kMaxColumns];
        for (std::size_t r = 1; r < replay.image->rows.size(); ++r) {
            const std::size_t count = SplitRowText(replay.image->rows[r], cells, kMaxColumns);
            records += std::any_of(cells, cells + count, [](std::string_view c) { return !Trim(c).empty(); });
        }
    }
    if (records == 0) {
        // Nothing was typed or read: there is no work to keep.
        journal::RemoveLeftJournal(found);
        return;
    }
    if (dialogs.Confirm(u8"上次的作業沒有正常結束，是否要還原 "_b5 + std::to_string(records) + u8" 筆資料？"_b5) !=
        mrYes) {
        setAside(u8"上次作業的資料沒有還原。"_b5);
        return;
    }
    Restore(*replay.image);
    // This window's journal holds the records now; only then does the old
    // one go.
    if (journal_->Adopted()) {
        journal::RemoveLeftJournal(found);
    } else {
        setAside(u8"還原的資料無法寫入新的作業記錄。"_b5);
    }
    for (const journal::TFileReference& file : replay.unreadable) {
        dialogs.ShowMessage(u8"匯入的檔案 "_b5 + PathText(journal::PathOfBytes(file.path)) +
                            u8" 已變更或不存在，只還原了作業記錄本身保存的資料。"_b5);
    }
}

} // namespace norvalt
