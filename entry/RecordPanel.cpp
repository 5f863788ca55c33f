/*
 * Runs the add, change, delete and clear steps of a record panel against the grid. It calls the
 * panel's overrides for checking, row texts and clearing, and tells the host before and after each
 * grid change. Add writes into the grid's last row and appends another, change rewrites the loaded
 * row, and delete removes it or, in a grid of one row, clears it through the host.
 */
#include "entry/RecordPanel.h"

#include "entry/GridRows.h"
#include "entry/PanelSupport.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"

namespace norvalt {

using namespace literals;

void TRecordPanel::AddRecord() {
    if (!CheckFields(TCheckMode::Adding)) {
        return;
    }
    // The last row is the empty one after the records; with rows 0 to 5 it is row 5.
    const int row = grid_.RowCount() - 1;
    host_.BeforeRowsChange(row, 1);
    if (!WriteRow(row)) {
        return;
    }
    // The grid grows only once the row is written, so a rate out of range leaves the empty last
    // row as it was.
    grid_.SetRowCount(grid_.RowCount() + 1);
    host_.RecordWritten(row);
    FieldControl(TCheckField::None).SetFocus();
}

void TRecordPanel::ChangeRecord() {
    const int row = host_.EditRow();
    if (!IsRecordRow(grid_, row)) {
        // The empty row after the records (or the blank row a page switch
        // leaves) can be double-clicked: it is there, but holds no record.
        Application().Dialogs().ShowMessage(
            row >= 1 && row < grid_.RowCount()
                ? u8"要修改的這一列沒有資料；請在表格中雙擊要修改的資料，再按修改。"_b5
                : u8"請先在表格中雙擊要修改的資料，再按修改。"_b5);
        return;
    }
    // The user confirms before the fields are checked; the question names the sequence held in
    // column 2 of that row.
    if (Application().Dialogs().Confirm(u8"確定修改本筆資料？\r\n序號: "_b5 + grid_.Cells(2, row)) != mrYes) {
        return;
    }
    if (!CheckFields(TCheckMode::Changing)) {
        return;
    }
    host_.BeforeRowsChange(row, 1);
    if (WriteRow(row)) {
        host_.RecordWritten(row);
    }
}

void TRecordPanel::DeleteRecord() {
    const TKeyFields keys = KeyFields();
    if (keys.brokerId.Text().empty() && keys.bondId.Text().empty()) {
        return;
    }
    // A grid of one row is emptied whatever row was loaded; otherwise the row
    // must be a record: deleting the empty row after the records would let
    // the next 新增 overwrite the last record.
    const bool single = grid_.RowCount() == 2;
    if (!single && !IsRecordRow(grid_, host_.EditRow())) {
        Application().Dialogs().ShowMessage(u8"請先在表格中雙擊要刪除的資料，再按刪除。"_b5);
        return;
    }
    if (Application().Dialogs().Confirm(u8"確定刪除本筆資料？\r\n序號: "_b5 + keys.dealSeq.Text()) != mrYes) {
        return;
    }
    // With only the heading and one row, row 1 is the row reported as changing and the one the
    // host clears.
    host_.BeforeRowsChange(single ? 1 : host_.EditRow(), 1);
    if (single) {
        host_.ClearFirstRow();
    } else {
        grid_.DeleteRow(host_.EditRow());
    }
    // In either case the fields are then emptied and the host is told records changed.
    ClearFields();
    host_.RecordsChanged();
}

void TRecordPanel::CleanRecord() {
    ClearFields();
    FieldControl(TCheckField::None).SetFocus();
}

TControl& TRecordPanel::FieldControl(TCheckField field) {
    // A panel's own field is looked up first. Otherwise the shared controls are used, and None,
    // like any field not listed, falls to the dealer code.
    if (TControl* own = OwnFieldControl(field)) {
        return *own;
    }
    const TCheckedControls c = CheckedControls();
    switch (field) {
    case TCheckField::DealDate:
        return c.dealDate;
    case TCheckField::DealSeq:
        return c.dealSeq;
    case TCheckField::BondId:
        return c.bondId;
    case TCheckField::DealType:
        return c.dealType;
    case TCheckField::HighRate:
        return c.highRate;
    case TCheckField::LowRate:
        return c.lowRate;
    case TCheckField::AverageRate:
        return c.averageRate;
    case TCheckField::Amount:
        return c.amount;
    case TCheckField::FaceValue:
        return c.faceValue;
    case TCheckField::DealCount:
        return c.dealCount;
    default:
        return c.brokerId;
    }
}

bool TRecordPanel::WriteRow(int row) {
    const TKeyFields keys = KeyFields();
    // The rates are tested before any cell is written, so a failure leaves the row as it was.
    if (!RatesInRange({&keys.highRate, &keys.lowRate, &keys.averageRate})) {
        return false;
    }
    const std::vector<std::string> cells = RowTexts();
    // One cell per text, from column 0, so the panel's RowTexts fixes how many columns are
    // written.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        grid_.SetCells(static_cast<int>(c), row, cells[c]);
    }
    return true;
}

std::vector<std::string> TRecordPanel::RowCells(int row, int count) const {
    // The cells are copied: loading may not change the grid, but views must
    // not outlive a change of it either.
    std::vector<std::string> copies;
    copies.reserve(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
        copies.emplace_back(grid_.CellView(c, row));
    }
    return copies;
}

bool TRecordPanel::ReportCheck(bool ok, const std::string& message, TCheckField field) {
    if (!ok) {
        Application().Dialogs().MessageBox(message, u8"錯誤"_b5, TMsgButtons::Ok);
        // The next keystroke goes where the first fault is.
        FieldControl(field).SetFocus();
    }
    return ok;
}

void TRecordPanel::LayoutButtons(TButton& add, TButton& change, TButton& remove, TButton& clean) {
    // The four buttons sit in one line, left to right; captions are paired with them by index.
    const std::pair<TButton*, TRect> buttons[] = {
        {&add, {10, 6, 137, 39}},
        {&change, {145, 6, 238, 39}},
        {&remove, {246, 6, 339, 39}},
        {&clean, {347, 6, 422, 39}},
    };
    const std::string* captions[] = {&u8"新增"_b5, &u8"修改"_b5, &u8"刪除"_b5, &u8"清空"_b5};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        TButton& b = *buttons[i].first;
        b.SetBounds(buttons[i].second.Left, buttons[i].second.Top, buttons[i].second.Width(),
                    buttons[i].second.Height());
        b.Font().Assign(factory_.ButtonFont());
        b.SetCaption(*captions[i]);
    }
    // The double-click hint goes on the buttons' parent, to the right of the last button.
    factory_.Caption(*add.Parent(), 440, 15, u8"*滑鼠雙擊要修改/刪除的資料後，按下修改/刪除按鈕。"_b5);
}

} // namespace norvalt
