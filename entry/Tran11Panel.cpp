/*
 * Runs the Tran11 entry panel, which keeps its own add, change and confirm cycle instead of a
 * record base class. The mode lives on the host. Buttons are switched on and off through bit
 * masks, and the fields are made read-only and grey while idle. Add clears and unlocks the fields,
 * Modify loads the selected row, and Confirm checks the fields, then appends or rewrites a row and
 * returns to idle. Cancel clears and idles, and Delete removes the edit row after asking. Each
 * write turns the fields into seven fixed-format cells and tells the host before and after the
 * grid changes.
 */
#include "entry/Tran11Panel.h"

#include "entry/GridRows.h"
#include "media/FillOps.h"
#include "media/Messages.h"
#include "text/Literal.h"
#include "text/Numbers.h"
#include "text/Strings.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "validation/Tran11Check.h"

namespace norvalt {

using namespace literals;

namespace {

// Background colours that tell the user at a glance whether a field takes input.
const TColor kEditable = clWhite;
const TColor kReadOnly = RGB(231, 231, 231);

} // namespace

// The import and export buttons belong to the page; the panel only enables and disables them with
// its own buttons.
TTran11Panel::TTran11Panel(TPanel& area, TPanel& bar, TButton& importButton, TButton& exportButton,
                           TRoseColoredGrid& grid, IEntryHost& host)
    : grid_(grid), host_(host), importButton_(importButton), exportButton_(exportButton), Box1(&area),
      Box2(&area), edtBrokerIDT11(&Box1), edtBondIDT11(&Box1), ComboBox1(&Box1), edtDateT11(&Box1),
      edtTotalPAmountT11(&Box2), edtTotalAmountT11(&Box2), edtRateT11(&Box2), btAdd11(&bar), btModify11(&bar),
      btDel11(&bar), btConfirm11(&bar), btCancel11(&bar) {
    Layout();
    // The type list gets its items but no selection, so it starts with no type chosen.
    ComboBox1.SetItems(Tran11DealTypes());

    btAdd11.OnClick = [this] { btAdd11Click(); };
    btModify11.OnClick = [this] { btModify11Click(); };
    btDel11.OnClick = [this] { btDel11Click(); };
    btConfirm11.OnClick = [this] { btConfirm11Click(); };
    btCancel11.OnClick = [this] { btCancel11Click(); };

    // Enter moves to the next field from the bond code, the type, the date
    // and the rate; the firm code and the amounts keep it.
    const TKeyEvent enter = [this](TControl& sender, int& key, TShiftState shift) {
        host_.EnterKeyDown(sender, key, shift);
    };
    for (TEdit* edit : {&edtBondIDT11, &edtDateT11, &edtRateT11}) {
        edit->OnKeyDown = enter;
    }
    ComboBox1.OnKeyDown = enter;
}

void TTran11Panel::Layout() {
    TFieldFactory& f = factory_;
    auto place = [&](TControl& c, const TRect& r) { f.Place(c, r); };
    auto edit = [&](TEdit& e, const TRect& r, int maxLength) { f.Place(e, r, maxLength); };
    TFieldFactory::Group(Box1, {9, 7, 489, 297});
    TFieldFactory::Group(Box2, {495, 7, 925, 297});

    // Box 1: firm, bond, type, date; each caption with its picture under it.
    f.Caption(Box1, 12, 16, u8"證券商代號"_b5);
    f.Hint(Box1, 12, 38, "X(4)");
    edit(edtBrokerIDT11, {150, 18, 250, 42}, 4);
    f.Caption(Box1, 12, 76, u8"債券代號"_b5);
    f.Hint(Box1, 12, 98, "X(7)");
    edit(edtBondIDT11, {150, 78, 250, 102}, 7);
    f.Caption(Box1, 12, 136, u8"交易類別"_b5);
    f.Hint(Box1, 12, 158, "9(1)");
    place(ComboBox1, {150, 138, 466, 162}); // wide enough for the longest label
    f.Caption(Box1, 12, 196, u8"成交日期"_b5);
    f.Hint(Box1, 12, 218, u8"民國年 9(7)"_b5);
    edit(edtDateT11, {150, 198, 250, 222}, 7);

    // Box 2: the amounts and the rate, each followed by its unit.
    f.Caption(Box2, 12, 16, u8"面額"_b5);
    // The amounts are currency edits, placed without a maximum length; only the plain edits get
    // one.
    f.Hint(Box2, 12, 38, "9(12)V9(2)");
    place(edtTotalPAmountT11, {190, 18, 390, 42});
    f.Unit(Box2, 396, 21, u8"元"_b5);
    f.Caption(Box2, 12, 76, u8"金額"_b5);
    f.Hint(Box2, 12, 98, "9(12)V9(2)");
    place(edtTotalAmountT11, {190, 78, 390, 102});
    f.Unit(Box2, 396, 81, u8"元"_b5);
    f.Caption(Box2, 12, 136, u8"成交殖利率/百元價"_b5);
    f.Hint(Box2, 12, 158, "9(3)V9(4)");
    // Eight characters fit the picture 9(3)V9(4): three integer digits, a decimal point and four
    // decimals.
    edit(edtRateT11, {190, 138, 300, 162}, 8);
    f.Unit(Box2, 306, 141, u8"元"_b5);

    // The bottom bar.
    TButton* buttons[] = {&btAdd11, &btModify11, &btDel11, &btConfirm11, &btCancel11};
    const std::string* captions[] = {&u8"新增"_b5, &u8"修改"_b5, &u8"刪除"_b5, &u8"確認"_b5, &u8"取消"_b5};
    // The buttons are 93 wide with gaps of 8: they start at 10, 111, 212, 313 and 414, and the
    // loop leaves left at 515, so the hint starts at 525.
    int left = 10;
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        buttons[i]->SetBounds(left, 6, 93, 33);
        buttons[i]->Font().Assign(f.ButtonFont());
        buttons[i]->SetCaption(*captions[i]);
        left += 93 + 8;
    }
    // The hint goes on the buttons' parent, the bar, to the right of the last button.
    f.Caption(*btAdd11.Parent(), left + 10, 15, u8"*滑鼠雙擊要修改/刪除的資料"_b5);
}

