#include "app/Form1.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "app/CheckAll.h"
#include "app/CheckAllWindow.h"
#include "app/DocumentLinks.h"
#include "app/ExportRefusal.h"
#include "app/FileMessages.h"
#include "app/FindBar.h"
#include "app/PageColours.h"
#include "app/RecordOrder.h"
#include "app/Form1Resource.h"
#include "app/RoundTripReport.h"
#include "app/StatusBar.h"
#include "entry/GridRows.h"
#include "media/ColumnSets.h"
#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/ParallelLines.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RoundTrip.h"
#include "journal/ContentHash.h"
#include <tuple>

#include "text/Exception.h"
#include "text/Literal.h"
#include "text/Strings.h"
#include "toolkit/Application.h"
#include "toolkit/BusyCursor.h"
#include "toolkit/Canvas.h"
#include "toolkit/ComponentStream.h"
#include "toolkit/Dialogs.h"
#include "toolkit/LongAction.h"

namespace norvalt {

using namespace literals;

namespace {

TFont NamedFont(const std::string& name, int height, TFontStyles style = 0, TColor color = clWindowText) {
    TFont f;
    f.SetName(name);
    f.SetHeight(height);
    f.SetStyle(style);
    f.SetColor(color);
    return f;
}

} // namespace

TForm1::TForm1()
    : PageControl1(this), TabSheetTran01(&PageControl1), TabSheetTran0606e(&PageControl1),
      TabSheetTran11(&PageControl1), Page01(TabSheetTran01), Page06(TabSheetTran0606e),
      Page11(TabSheetTran11), Tran01Title(&Page01.TitleArea), RadioButton3(&Page06.TitleArea),
      RadioButton4(&Page06.TitleArea), Tran11Title(&Page11.TitleArea), HyperLinkLabel1(&Page01.TitleArea),
      HyperLinkLabel2(&Page06.TitleArea), HyperLinkLabel4(&Page06.TitleArea),
      HyperLinkLabel3(&Page11.TitleArea), Splitter1(this), DataGrid(this),
      Tran01(Page01.EntryArea, Page01.BottomBar, DataGrid, *this),
      Tran06(Page06.EntryArea, Page06.BottomBar, DataGrid, *this),
      Tran11(Page11.EntryArea, Page11.BottomBar, Page11.LoadButton, Page11.SaveButton, DataGrid, *this),
      history_(DataGrid, [this] { return Frame(); }, [this](const TGridFrame& frame) { SetFrame(frame); }) {
    Name = "Form1";
    Font().Assign(NamedFont("MS Sans Serif", -11));
    SetColor(kWindowColor);
    SetPosition(176, 94);
    SetClientSize(1525, 730);
    SetUpPages();
    SetUpGrid();
    SetUpShortCuts();
    history_.OnSortKey = [this](int key) { SetSortKey(key); };
    journal_ = std::make_unique<TSessionJournal>(
        DataGrid, [this] { return JournalFrame(); }, journal::StateFolder());
    journal_->OnNotKept = [this](const std::filesystem::path& where, std::error_code error) {
        TellWorkNotKept(where, error);
    };
    history_.OnChange = [this](const TRecordChange& change) { journal_->Changed(change); };
    history_.OnRowsMoved = [this](const std::function<int(int)>& where) {
        FEditRow = where(FEditRow);
        FSelectedRow = where(FSelectedRow);
    };
    OnDropFiles = [this](const std::vector<std::filesystem::path>& paths) { OpenFiles(paths); };
    SetUpFindAndCheck();
    for (TPageFrame* page : {&Page01, &Page06, &Page11}) {
        page->FitContent();
    }

    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this] { FormClose(); };
    FormCreate();
    ShowRecordState();
}

TForm1::~TForm1() {
    // The window ends normally: its records need no keeping.
    history_.OnChange = nullptr;
    journal_->EndNormally();
}

