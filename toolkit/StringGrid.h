#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/CellStore.h"
#include "toolkit/Control.h"
#include "toolkit/Edit.h"
#include "toolkit/InplaceEdit.h"

class QPainter;

namespace norvalt {

class TCanvas;

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

enum TGridDrawFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The platform's cut, copy and paste requests, as sent to a control.
enum TClipboardRequest { crCut, crCopy, crPaste };

// Which scroll bars changed their visibility.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarKind { sbHorizontal, sbVertical };

// A hint about to be shown for a control: where the cursor is (client
// coordinates), where the hint goes (screen coordinates) and its text. The
// control's own hint text comes first; handlers may change all of it.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint CursorPos;
    TPoint HintPos;
    std::string HintStr;
};

struct TGridCoord {
    int X = -1;
    int Y = -1;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// The string grid: cell texts by column and row, fixed rows and columns that
// stay in view, widths and heights, the current cell and a selection, keyboard
// and mouse navigation, scrolling by whole rows and columns, owner drawing of
// visible cells and an in-place editor.
class TStringGrid : public TControl {
public:
    explicit TStringGrid(TWinControl* parent);
    ~TStringGrid() override;

    // Texts.
    std::string Cells(int col, int row) const { return std::string(store_.Get(col, row)); }
    std::string_view CellView(int col, int row) const { return store_.Get(col, row); }
    void SetCells(int col, int row, std::string_view text);
    // Sets the texts of a whole row at once (cells[i] into column i, the rest
    // emptied); the fast way to fill many rows.
    void SetRowCells(int row, std::span<const std::string_view> cells);
    // A whole row's texts at once (see CellStore::GetRow).
    std::size_t RowCellViews(int row, std::span<std::string_view> out) const {
        return store_.GetRow(row, out);
    }
    const CellStore& Store() const { return store_; }

    // Prepares for filling about `rows` rows with `bytes` bytes of text in
    // all (see CellStore::Reserve), for as long as the returned object lives.
    class TCellReservation {
    public:
        explicit TCellReservation(CellStore& store) : store_(&store) {}
        ~TCellReservation() {
            if (store_) {
                store_->EndReserve();
            }
        }
        TCellReservation(TCellReservation&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}
        TCellReservation(const TCellReservation&) = delete;
        TCellReservation& operator=(const TCellReservation&) = delete;
        TCellReservation& operator=(TCellReservation&&) = delete;

    private:
        CellStore* store_;
    };
    [[nodiscard]] TCellReservation ReserveCells(std::size_t rows, std::size_t bytes) {
        store_.Reserve(rows, bytes);
        return TCellReservation(store_);
    }

    // Counts. Growing adds empty rows or columns at the end; shrinking drops them.
    int ColCount() const { return store_.ColCount(); }
    int RowCount() const { return store_.RowCount(); }
    void SetColCount(int count);
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    // Sizes. No column, row or grid line is larger than kMaxCellSize pixels
    // (a larger size is cut to it, a negative one is 0), so that the sums of
    // sizes the geometry makes stay far inside an int.
    static constexpr int kMaxCellSize = 65535;
    static int ClampCellSize(int size) { return size < 0 ? 0 : (size > kMaxCellSize ? kMaxCellSize : size); }
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Sets the height of every row.
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    virtual void SetGridLineWidth(int width);

    // Current cell and selection.
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int col) { FocusCell(col, row_, true); }
    void SetRow(int row) { FocusCell(col_, row, true); }
    // Moves the current cell as a click would (subject to SelectCell).
    void FocusCell(int col, int row, bool moveAnchor);
    TGridRect Selection() const { return selection_; }
    void SetSelection(const TGridRect& selection);
    int TopRow() const { return topRow_; }
    // Scrolls the rows, when needed, so that `row` shows whole; the current
    // cell stays where it is.
    void MakeRowVisible(int row) { ScrollIntoView(-1, row); }
    int LeftCol() const { return leftCol_; }
    void SetTopRow(int row);
    void SetLeftCol(int col);
    int VisibleRowCount();
    int VisibleColCount();

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    bool DefaultDrawing = true;
    // Fixed cells drawn as raised 3-D buttons.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);
    // Whether the grid (or its editor) has the keyboard focus.
    bool GridFocused() const;
    int ClientWidth() const { return ViewWidth(); }
    int ClientHeight() const { return ViewHeight(); }
    TPoint ClientToScreen(TPoint p) const;
    // Scroll bars as shown now, and shown or hidden against the grid's own
    // choice (until the next change of what the grid needs).
    bool HorzScrollBarVisible() const;
    bool VertScrollBarVisible() const;
    void SetScrollBarsVisible(bool horizontal, bool vertical);
    // Hints: only with ShowHint on. ActivateHint runs the hint request for a
    // point of the grid (as the pointer resting there does) and returns
    // whether a hint shows, with what; CancelHint hides a showing hint.
    bool ShowHint = false;
    std::string Hint;
    bool ActivateHint(TPoint clientPos, THintInfo& info);
    void CancelHint();
    // The hint shown last and whether it still shows.
    bool HintShowing() const { return hintShowing_; }
    const THintInfo& ShownHint() const { return shownHint_; }
    TColor FixedColorValue() const { return fixedColor_; }
    virtual void SetFixedColor(TColor color);