// ---- the fields ---------------------------------------------------------------

void TTran11Panel::ClearTran11Fields() {
    for (TEdit* e : {&edtBrokerIDT11, &edtBondIDT11, &edtDateT11, &edtRateT11}) {
        e->SetText({});
    }
    edtTotalPAmountT11.SetText({});
    edtTotalAmountT11.SetText({});
    // An index of -1 leaves no type chosen, unlike the Tran06 lists, which return to their first
    // item.
    ComboBox1.SetItemIndex(-1);
}

// Edits are made read-only, but the type list is disabled, since a read-only setting would not
// stop it from changing.
void TTran11Panel::SetTran11FieldsEditable(bool editable) {
    for (TEdit* e : {&edtBrokerIDT11, &edtBondIDT11, &edtDateT11, &edtRateT11}) {
        e->SetReadOnly(!editable);
        e->SetColor(editable ? kEditable : kReadOnly);
    }
    for (TCurrencyEdit* e : {&edtTotalPAmountT11, &edtTotalAmountT11}) {
        e->SetReadOnly(!editable);
        e->SetColor(editable ? kEditable : kReadOnly);
    }
    ComboBox1.SetEnabled(editable);
    ComboBox1.SetColor(editable ? kEditable : kReadOnly);
}

// Each button is enabled exactly when its bit is set; for example, a mask of bAdd | bCancel leaves
// only those two enabled and disables import and export.
void TTran11Panel::SetTran11Buttons(unsigned buttons) {
    const std::pair<TButton*, unsigned> all[] = {
        {&btAdd11, bAdd},          {&btModify11, bModify}, {&btDel11, bDelete},
        {&btConfirm11, bConfirm},  {&btCancel11, bCancel}, {&exportButton_, bExport},
        {&importButton_, bImport},
    };
    for (const auto& [button, bit] : all) {
        button->SetEnabled((buttons & bit) != 0);
    }
}

// Locks the fields, sets the idle buttons and records the idle mode on the host, which Editing
// reads.
void TTran11Panel::SetIdle() {
    SetTran11FieldsEditable(false);
    SetTran11Buttons(kIdleButtons);
    host_.SetTran11Mode(TTran11Mode::Idle);
}

void TTran11Panel::SetText(TTran11Field field, const std::string& text) {
    switch (field) {
    case TTran11Field::BrokerId:
        edtBrokerIDT11.SetText(text);
        break;
    case TTran11Field::BondId:
        edtBondIDT11.SetText(text);
        break;
    case TTran11Field::Date:
        edtDateT11.SetText(text);
        break;
    case TTran11Field::FaceAmount:
        edtTotalPAmountT11.SetText(text);
        break;
    case TTran11Field::Amount:
        edtTotalAmountT11.SetText(text);
        break;
    case TTran11Field::Rate:
        edtRateT11.SetText(text);
        break;
    }
}