void TForm1::SetUpPages() {
    PageControl1.Font().Assign(NamedFont("MS Sans Serif", -17));
    PageControl1.SetHeight(449);
    PageControl1.SetAlign(alTop);
    TabSheetTran01.SetCaption("Tran01");
    TabSheetTran0606e.SetCaption("Tran06/Tran06E");
    TabSheetTran11.SetCaption("Tran11");
    PageControl1.OnDrawTab = [this](TPageControl& control, int index, const TRect& rect, bool active,
                                    TCanvas& canvas) {
        PageControl1DrawTab(control, index, rect, active, canvas);
    };
    PageControl1.OnChange = [this] { PageControl1Change(); };

    const TFont titleFont = NamedFont(u8"細明體"_b5, -20, fsBold);
    Tran01Title.Font().Assign(titleFont);
    Tran01Title.SetCaption(u8"Tran01編輯"_b5);
    Tran01Title.SetLeft(12);
    Tran01Title.SetTop(12);
    Tran11Title.Font().Assign(titleFont);
    Tran11Title.SetCaption(u8"Tran11編輯"_b5);
    Tran11Title.SetLeft(12);
    Tran11Title.SetTop(12);
    const TFont radioFont = NamedFont(u8"細明體"_b5, -17, fsBold);
    RadioButton3.Font().Assign(radioFont);
    RadioButton4.Font().Assign(radioFont);
    RadioButton3.SetCaption(u8"Tran06編輯"_b5);
    RadioButton4.SetCaption(u8"Tran06E編輯"_b5);
    // Side by side, each with its format document's link below it.
    RadioButton3.SetBounds(8, 3, 130, 20);
    RadioButton4.SetBounds(165, 3, 130, 20);
    RadioButton3.SetChecked(true);
    RadioButton3.OnClick = [this] { ShowRecordState(); };
    RadioButton4.OnClick = [this] { ShowRecordState(); };

    const std::tuple<THyperLinkLabel*, const char*, TPoint> links[] = {
        {&HyperLinkLabel1, kTran01DocumentPath, {220, 16}},
        {&HyperLinkLabel2, kTran06DocumentPath, {28, 25}},
        {&HyperLinkLabel4, kTran06EDocumentPath, {185, 25}},
        {&HyperLinkLabel3, kTran11DocumentPath, {220, 16}},
    };
    const TFont verdana = NamedFont("Verdana", -11, fsUnderline);
    for (const auto& [label, path, at] : links) {
        TFont font = verdana;
        font.SetColor(RGB(0, 0, 255));
        label->SetLinkFont(font);
        font.SetColor(RGB(255, 0, 0));
        label->SetHoverLinkFont(font);
        font.SetColor(RGB(128, 0, 128));
        label->SetVisitedLinkFont(font);
        label->SetCaption(u8"資料格式文件"_b5);
        label->SetHyperLink(DocumentLink(path));
        label->SetVisited(false);
        label->SetLeft(at.X);
        label->SetTop(at.Y);
    }
    Page01.EntryArea.OnClick = [this] { Panel3Click(); };
    Page06.EntryArea.OnClick = [this] { Panel3Click(); };

    LoadBtn_Tran01.OnClick = [this] { LoadBtn_Tran01Click(); };
    LoadBtn_Tran06.OnClick = [this] { LoadBtn_Tran06Click(); };
    btOpenT11.OnClick = [this] { btOpenT11Click(); };
    SaveBtn_Tran01.OnClick = [this] { SaveBtn_Tran01Click(); };
    SaveBtn_Tran06.OnClick = [this] { SaveBtn_Tran06Click(); };
    btSaveT11.OnClick = [this] { btSaveT11Click(); };
    for (TPageFrame* page : {&Page01, &Page06, &Page11}) {
        page->ImportSheetButton.OnClick = [this] { ImportSheet(); };
        page->ExportSheetButton.OnClick = [this] { ExportSheet(); };
    }

    Splitter1.SetHeight(3);
    Splitter1.SetAlign(alTop);
}