    // Geometry in the grid's own coordinates; an empty rectangle for a cell
    // that is not in view.
    TRect CellRect(int col, int row);
    TGridCoord MouseToCell(int x, int y);
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateRect(const TRect& rect);
    void Invalidate();

    // Moves a row or column with its texts (and whatever RowMoved and
    // ColumnMoved move besides); the current cell follows.
    void MoveRow(int from, int to);
    void MoveColumn(int from, int to);

    // In-place editing.
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    TInplaceEdit* InplaceEditor() const { return editor_.get(); }
    // Whether the editor is shown, and the cell it edits.
    bool EditorVisible() const;
    int EditorCol() const { return editCol_; }
    int EditorRow() const { return editRow_; }

    // The grid's entries in the component stream (StringGridFiler.cpp): counts,
    // sizes, options and fixed colour; then the column widths and row heights.
    void PublishProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;

    // Events.
    std::function<void(int col, int row, const TRect& rect, TGridDrawState state)> OnDrawCell;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void()> OnDblClick;
    std::function<void()> OnClick;
    TKeyEvent OnKeyDown;

    // Tab stops by column (every column is one until told otherwise).
    bool TabStops(int col) const;
    void SetTabStops(int col, bool on);

    // The canvas of the paint in progress (only valid inside DrawCell).
    TCanvas* Canvas() const { return canvas_; }

    // Handles a key as the grid does (tests and the editor hand keys here):
    // raises OnKeyDown, then navigates unless the key was consumed (set to 0).
    // An override runs its own step and then the grid's.
    virtual void KeyDown(int& key, TShiftState shift);
    // A typed character after its key went through KeyDown: the CP950 bytes of
    // one character, or a control character ("\b", "\r", "\x1b"). With the
    // editing option, Backspace or a printable character opens the editor and
    // is typed into it. Clearing `ch` consumes it.
    virtual void KeyPress(std::string& ch);
    // Sends the grid the platform's cut, copy or paste request.
    void SendClipboardRequest(TClipboardRequest request) { ClipboardRequest(request); }
    // Paints the visible area onto a painter (the widget's paint does this).
    void PaintTo(QPainter& painter, const TRect& clip);

    // Mouse input as the widget delivers it (tests may call these too):
    // buttons, moves with or without a button, double clicks (ssDouble).
    void SendMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
        MouseDown(button, shift, x, y);
    }
    void SendMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }
    void SendMouseUp(TMouseButton button, TShiftState shift, int x, int y) { MouseUp(button, shift, x, y); }
    void SendCancelMode() { CancelMode(); }