void TTran11Panel::SetDealType(int position) {
    // Only positions 0, 1 and 2 select a type; any other value, such as 3 or -1, clears the
    // selection.
    ComboBox1.SetItemIndex(position >= 0 && position < 3 ? position : -1);
}

void TTran11Panel::ShowTran11Row(int row) {
    // The cells are copied first: the views must not outlive a change of the grid.
    std::vector<std::string> copies;
    // Seven cells per row, the same seven columns WriteTran11Row fills.
    for (int c = 0; c < 7; ++c) {
        copies.emplace_back(grid_.CellView(c, row));
    }
    const std::vector<std::string_view> views(copies.begin(), copies.end());
    LoadTran11Row(views, *this);
}

// ---- checking and writing -----------------------------------------------------------

bool TTran11Panel::CheckTran11Fields() {
    // The type goes in as its index, -1 when none is chosen.
    TTran11CheckInput in;
    in.brokerId = edtBrokerIDT11.Text();
    in.dealType = ComboBox1.ItemIndex();
    in.date = edtDateT11.Text();
    in.faceAmount = edtTotalPAmountT11.Text();
    in.amount = edtTotalAmountT11.Text();
    in.rate = edtRateT11.Text();
    const TTran11CheckResult result = CheckTran11Record(in);
    // The amounts and the rate come back formatted by the check and are written into the fields
    // even when the check fails.
    edtTotalPAmountT11.SetText(result.faceAmount);
    edtTotalAmountT11.SetText(result.amount);
    edtRateT11.SetText(result.rate);
    if (!result.ok) {
        Application().Dialogs().ShowMessage(result.message);
        // The next keystroke goes where the first fault is.
        FieldControl(result.firstField).SetFocus();
    }
    return result.ok;
}

// Fields without their own case, the amounts included, send the focus to the firm code edit.
TControl& TTran11Panel::FieldControl(TCheckField field) {
    switch (field) {
    case TCheckField::DealType:
        return ComboBox1;
    case TCheckField::DealDate:
        return edtDateT11;
    case TCheckField::Rate:
        return edtRateT11;
    default:
        return edtBrokerIDT11;
    }
}

bool TTran11Panel::WriteTran11Row(int row) {
    // A rate out of range stops the write before the grid or the host is touched.
    if (!RateInRange(edtRateT11.Text())) {
        Application().Dialogs().ShowMessage(messages::RateFormat());
        return false;
    }
    // The firm and bond codes are padded with spaces to 4 and 7. The type is stored as its index
    // plus one, so the first item is 1. The date is aligned right in 7 places with zeros. The
    // amounts get two decimals, and the rate is normalised to 3 integer and 4 decimal digits.
    const std::string cells[7] = {
        LeftAlignFill(edtBrokerIDT11.Text(), 4, ' '),     LeftAlignFill(edtBondIDT11.Text(), 7, ' '),
        std::to_string(ComboBox1.ItemIndex() + 1),        RightAlignFill(edtDateT11.Text(), 7, '0'),
        FormatFloat("#0.00", edtTotalPAmountT11.Value()), FormatFloat("#0.00", edtTotalAmountT11.Value()),
        NormaliseRate(edtRateT11.Text(), 3, 4),
    };
    // The host hears of the change before the grid changes: a count of 1 for an existing row and 0
    // for a row about to be added.
    host_.BeforeRowsChange(row, row < grid_.RowCount() ? 1 : 0);
    if (row >= grid_.RowCount()) {
        grid_.SetRowCount(row + 1);
    }
    for (int c = 0; c < 7; ++c) {
        grid_.SetCells(c, row, cells[c]);
    }
    host_.RecordWritten(row);
    return true;
}

void TTran11Panel::AppendTran11Row() {
    // A record takes the empty row an import or a page switch leaves at the
    // end; otherwise it grows the grid by one row.
    int row = grid_.RowCount() - 1;
    // Column 2 holds the type, which WriteTran11Row always fills. For example, with 5 rows and a
    // blank type in row 4, the record goes into row 4; otherwise it goes into row 5 and the grid
    // grows to 6.
    if (!Trim(grid_.CellView(2, row)).empty()) {
        row = grid_.RowCount();
    }
    if (WriteTran11Row(row)) {
        grid_.SetRowCount(row + 1);
        host_.SetEditRow(row);
    }
}