void TForm1::SetUpGrid() {
    // Settings, headings, sample row and column alignment come from the
    // window's design; the handlers are bound here.
    DataGrid.Name = "DataGrid";
    ReadComponents(Form1Resource(), {&DataGrid});
    DataGrid.OnDblClick = [this] { DataGridDblClick(); };
    DataGrid.OnClipboardEdit = [this](TRoseColoredGrid&) { DataGridClipboardEdit(); };
    DataGrid.OnBeforeClipboardEdit = [this](TRoseColoredGrid&, TClipboardRequest, TGridRect range) {
        // The rows the request writes, and the empty rows at the end, which
        // the edit's tidying may remove or add to.
        history_.BeginRows(range.Top, range.Bottom - range.Top + 1, TrailingEmptyFrom());
    };
    // A double click on a heading is one click: its second press does not sort again.
    DataGrid.OnFixedColClick = [this](TRoseColoredGrid& grid, int col) {
        if (!grid.PressIsDouble()) {
            DataGridHeadingClick(col);
        }
    };
    DataGrid.OnDrawCell = [this](int col, int row, const TRect& rect, TGridDrawState state) {
        DataGridDrawCell(col, row, rect, state);
    };
    DataGrid.OnSelectCell = [this](int col, int row, bool& canSelect) {
        DataGridSelectCell(col, row, canSelect);
    };
}

void TForm1::SetUpFindAndCheck() {
    // The status bar first: the bottom bars stand from the window's foot up
    // in the order they are made, and it belongs at the very foot.
    StatusBar = std::make_unique<TStatusBar>(*this);
    StatusBar->AddField(90);  // sfRecordType
    StatusBar->AddField(150); // sfFile
    StatusBar->AddField(110); // sfRecords
    StatusBar->AddField(130); // sfRow
    StatusBar->AddField(120); // sfChanges
    FindBar = std::make_unique<TFindBar>(*this, DataGrid);
    CheckAll = std::make_unique<TCheckAll>(
        DataGrid, std::array<TPanel*, 3>{&Page01.BottomBar, &Page06.BottomBar, &Page11.BottomBar},
        [this] { return PageControl1.ActivePageIndex(); },
        [this](int row) {
            // The row becomes the current row, in a column whose cell holds
            // text (a double click on an empty cell loads nothing).
            int col = DataGrid.Col();
            if (DataGrid.CellView(col, row).empty()) {
                col = 0;
                while (col + 1 < DataGrid.ColCount() && DataGrid.CellView(col, row).empty()) {
                    ++col;
                }
            }
            DataGrid.FocusCell(col, row, true);
            DataGridDblClick();
        });
}

void TForm1::RecordsAltered() {
    if (CheckAll) {
        CheckAll->RecordsChanged();
    }
    ShowRecordState();
}

TRecordType TForm1::ActiveRecordType() const {
    switch (PageControl1.ActivePageIndex()) {
    case 1:
        return RadioButton4.Checked() ? TRecordType::Tran06E : TRecordType::Tran06;
    case 2:
        return TRecordType::Tran11;
    default:
        return TRecordType::Tran01;
    }
}

void TForm1::ShowRecordState(int currentRow) {
    if (!StatusBar) {
        return;
    }
    static const std::string kTypeNames[] = {"Tran01", "Tran06", "Tran06E", "Tran11"};
    StatusBar->SetField(sfRecordType, kTypeNames[static_cast<int>(ActiveRecordType())]);
    const std::string name = recordFile_.empty() ? std::string() : PathText(recordFile_.filename());
    StatusBar->SetField(sfFile, name.empty() ? u8"（尚無檔案）"_b5 : name,
                        recordFile_.empty() ? std::string() : PathText(recordFile_.parent_path()));
    const int records = TrailingEmptyFrom() - 1;
    StatusBar->SetField(sfRecords, u8"共 "_b5 + std::to_string(records) + u8" 筆"_b5);
    const int row = currentRow >= 0 ? currentRow : DataGrid.Row();
    StatusBar->SetField(sfRow, row >= 1 && row <= records ? u8"第 "_b5 + std::to_string(row) + " / " +
                                                                std::to_string(records) + u8" 筆"_b5
                                                          : std::string());
    // A change not yet closed (an import or a page switch on its way) shows
    // once it is; a grid with nothing in it has nothing to lose.
    const bool changed = !history_.ClosedStepsAtSavedState() && records > 0;
    StatusBar->SetField(sfChanges, changed ? u8"未匯出的變更"_b5 : std::string());
    SetDocument(name, changed);
}

void TForm1::RecordsChanged() {
    history_.Finish();
    RecordsAltered();
}

