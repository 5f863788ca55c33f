#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/RecordType.h"
#include "toolkit/Button.h"
#include "toolkit/Panel.h"
#include "toolkit/StringGrid.h"

namespace norvalt {

class TCheckAllWindow;

// 全部檢查: the button on each page's bottom bar that runs the page's record
// check on every record of the grid, as a double click would load it and
// 新增 would check it (a repeated 成交序號 sought among the records before
// it), touching neither the panel nor the grid's texts. What it finds shows in
// a window of its own, and the failing rows stay marked in the grid until the
// records next change.
class TCheckAll {
public:
    // bottomBars: the pages' bottom bars, by page; loadRow: makes a row the
    // current row and loads it into the page's panel as a double click does.
    TCheckAll(TStringGrid& grid, const std::array<TPanel*, 3>& bottomBars, std::function<int()> activePage,
              std::function<void(int row)> loadRow);
    ~TCheckAll();

    // The buttons, by page.
    TButton& Button(int page) { return *buttons_[static_cast<std::size_t>(page)]; }

    // Checks every record of the active page; a cancelled run leaves the
    // marks and the window as they were.
    void Run();
    // The records changed: the marks go, and the window says its rows may no
    // longer be the records it names.
    void RecordsChanged();
    // Whether a grid row is marked as failing.
    bool IsFailed(int row) const;
    // The result window, once a check has run.
    TCheckAllWindow* Window() const { return window_.get(); }

    // What the latest check found.
    int Checked() const { return checked_; }
    int FailedRecords() const { return static_cast<int>(failedRows_.size()); }
    struct TMessage {
        int row;
        std::uint32_t text; // into the distinct texts
    };
    const std::vector<TMessage>& Messages() const { return messages_; }
    // The line the window shows for a message.
    std::string MessageLine(int index) const;

private:
    struct TFailedRow {
        int row;
        std::uint64_t fingerprint; // of its texts when checked
        std::array<std::string, 2> names; // 成交序號, or the Tran11 證券商代號 and 債券代號
    };
    std::uint64_t Fingerprint(int row) const;
    const TFailedRow* FailedRow(int row) const;
    void ShowWindow();
    void Choose(int line);

    TStringGrid& grid_;
    std::array<std::unique_ptr<TButton>, 3> buttons_;
    std::function<int()> activePage_;
    std::function<void(int)> loadRow_;
    std::unique_ptr<TCheckAllWindow> window_;

    int checked_ = 0;
    TRecordType type_ = TRecordType::Tran01;
    std::vector<TFailedRow> failedRows_; // by row
    std::vector<TMessage> messages_;
    std::vector<std::string> texts_;
    int rowCount_ = 0; // the grid's rows when checked
    bool current_ = false; // no change of the records since
};

} // namespace norvalt