void TTran11Panel::UpdateTran11Row() {
    const int row = host_.EditRow();
    // Never the heading row, nor a row outside the grid.
    if (row >= 1 && row < grid_.RowCount()) {
        WriteTran11Row(row);
    }
}

bool TTran11Panel::Editing() const {
    // Both must hold: a non-idle mode on the host and an enabled Confirm button.
    return host_.Tran11Mode() != TTran11Mode::Idle && btConfirm11.Enabled();
}

bool TTran11Panel::HoldsRecord(int row) const {
    // Any text makes a record: an imported one may have a blank 交易類別.
    return row >= 1 && row < grid_.RowCount() && RowHoldsText(grid_, row);
}

// ---- the buttons ----------------------------------------------------------------------

void TTran11Panel::btAdd11Click() {
    ClearTran11Fields();
    SetTran11FieldsEditable(true);
    // -1 marks the record as new, with no grid row behind it yet.
    host_.SetEditRow(-1);
    SetTran11Buttons(kEditingButtons);
    host_.SetTran11Mode(TTran11Mode::Adding);
    edtBrokerIDT11.SetFocus();
}

void TTran11Panel::btModify11Click() {
    // With both codes empty there is nothing loaded to change, so the click does nothing.
    if (edtBrokerIDT11.Text().empty() && edtBondIDT11.Text().empty()) {
        return;
    }
    const int row = host_.SelectedRow();
    if (!HoldsRecord(row)) {
        Application().Dialogs().ShowMessage(u8"請先在表格中選取要修改的資料，再按修改。"_b5);
        return;
    }
    SetTran11FieldsEditable(true);
    host_.SetTran11Mode(TTran11Mode::Changing);
    SetTran11Buttons(kEditingButtons);
    // The edit row is set before loading, so Confirm later rewrites this row.
    host_.SetEditRow(row);
    std::vector<std::string> copies;
    for (int c = 0; c < 7; ++c) {
        copies.emplace_back(grid_.CellView(c, row));
    }
    const std::vector<std::string_view> views(copies.begin(), copies.end());
    LoadTran11RowForChange(views, *this);
    edtBrokerIDT11.SetFocus();
}

void TTran11Panel::btDel11Click() {
    const int row = host_.EditRow();
    // Nothing happens unless a record is loaded and an edit row is set.
    if ((edtBrokerIDT11.Text().empty() && edtBondIDT11.Text().empty()) || row < 0) {
        return;
    }
    // A stale row (after deletions or an import) is never deleted.
    if (grid_.RowCount() > 2 && !HoldsRecord(row)) {
        Application().Dialogs().ShowMessage(u8"請先在表格中雙擊要刪除的資料，再按刪除。"_b5);
        return;
    }
    // The confirmation shows the face amount, so the user can recognise the record.
    if (Application().Dialogs().Confirm(u8"確定刪除本筆資料？\r\n面額: "_b5 + edtTotalPAmountT11.Text()) !=
        mrYes) {
        return;
    }
    // Two rows means the heading plus one record: that record is cleared through the host instead
    // of being deleted, so the grid keeps one data row, reported to the host as row 1.
    host_.BeforeRowsChange(grid_.RowCount() == 2 ? 1 : row, 1);
    if (grid_.RowCount() == 2) {
        host_.ClearFirstRow();
    } else {
        grid_.DeleteRow(row);
    }
    ClearTran11Fields();
    host_.RecordsChanged();
}

void TTran11Panel::btConfirm11Click() {
    if (!CheckTran11Fields()) {
        return; // the user corrects the fields
    }
    if (host_.Tran11Mode() == TTran11Mode::Adding) {
        // A mode other than Adding or Changing writes nothing, yet the panel still returns to idle
        // below.
        AppendTran11Row();
    } else if (host_.Tran11Mode() == TTran11Mode::Changing) {
        UpdateTran11Row();
    }
    // Written or refused, the typed values stay visible, read-only.
    SetIdle();
    // The next record starts with 新增 (the fields are read-only now).
    btAdd11.SetFocus();
}

void TTran11Panel::btCancel11Click() {
    // Cancel discards the typed values, unlike Confirm, which leaves them visible.
    ClearTran11Fields();
    SetIdle();
    btAdd11.SetFocus();
}

} // namespace norvalt