void TForm1::FormCreate() {
    Tran11.ClearTran11Fields();
    Tran11.SetIdle();
    ClearFirstRow();
    FPrevPageIndex = PageControl1.ActivePageIndex();
    FEditRow = 1;
    PageControl1.SetActivePageIndex(0);
    SetCaption(u8"Norvalt V4.00 (2021/09/24更新)"_b5);
    SetColor(kWindowColor);
    Page01.EntryArea.SetColor(kWindowColor);
    Page06.EntryArea.SetColor(kWindowColor);
    Page11.Box.SetColor(kWindowColor);
    Page11.EntryArea.SetColor(kWindowColor);
    for (TPageFrame* page : {&Page01, &Page06, &Page11}) {
        for (TControl* group : page->EntryArea.Controls()) {
            group->SetColor(kGroupColor);
        }
    }
}

void TForm1::FormCloseQuery(bool& canClose) {
    // A close asked for while an import runs (the system's, while the import's
    // box is up) waits for the import: the window then closes as if asked
    // again, with the grid whole and the question asked only if it is due.
    if (importing_) {
        canClose = false;
        closeAfterImport_ = true;
        return;
    }
    // Records typed or changed on a panel and not yet exported would be lost
    // without a word; a grid left with no record loses nothing.
    if (history_.AtSavedState() || !GridHoldsAnyText()) {
        return;
    }
    enum { kExport, kDiscard, kCancel };
    const int answer = Application().Dialogs().Ask(
        u8"表格中有新增、修改或刪除後尚未匯出的資料，關閉程式後將會遺失。\r\n要先匯出再關閉嗎？"_b5, u8"提示"_b5,
        {u8"匯出後關閉"_b5, u8"不匯出，直接關閉"_b5, u8"取消"_b5}, kCancel);
    // The window stays open unless the answer lets it close: an export that
    // ends on an error box, or is cancelled, keeps it open.
    canClose = answer == kDiscard;
    if (answer == kExport) {
        canClose = ExportPage(PageControl1.ActivePageIndex()).has_value();
    }
}

void TForm1::FormClose() {
    // The check's window goes with the main window: left open, it would keep
    // the program running with no window to return to.
    if (CheckAll && CheckAll->Window()) {
        CheckAll->Window()->Close();
    }
    journal_->EndNormally();
}

bool TForm1::GridHoldsRecords() const {
    return !Trim(DataGrid.CellView(0, 1)).empty();
}

bool TForm1::GridHoldsAnyText() const {
    for (int r = 1; r < DataGrid.RowCount(); ++r) {
        if (RowHoldsText(DataGrid, r)) {
            return true;
        }
    }
    return false;
}

void TForm1::RecordWritten(int row) {
    history_.Finish();
    RecordsAltered();
    DataGrid.MakeRowVisible(row);
}

void TForm1::ClearFirstRow() {
    for (int c = 0; c < DataGrid.ColCount(); ++c) {
        DataGrid.SetCells(c, 1, {});
    }
}

void TForm1::ClearGrid() {
    // Every row from the last down to row 2 goes, in one step: a grid of a
    // million records is emptied at once, not row by row.
    DataGrid.DeleteRowsFrom(2);
    ClearFirstRow();
    RecordsAltered();
}

void TForm1::ApplyColumnSet(int pageIndex) {
    const auto& set = ColumnSet(pageIndex);
    const int count = static_cast<int>(set.size());
    DataGrid.SetColCount(count);
    for (int c = 0; c < count; ++c) {
        DataGrid.SetCells(c, 0, set[static_cast<std::size_t>(c)].heading);
        DataGrid.SetColWidths(c, set[static_cast<std::size_t>(c)].width);
    }
    DataGrid.SetRowCount(2);
    for (int c = 0; c < count; ++c) {
        DataGrid.SetCells(c, 1, " ");
    }
    DataGrid.SetDefaultRowHeight(kRowHeight);
    RecordsAltered();
}

void TForm1::PageControl1Change() {
    if (GridHoldsRecords()) {
        const TModalResult answer = Application().Dialogs().MessageBox(
            u8"畫面中仍有資料，請問是否要切換分頁?(切換後會清空資料)"_b5, u8"提示"_b5, TMsgButtons::OkCancel);
        if (answer != mrOk) {
            PageControl1.SetActivePageIndex(FPrevPageIndex);
            return;
        }
    }
    // The records go into the history, so that the switch can be undone; an
    // import that switches the page has put them there already.
    if (!importing_) {
        history_.BeginReplace();
        recordFile_.clear(); // the records of the file are gone
    }
    ShowPage(PageControl1.ActivePageIndex());
    if (!importing_) {
        journal_->Settle();
    }
}