protected:
    // Paints the visible cells and the grid lines; DrawCell runs for each cell.
    virtual void Paint();
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Fills the cell and writes its text: the drawing DefaultDrawing stands for.
    virtual void DefaultDrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    virtual bool SelectCell(int col, int row);
    virtual void DblClick();
    virtual void RowMoved(int from, int to);
    virtual void ColumnMoved(int from, int to);
    // The platform's cut, copy and paste requests (Ctrl+X, Ctrl+C, Ctrl+V and
    // their platform equivalents not consumed by KeyDown).
    virtual void ClipboardRequest(TClipboardRequest /*request*/) {}
    // The keyboard focus came into the grid (or its editor) from outside, or
    // left both for another control.
    virtual void DoEnter() {}
    virtual void DoExit() {}
    // Sets the editor mode alone, without showing or hiding the editor.
    void SetEditorModeFlag(bool on) { editorMode_ = on; }
    // The cell under the latest mouse press, (-1, -1) when none.
    TGridCoord MouseDownCell() const { return mouseDownCell_; }
    virtual std::unique_ptr<TInplaceEdit> CreateEditor();
    virtual bool CanEditShow();
    virtual bool CanEditModify() { return true; }
    virtual std::string GetEditText(int col, int row) { return Cells(col, row); }
    virtual void SetEditText(int col, int row, const std::string& text) { SetCells(col, row, text); }
    // Runs after the counts or sizes changed.
    virtual void SizeChanged() {}
    // Mouse steps: the grid's own handling is sizing, moving, selecting and
    // the double click; overrides run before or instead of it.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The grid lost the mouse (focus moved elsewhere): drop any mouse action.
    virtual void CancelMode();
    void SetMouseCapture(bool on);
    bool MouseCapture() const { return capture_; }
    void SetMouseTracking(bool on);
    // After the first visible row or column changed.
    virtual void TopLeftChanged() {}
    // After a column width or a row height changed (not the counts).
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    // After the control's size changed.
    virtual void Resize() {}
    // When the scroll bars the grid needs differ from the ones it needed
    // before: `which` says which changed, and the answers are the bars shown.
    virtual void ScrollBarsChanged(TScrollStyle /*which*/, bool& /*horizontal*/, bool& /*vertical*/) {}
    // While a scroll bar's thumb is dragged (without thumb tracking the grid
    // scrolls only when it is let go); ScrollTo scrolls to a thumb position.
    virtual void ThumbDragged(TScrollBarKind /*kind*/, int /*position*/) {}
    void ScrollTo(TScrollBarKind kind, int position);
    // The request to show a hint for the grid at info.CursorPos.
    virtual void HintRequest(THintInfo& /*info*/, bool& /*canShow*/) {}
    // The grid paints its normal cells in the colour of its Font, which the
    // widget's (Qt's) font does not hold: every font change repaints.
    void ApplyFont() override;

    // Moves a row's height (a column's width and tab stop) as MoveRow
    // (MoveColumn) does, and nothing else: for structural operations that
    // move the texts themselves.
    void MoveRowHeight(int from, int to);
    void MoveColWidth(int from, int to);

    // The editor's cell follows row and column moves.
    void SetEditorCell(int col, int row) {
        editCol_ = col;
        editRow_ = row;
    }
    void ForceCurrent(int col, int row);
    CellStore& MutableStore() { return store_; }

private:
    friend class TInplaceEdit;
    class View;
    View& ViewWidget() const;
    int ViewWidth() const;
    int ViewHeight() const;
    int FixedWidth() const;
    int FixedHeight() const;
    int MaxTopRow();
    int MaxLeftCol();
    void ScrollIntoView(int col, int row);
    void UpdateScrollBars();
    void ClampCurrent();
    void UpdateSelectionAfterMove(bool moveAnchor);
    bool RowInView(int row) const;
    void PlaceEditor();
    // Stores a visible editor's changed text in its cell.
    void StoreEditorText();
    void CheckScrollBars();
    // A column's tab stop goes with the column.
    void MoveTabStop(int from, int to);
    // Raises DoEnter or DoExit when the focus crossed the grid's border.
    void TrackFocus();

    CellStore store_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_; // empty while every row has the default height
    int gridLineWidth_ = 1;
    int col_ = 1;
    int row_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;
    TGridRect selection_{1, 1, 1, 1};
    int topRow_ = 1;
    int leftCol_ = 1;
    int lastVisibleRow_ = 0; // from the latest layout, for cheap invalidation
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TColor fixedColor_ = clBtnFace;
    TCanvas* canvas_ = nullptr;
    TRect clip_;
    bool ctl3D_ = true;
    bool capture_ = false;
    bool scrollBarsSeen_ = false;
    bool hScrollBar_ = false;
    bool vScrollBar_ = false;
    bool checkingScrollBars_ = false;
    bool hintShowing_ = false;
    THintInfo shownHint_;
    std::vector<char> notTabStops_; // by column; missing entries are tab stops
    bool focusInside_ = false;
    TGridCoord mouseDownCell_;

    std::unique_ptr<TInplaceEdit> editor_;
    bool editorMode_ = false;
    int editCol_ = -1;
    int editRow_ = -1;

    enum class Drag { None, Select, SizeColumn, MoveRow, MoveColumn };
    Drag drag_ = Drag::None;
    int dragIndex_ = -1;
    int dragStart_ = 0;
    int dragOrigin_ = 0;
};

} // namespace norvalt
