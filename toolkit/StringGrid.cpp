// TStringGrid: construction, the cell texts and counts, sizes and options.

#include "toolkit/StringGrid.h"

#include <algorithm>

#include "toolkit/StringGridView.h"

namespace norvalt {

// Starts with 5 by 5 cells at the default column width; the view is marked ready only after the
// store, widths and colour are set, and then the scroll bars are fitted.
TStringGrid::TStringGrid(TWinControl* parent) : TControl(parent, new View(this)) {
    store_.Resize(5, 5);
    colWidths_.assign(5, defaultColWidth_);
    SetColor(clWindow);
    ApplyColor();
    ViewWidget().ready = true;
    UpdateScrollBars();
}

TStringGrid::~TStringGrid() = default;

TStringGrid::View& TStringGrid::ViewWidget() const {
    return *static_cast<View*>(Widget());
}
int TStringGrid::ViewWidth() const {
    return ViewWidget().viewport()->width();
}
int TStringGrid::ViewHeight() const {
    return ViewWidget().viewport()->height();
}

// ---- texts and counts ------------------------------------------------------

void TStringGrid::SetCells(int col, int row, std::string_view text) {
    store_.Set(col, row, text);
    // A cell outside the rows in view is stored without a repaint.
    if (RowInView(row)) {
        InvalidateCell(col, row);
    }
}

void TStringGrid::SetRowCells(int row, std::span<const std::string_view> cells) {
    store_.SetRow(row, cells);
    if (RowInView(row)) {
        InvalidateRow(row);
    }
}

void TStringGrid::SetColCount(int count) {
    // A negative count becomes 0, and an unchanged count returns before any repaint or
    // SizeChanged.
    count = std::max(count, 0);
    if (count == ColCount()) {
        return;
    }
    // Keeps at least one non-fixed column where one exists: with 3 fixed columns, a count of 2
    // leaves 1 fixed and a count of 0 leaves none.
    if (count <= fixedCols_) {
        fixedCols_ = std::max(count - 1, 0);
    }
    store_.Resize(count, RowCount());
    // New columns take the default width, so colWidths_ keeps one entry per column.
    colWidths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
    ClampCurrent();
    UpdateScrollBars();
    Invalidate();
    SizeChanged();
}

void TStringGrid::SetRowCount(int count) {
    count = std::max(count, 0);
    if (count == RowCount()) {
        return;
    }
    if (count <= fixedRows_) {
        fixedRows_ = std::max(count - 1, 0);
    }
    // An editor on a row being removed is hidden before the store shrinks.
    if (editorMode_ && editRow_ >= count) {
        HideEditor();
    }
    store_.Resize(ColCount(), count);
    // An empty rowHeights_ means every row has the default height; it grows only once some row has
    // its own height.
    if (!rowHeights_.empty()) {
        rowHeights_.resize(static_cast<std::size_t>(count), defaultRowHeight_);
    }
    ClampCurrent();
    UpdateScrollBars();
    Invalidate();
    SizeChanged();
}

void TStringGrid::SetFixedCols(int count) {
    // With 4 columns, asking for 10 fixed gives 3. The current cell and the left column move to
    // the first non-fixed column.
    fixedCols_ = std::clamp(count, 0, std::max(ColCount() - 1, 0));
    leftCol_ = fixedCols_;
    col_ = fixedCols_;
    UpdateSelectionAfterMove(true);
    ClampCurrent();
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::SetFixedRows(int count) {
    fixedRows_ = std::clamp(count, 0, std::max(RowCount() - 1, 0));
    topRow_ = fixedRows_;
    row_ = fixedRows_;
    UpdateSelectionAfterMove(true);
    ClampCurrent();
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::ClampCurrent() {
    // The current cell stays in the non-fixed part: with 5 columns, 1 fixed and col_ 7, it becomes
    // 4. When no column is left outside the fixed ones, the range collapses onto fixedCols_.
    const int col = std::clamp(col_, fixedCols_, std::max(ColCount() - 1, fixedCols_));
    const int row = std::clamp(row_, fixedRows_, std::max(RowCount() - 1, fixedRows_));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(MaxTopRow(), fixedRows_));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
    if (col != col_ || row != row_) {
        col_ = col;
        row_ = row;
        UpdateSelectionAfterMove(true);
    } else {
        // When the current cell stays where it is, only the selection's right and bottom are cut
        // back to the last column and row.
        selection_.Right = std::min(selection_.Right, std::max(ColCount() - 1, 0));
        selection_.Bottom = std::min(selection_.Bottom, std::max(RowCount() - 1, 0));
    }
}

// Sets the cell unchecked and then clamps it, so out-of-range arguments land on the nearest
// allowed cell; the selection is redone even when nothing moved.
void TStringGrid::ForceCurrent(int col, int row) {
    col_ = col;
    row_ = row;
    ClampCurrent();
    UpdateSelectionAfterMove(true);
    Invalidate();
}

// ---- sizes -----------------------------------------------------------------

void TStringGrid::SetDefaultColWidth(int width) {
    width = ClampCellSize(width);
    defaultColWidth_ = width;
    // Every column takes the new width, and widths set one by one are lost.
    colWidths_.assign(static_cast<std::size_t>(ColCount()), width);
    UpdateScrollBars();
    Invalidate();
    SizeChanged();
    ColWidthsChanged();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = ClampCellSize(height);
    // Clearing drops every row height set one by one.
    rowHeights_.clear();
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    SizeChanged();
    RowHeightsChanged();
}

int TStringGrid::ColWidths(int col) const {
    // A column out of range reads as the default width.
    return (col >= 0 && col < ColCount()) ? colWidths_[static_cast<std::size_t>(col)] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width) {
    // The check compares the clamped width, so a width that clamps to the current value is no
    // change and signals nothing.
    if (col < 0 || col >= ColCount() || ColWidths(col) == ClampCellSize(width)) {
        return; // a width that stays is no change
    }
    colWidths_[static_cast<std::size_t>(col)] = ClampCellSize(width);
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    SizeChanged();
    ColWidthsChanged();
}

int TStringGrid::RowHeights(int row) const {
    if (row < 0 || row >= RowCount() || rowHeights_.empty()) {
        return defaultRowHeight_;
    }
    return rowHeights_[static_cast<std::size_t>(row)];
}

void TStringGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    if (rowHeights_.empty()) {
        // The first height set on a single row fills the vector with the default for every row.
        rowHeights_.assign(static_cast<std::size_t>(RowCount()), defaultRowHeight_);
    }
    rowHeights_[static_cast<std::size_t>(row)] = ClampCellSize(height);
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    SizeChanged();
    RowHeightsChanged();
}

void TStringGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = ClampCellSize(width);
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::SetOptions(TGridOptions options) {
    options_ = options;
    // Switching goEditing off hides an editor that is showing; switching goAlwaysShowEditor on
    // turns editor mode on, and clearing it later does not turn it off.
    if (!(options_ & goEditing) && EditorVisible()) {
        HideEditor();
    }
    if (options_ & goAlwaysShowEditor) {
        editorMode_ = true;
    }
    UpdateSelectionAfterMove(false);
    Invalidate();
}

void TStringGrid::SetFixedColor(TColor color) {
    fixedColor_ = color;
    Invalidate();
}

} // namespace norvalt