void TForm1::ShowPage(int page) {
    if (page == 2) {
        // The fields keep their texts and the state stays as it was: 確認 is
        // disabled until 新增 or 修改 sets the state again.
        Tran11.SetTran11FieldsEditable(false);
        Tran11.SetTran11Buttons(TTran11Panel::kIdleButtons);
    }
    ApplyColumnSet(page);
    FPrevPageIndex = page;
    ShowRecordState();
}

void TForm1::PageControl1DrawTab(TPageControl& control, int tabIndex, const TRect& rect, bool active,
                                 TCanvas& canvas) {
    canvas.Brush().SetColor(active ? RGB(224, 224, 121) : clMenu);
    canvas.FillRect(rect);
    canvas.Font().Assign(control.Font());
    canvas.TextOut(rect.Left + 5, rect.Top + 3, control.Page(tabIndex)->Caption());
}

void TForm1::DataGridClipboardEdit() {
    // A paste or cut may fill the empty row after the records, or empty rows
    // at their end. 新增 writes into the grid's last row, so the grid ends
    // again with exactly one row without text after the last that has some.
    int last = 0;
    for (int r = DataGrid.RowCount() - 1; r >= 1; --r) {
        if (RowHoldsText(DataGrid, r)) {
            last = r;
            break;
        }
    }
    const int rows = last + 2;
    if (DataGrid.RowCount() > rows) {
        DataGrid.DeleteRowsFrom(rows);
    } else if (DataGrid.RowCount() < rows) {
        DataGrid.SetRowCount(rows);
    }
    history_.Finish();
    RecordsAltered();
}

void TForm1::DataGridDblClick() {
    const int row = DataGrid.Row();
    if (row < 1 || DataGrid.CellView(DataGrid.Col(), row).empty()) {
        return;
    }
    switch (PageControl1.ActivePageIndex()) {
    case 0:
        Tran01.ShowTran01Row(row);
        break;
    case 1:
        Tran06.ShowTran06Row(row);
        break;
    case 2:
        Tran11.ShowTran11Row(row);
        break;
    }
    FEditRow = row;
}

void TForm1::DataGridDrawCell(int col, int row, const TRect& rect, TGridDrawState) {
    const bool odd = row % 2 == 1;
    if (CheckAll && CheckAll->IsFailed(row)) {
        DataGrid.BrushRow(row).SetColor(odd ? kFailedOddRowColor : kFailedEvenRowColor);
    } else {
        DataGrid.BrushRow(row).SetColor(odd ? kOddRowColor : kEvenRowColor);
    }
    if (row == 0 && col == SortColumn() && DataGrid.Canvas()) {
        // The sorted column's heading carries a small triangle at its right
        // end: point up for ascending, down for descending.
        TCanvas& canvas = *DataGrid.Canvas();
        const int half = 4;
        const int x = rect.Right - 2 * half - 4;
        const int y = rect.Top + (rect.Height() - half) / 2;
        if (x <= rect.Left) {
            return;
        }
        canvas.SetPenColor(RGB(64, 64, 64));
        for (int i = 0; i < half; ++i) {
            const int line = SortAscending() ? y + i : y + half - 1 - i;
            canvas.Line(x + half - i, line, x + half + i + 1, line);
        }
    }
    if (row > 0 && DataGrid.Canvas()) {
        // The whole cell: the rect given is the text's, inside the margins.
        DrawCellMarks(*DataGrid.Canvas(), col, row, DataGrid.CellRect(col, row));
    }
}

void TForm1::DrawCellMarks(TCanvas& canvas, int col, int row, const TRect& rect) {
    // The design's selected-cell colour is close to the rows' own, so a
    // range of cells (what Ctrl+C copies and Ctrl+X empties) gets a frame
    // around it: each cell draws the sides that lie on the range's edge.
    const TGridRect range = DataGrid.Selection();
    const bool inRange = col >= range.Left && col <= range.Right && row >= range.Top && row <= range.Bottom;
    if (inRange && (range.Left != range.Right || range.Top != range.Bottom)) {
        canvas.Brush().SetColor(kRangeFrameColor);
        const int w = kRangeFrameWidth;
        if (row == range.Top) {
            canvas.FillRect({rect.Left, rect.Top, rect.Right, rect.Top + w});
        }
        if (row == range.Bottom) {
            canvas.FillRect({rect.Left, rect.Bottom - w, rect.Right, rect.Bottom});
        }
        if (col == range.Left) {
            canvas.FillRect({rect.Left, rect.Top, rect.Left + w, rect.Bottom});
        }
        if (col == range.Right) {
            canvas.FillRect({rect.Right - w, rect.Top, rect.Right, rect.Bottom});
        }
    }
    // The find bar's match: a frame of its own inside the cell.
    if (FindBar) {
        if (const auto match = FindBar->ShownMatch(); match && match->X == col && match->Y == row) {
            canvas.Brush().SetColor(kMatchFrameColor);
            const int w = kMatchFrameWidth;
            canvas.FillRect({rect.Left, rect.Top, rect.Right, rect.Top + w});
            canvas.FillRect({rect.Left, rect.Bottom - w, rect.Right, rect.Bottom});
            canvas.FillRect({rect.Left, rect.Top, rect.Left + w, rect.Bottom});
            canvas.FillRect({rect.Right - w, rect.Top, rect.Right, rect.Bottom});
        }
    }
}

void TForm1::DataGridSelectCell(int, int row, bool& canSelect) {
    if (row != 0) {
        FSelectedRow = row;
    }
    canSelect = true;
    // The grid moves to the cell right after this.
    ShowRecordState(row);
}

void TForm1::edtAccountKeyDown(TControl&, int& key, TShiftState) {
    if (key == VK_RETURN) {
        Application().Post([this] { SelectNext(nullptr); });
    }
}

// ---- undo, redo, sorting, shortcuts, files from outside -------------------------

void TForm1::SetUpShortCuts() {
    AddShortCut('Z', ssCtrl, [this] { UndoRecords(); });
    AddShortCut('Y', ssCtrl, [this] { RedoRecords(); });
    AddShortCut('Z', ssCtrl | ssShift, [this] { RedoRecords(); });
    TButton* const loads[] = {&LoadBtn_Tran01, &LoadBtn_Tran06, &btOpenT11};
    TButton* const saves[] = {&SaveBtn_Tran01, &SaveBtn_Tran06, &btSaveT11};
    // The buttons' own clicks, so that a button the page has disabled (the
    // Tran11 panel while a record is typed) is not run by its key either.
    AddShortCut('O', ssCtrl, [this, loads] {
        TButton* button = loads[PageControl1.ActivePageIndex()];
        if (button->Enabled()) {
            button->Click();
        }
    });
    AddShortCut('S', ssCtrl, [this, saves] {
        TButton* button = saves[PageControl1.ActivePageIndex()];
        if (button->Enabled()) {
            button->Click();
        }
    });
    AddShortCut('O', ssCtrl | ssShift, [this] {
        TPageFrame* const pages[] = {&Page01, &Page06, &Page11};
        if (pages[PageControl1.ActivePageIndex()]->ImportSheetButton.Enabled()) {
            ImportSheet();
        }
    });
    AddShortCut(VK_TAB, ssCtrl, [this] { SwitchPage(1); });
    AddShortCut(VK_NEXT, ssCtrl, [this] { SwitchPage(1); });
    AddShortCut(VK_TAB, ssCtrl | ssShift, [this] { SwitchPage(-1); });
    AddShortCut(VK_PRIOR, ssCtrl, [this] { SwitchPage(-1); });
}

void TForm1::SwitchPage(int step) {
    const int count = PageControl1.PageCount();
    const int next = ((PageControl1.ActivePageIndex() + step) % count + count) % count;
    PageControl1.SetActivePageIndex(next);
    PageControl1Change();
}

void TForm1::UndoRecords() {
    if (history_.Undo()) {
        RecordsAltered();
        DataGrid.Invalidate();
    }
}

void TForm1::RedoRecords() {
    if (history_.Redo()) {
        RecordsAltered();
        DataGrid.Invalidate();
    }
}

TGridFrame TForm1::Frame() const {
    TGridFrame frame;
    for (int c = 0; c < DataGrid.ColCount(); ++c) {
        frame.widths.push_back(DataGrid.ColWidths(c));
    }
    frame.rowHeight = DataGrid.DefaultRowHeight();
    // The page whose column set the grid shows (the active page may already
    // be the next one while a switch runs).
    frame.page = FPrevPageIndex;
    frame.variant = RadioButton4.Checked() ? 1 : 0;
    return frame;
}

void TForm1::SetFrame(const TGridFrame& frame) {
    const int count = std::min(DataGrid.ColCount(), static_cast<int>(frame.widths.size()));
    for (int c = 0; c < count; ++c) {
        DataGrid.SetColWidths(c, frame.widths[static_cast<std::size_t>(c)]);
    }
    DataGrid.SetDefaultRowHeight(frame.rowHeight);
    PageControl1.SetActivePageIndex(frame.page);
    FPrevPageIndex = frame.page;
    (frame.variant ? RadioButton4 : RadioButton3).SetChecked(true);
}

int TForm1::TrailingEmptyFrom() const {
    int row = DataGrid.RowCount();
    while (row > 1 && !RowHoldsText(DataGrid, row - 1)) {
        --row;
    }
    return row;
}

void TForm1::SetSortKey(int key) {
    if (key != sortKey_) {
        sortKey_ = key;
        DataGrid.InvalidateRow(0);
    }
}

void TForm1::DataGridHeadingClick(int col) {
    if (col < 0 || col >= DataGrid.ColCount()) {
        return;
    }
    SortRecords(col, !(SortColumn() == col && SortAscending()));
}

void TForm1::SortRecords(int col, bool ascending) {
    history_.Finish();
    // The records: rows 1 to the last holding text; the empty row after them
    // stays where it is.
    const int last = TrailingEmptyFrom() - 1;
    const int key = col * 2 + (ascending ? 0 : 1);
    const int previousKey = sortKey_;
    if (last < 2) {
        SetSortKey(key);
        return;
    }
    std::optional<std::vector<int>> order;
    {
        const std::int64_t n = last;
        TLongAction action(u8"正在排序資料…"_b5, n * 24);
        order = RecordOrder(DataGrid, col, 1, last, IsNumberColumn(FPrevPageIndex, col), ascending, &action);
    }
    if (!order) {
        return; // cancelled: the grid is as it was
    }
    bool moved = false;
    for (std::size_t i = 0; i < order->size() && !moved; ++i) {
        moved = (*order)[i] != static_cast<int>(i) + 1;
    }
    if (moved) {
        DataGrid.PermuteRows(1, *order);
        // The rows the window names follow their records.
        const int editRow = FEditRow, selectedRow = FSelectedRow;
        for (std::size_t i = 0; i < order->size(); ++i) {
            const int from = (*order)[i], to = static_cast<int>(i) + 1;
            if (from == editRow) {
                FEditRow = to;
            }
            if (from == selectedRow) {
                FSelectedRow = to;
            }
        }
        history_.Sorted(1, std::move(*order), key, previousKey);
        RecordsAltered();
    }
    SetSortKey(key);
}

bool TForm1::RefusedWhileTran11RecordTyped() {
    // An import would end the Tran11 record being typed and leave it unsaved.
    // (Left on another page, the record is given up anyway: a switch back
    // to the page makes its fields read-only.)
    if (PageControl1.ActivePageIndex() == 2 && Tran11.Editing()) {
        Application().Dialogs().ShowMessage(u8"Tran11 正在新增或修改資料，請先按確認或取消，再開啟檔案。"_b5);
        return true;
    }
    return false;
}

void TForm1::OpenFiles(const std::vector<std::filesystem::path>& paths) {
    IDialogs& dialogs = Application().Dialogs();
    if (RefusedWhileTran11RecordTyped()) {
        return;
    }
    if (paths.size() != 1) {
        dialogs.ShowMessage(u8"一次只能開啟一個檔案；請只給一個 Tran01、Tran06、Tran06e 或 Tran11 檔案。"_b5);
        return;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(paths[0], ec)) {
        dialogs.ShowMessage(u8"給的是資料夾，不是檔案；請給一個 Tran01、Tran06、Tran06e 或 Tran11 檔案。"_b5);
        return;
    }
    ImportFrame(PageControl1.ActivePageIndex(), paths[0]);
}

} // namespace norvalt
