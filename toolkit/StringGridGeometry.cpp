// TStringGrid: cell geometry, scrolling, the current cell and selection, moving rows and columns.

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "toolkit/MoveItem.h"
#include "toolkit/QtBridge.h"
#include "toolkit/StringGrid.h"
#include "toolkit/StringGridView.h"

namespace norvalt {

// ---- geometry --------------------------------------------------------------

int TStringGrid::FixedWidth() const {
    // Fixed columns past the largest view add nothing that shows.
    int w = 0;
    // Each fixed column adds its width plus one grid line, so two fixed columns of 64 with a line
    // width of 1 give 130.
    for (int c = 0; c < fixedCols_ && c < ColCount() && w < QWIDGETSIZE_MAX; ++c) {
        w += ColWidths(c) + gridLineWidth_;
    }
    return w;
}

// The same sum for the fixed rows: one fixed row of 24 with a line width of 1 gives 25.
int TStringGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_ && r < RowCount() && h < QWIDGETSIZE_MAX; ++r) {
        h += RowHeights(r) + gridLineWidth_;
    }
    return h;
}

// Walks up from the last row and adds heights until they overflow the room under the fixed rows.
// The last row always counts, even when it is taller than the room. With a room of 100, rows of
// 24, a line width of 1, ten rows and one fixed row: rows 9 to 6 use exactly 100, row 5 makes 125,
// so the result is 6.
int TStringGrid::MaxTopRow() {
    const int room = ViewHeight() - FixedHeight();
    int top = RowCount() - 1;
    int used = 0;
    for (int r = RowCount() - 1; r >= fixedRows_; --r) {
        used += RowHeights(r) + gridLineWidth_;
        if (used > room && r != RowCount() - 1) {
            break;
        }
        top = r;
    }
    return std::max(top, fixedRows_);
}

// The same walk for columns: the leftmost column from which the last column still shows, never
// below the first scrolled column.
int TStringGrid::MaxLeftCol() {
    const int room = ViewWidth() - FixedWidth();
    int left = ColCount() - 1;
    int used = 0;
    for (int c = ColCount() - 1; c >= fixedCols_; --c) {
        used += ColWidths(c) + gridLineWidth_;
        if (used > room && c != ColCount() - 1) {
            break;
        }
        left = c;
    }
    return std::max(left, fixedCols_);
}

// Counts only whole rows from topRow_ that fit the room, so a partly shown last row does not
// count, and the result is 0 when the top row alone is taller than the room.
int TStringGrid::VisibleRowCount() {
    const int room = ViewHeight() - FixedHeight();
    int used = 0, count = 0;
    for (int r = topRow_; r < RowCount(); ++r) {
        used += RowHeights(r) + gridLineWidth_;
        if (used > room) {
            break;
        }
        ++count;
    }
    return count;
}

// Whole columns from leftCol_ that fit the room; a partly shown last column does not count.
int TStringGrid::VisibleColCount() {
    const int room = ViewWidth() - FixedWidth();
    int used = 0, count = 0;
    for (int c = leftCol_; c < ColCount(); ++c) {
        used += ColWidths(c) + gridLineWidth_;
        if (used > room) {
            break;
        }
        ++count;
    }
    return count;
}

// Fixed cells are measured from 0, scrolled cells from the fixed edge starting at leftCol_ or
// topRow_; the loops stop once past the view's edge.
TRect TStringGrid::CellRect(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
        return {};
    }
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col && x < ViewWidth(); ++c) {
            x += ColWidths(c) + gridLineWidth_;
        }
    } else {
        // A scrolled column left of leftCol_ (or a row above topRow_ below) is out of view.
        if (col < leftCol_) {
            return {};
        }
        x = FixedWidth();
        for (int c = leftCol_; c < col && x < ViewWidth(); ++c) {
            x += ColWidths(c) + gridLineWidth_;
        }
    }
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row && y < ViewHeight(); ++r) {
            y += RowHeights(r) + gridLineWidth_;
        }
    } else {
        if (row < topRow_) {
            return {};
        }
        y = FixedHeight();
        for (int r = topRow_; r < row && y < ViewHeight(); ++r) {
            y += RowHeights(r) + gridLineWidth_;
        }
    }
    // A cell that starts at or past the right or bottom edge is out of view; a cell cut by the
    // edge still gets its full size.
    if (x >= ViewWidth() || y >= ViewHeight()) {
        return {};
    }
    // The rectangle leaves out the grid line after the cell: with one fixed column of 64 and a
    // line of 1, column 1 at leftCol_ 1 spans x 65 to 129.
    return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

TGridCoord TStringGrid::MouseToCell(int x, int y) {
    TGridCoord cell;
    // Each band covers a column plus the grid line after it, so a point on a grid line belongs to
    // the cell to its left or above it.
    auto findCol = [&]() -> int {
        int left = 0;
        for (int c = 0; c < fixedCols_ && c < ColCount(); ++c) {
            left += ColWidths(c) + gridLineWidth_;
            if (x < left) {
                return c;
            }
        }
        for (int c = leftCol_; c < ColCount() && left <= x; ++c) {
            left += ColWidths(c) + gridLineWidth_;
            if (x < left) {
                return c;
            }
        }
        return -1;
    };
    auto findRow = [&]() -> int {
        int top = 0;
        for (int r = 0; r < fixedRows_ && r < RowCount(); ++r) {
            top += RowHeights(r) + gridLineWidth_;
            if (y < top) {
                return r;
            }
        }
        for (int r = topRow_; r < RowCount() && top <= y; ++r) {
            top += RowHeights(r) + gridLineWidth_;
            if (y < top) {
                return r;
            }
        }
        return -1;
    };
    if (x >= 0 && y >= 0) {
        cell.X = findCol();
        cell.Y = findRow();
        // A point past the last column or row on either axis makes both coordinates -1, as does a
        // negative x or y.
        if (cell.X < 0 || cell.Y < 0) {
            cell = {};
        }
    }
    return cell;
}

// Uses lastVisibleRow_ from the latest UpdateScrollBars instead of measuring, so it is only as
// current as that layout.
bool TStringGrid::RowInView(int row) const {
    return row < fixedRows_ || (row >= topRow_ && row <= lastVisibleRow_);
}

void TStringGrid::InvalidateCell(int col, int row) {
    const TRect r = CellRect(col, row);
    // CellRect is empty for a cell out of view, so nothing repaints then.
    if (r.Width() > 0) {
        ViewWidget().viewport()->update(ToQRect(r));
    }
}

void TStringGrid::InvalidateRow(int row) {
    if (RowInView(row)) {
        // Takes the row's top and height from the first scrolled column (column 0 when none) and
        // repaints the full view width, plus the grid line under the row.
        const TRect r = CellRect(fixedCols_ < ColCount() ? fixedCols_ : 0, row);
        ViewWidget().viewport()->update(QRect(0, r.Top, ViewWidth(), r.Height() + gridLineWidth_));
    }
}

void TStringGrid::InvalidateRect(const TRect& rect) {
    if (rect.Width() > 0 && rect.Height() > 0) {
        ViewWidget().viewport()->update(ToQRect(rect));
    }
}

void TStringGrid::Invalidate() {
    ViewWidget().viewport()->update();
}

void TStringGrid::ApplyFont() {
    // Qt repaints for a new face, size or style, but a font of Qt has no
    // colour, so a change of only the colour would repaint nothing.
    TControl::ApplyFont();
    Invalidate();
}


// ---- scrolling -------------------------------------------------------------

void TStringGrid::UpdateScrollBars() {
    View& view = ViewWidget();
    // Clamps the first scrolled row and column first, so a smaller count or larger sizes cannot
    // leave them past the point where the last row or column fits.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(MaxTopRow(), fixedRows_));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
    view.updating = true;
    QScrollBar* v = view.verticalScrollBar();
    // A scroll bar's position 0 is the first scrolled row; its value is topRow_ minus fixedRows_,
    // and ScrollTo adds fixedRows_ back.
    v->setRange(0, std::max(MaxTopRow() - fixedRows_, 0));
    // The page step is the count of whole visible rows, at least 1 even when none fit.
    v->setPageStep(std::max(VisibleRowCount(), 1));
    v->setValue(topRow_ - fixedRows_);
    QScrollBar* h = view.horizontalScrollBar();
    h->setRange(0, std::max(MaxLeftCol() - fixedCols_, 0));
    h->setPageStep(std::max(VisibleColCount(), 1));
    h->setValue(leftCol_ - fixedCols_);
    view.updating = false;
    // The last row that can show, for the cheap visibility test of SetCells.
    int y = FixedHeight();
    // Counts every row that starts above the bottom edge, including a partly shown one. It starts
    // at topRow_ - 1, so that with no room RowInView is false for every scrolled row.
    int last = topRow_ - 1;
    for (int r = topRow_; r < RowCount() && y < ViewHeight(); ++r) {
        y += RowHeights(r) + gridLineWidth_;
        last = r;
    }
    lastVisibleRow_ = last;
    CheckScrollBars();
}

void TStringGrid::CheckScrollBars() {
    View& view = ViewWidget();
    // A bar is needed when its range maximum is above 0, that is, when there is somewhere to
    // scroll.
    const bool h = view.horizontalScrollBar()->maximum() > 0;
    const bool v = view.verticalScrollBar()->maximum() > 0;
    // The first call, and any call made while ScrollBarsChanged runs, only records the need, so
    // the handler is never raised from inside itself.
    if (!scrollBarsSeen_ || checkingScrollBars_) {
        scrollBarsSeen_ = true;
        hScrollBar_ = h;
        vScrollBar_ = v;
        return;
    }
    if (h == hScrollBar_ && v == vScrollBar_) {
        return;
    }
    // Example: the horizontal need changes from false to true and the vertical need stays the
    // same, giving ssHorizontal.
    const TScrollStyle which = h != hScrollBar_ && v != vScrollBar_ ? ssBoth
                               : h != hScrollBar_                   ? ssHorizontal
                                                                    : ssVertical;
    hScrollBar_ = h;
    vScrollBar_ = v;
    bool showH = h, showV = v;
    checkingScrollBars_ = true;
    ScrollBarsChanged(which, showH, showV);
    // An answer equal to the need keeps Qt's as-needed policy; a different answer forces the bar
    // on or off.
    view.setHorizontalScrollBarPolicy(showH == h ? Qt::ScrollBarAsNeeded
                                      : showH    ? Qt::ScrollBarAlwaysOn
                                                 : Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(showV == v ? Qt::ScrollBarAsNeeded
                                    : showV    ? Qt::ScrollBarAlwaysOn
                                               : Qt::ScrollBarAlwaysOff);
    checkingScrollBars_ = false;
}

bool TStringGrid::HorzScrollBarVisible() const {
    const View& view = ViewWidget();
    // A forced policy decides; with the as-needed policy the bar shows while its range maximum is
    // above 0.
    return view.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
           (view.horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
            view.horizontalScrollBar()->maximum() > 0);
}

bool TStringGrid::VertScrollBarVisible() const {
    const View& view = ViewWidget();
    return view.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
           (view.verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
            view.verticalScrollBar()->maximum() > 0);
}

void TStringGrid::SetScrollBarsVisible(bool horizontal, bool vertical) {
    View& view = ViewWidget();
    view.setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Maps a thumb position back to a row or column: with one fixed row, position 3 gives
// SetTopRow(4).
void TStringGrid::ScrollTo(TScrollBarKind kind, int position) {
    if (kind == sbVertical) {
        SetTopRow(fixedRows_ + position);
    } else {
        SetLeftCol(fixedCols_ + position);
    }
}

void TStringGrid::SetTopRow(int row) {
    // Clamps the row to the scrolled rows; an unchanged row returns early, so TopLeftChanged does
    // not run.
    row = std::clamp(row, fixedRows_, std::max(MaxTopRow(), fixedRows_));
    if (row == topRow_) {
        return;
    }
    topRow_ = row;
    // Scroll bars and lastVisibleRow_ come first, then the repaint and the editor's new place, so
    // TopLeftChanged sees the final layout.
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    TopLeftChanged();
}

void TStringGrid::SetLeftCol(int col) {
    col = std::clamp(col, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
    if (col == leftCol_) {
        return;
    }
    leftCol_ = col;
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    TopLeftChanged();
}

void TStringGrid::ScrollIntoView(int col, int row) {
    // A row below the fixed count, such as the -1 from MakeRowVisible, leaves the rows alone.
    if (row >= fixedRows_) {
        if (row < topRow_) {
            SetTopRow(row);
        } else {
            // The smallest top row from which `row` shows whole.
            const int room = ViewHeight() - FixedHeight();
            int used = 0;
            int top = row;
            // Finds the smallest top from which the target row shows whole, and scrolls only
            // forward; r != row keeps a row taller than the room as the top row by itself.
            for (int r = row; r >= fixedRows_; --r) {
                used += RowHeights(r) + gridLineWidth_;
                if (used > room && r != row) {
                    break;
                }
                top = r;
            }
            if (top > topRow_) {
                SetTopRow(top);
            }
        }
    }
    // The same for columns; a column below the fixed count leaves the columns alone.
    if (col >= fixedCols_) {
        if (col < leftCol_) {
            SetLeftCol(col);
        } else {
            const int room = ViewWidth() - FixedWidth();
            int used = 0;
            int left = col;
            for (int c = col; c >= fixedCols_; --c) {
                used += ColWidths(c) + gridLineWidth_;
                if (used > room && c != col) {
                    break;
                }
                left = c;
            }
            if (left > leftCol_) {
                SetLeftCol(left);
            }
        }
    }
}


// ---- current cell and selection ---------------------------------------------

bool TStringGrid::SelectCell(int col, int row) {
    // A cell can be selected unless OnSelectCell clears the flag.
    bool canSelect = true;
    if (OnSelectCell) {
        OnSelectCell(col, row, canSelect);
    }
    return canSelect;
}

void TStringGrid::UpdateSelectionAfterMove(bool moveAnchor) {
    // Without range select, or when the anchor moves, the anchor follows the current cell and the
    // selection is just that cell. With range select it spans from anchor to current cell: anchor
    // (2,5) and current (4,3) give {2,3,4,5}.
    if (moveAnchor || !(options_ & goRangeSelect)) {
        anchorCol_ = col_;
        anchorRow_ = row_;
    }
    selection_ = {std::min(anchorCol_, col_), std::min(anchorRow_, row_), std::max(anchorCol_, col_),
                  std::max(anchorRow_, row_)};
    // Row select widens the selection across every scrolled column.
    if (options_ & goRowSelect) {
        selection_.Left = fixedCols_;
        selection_.Right = std::max(ColCount() - 1, fixedCols_);
    }
}

void TStringGrid::SetSelection(const TGridRect& selection) {
    anchorCol_ = selection.Left;
    anchorRow_ = selection.Top;
    // The current cell becomes the bottom-right corner, kept within the scrolled cells; without
    // range select the selection then collapses to that cell.
    col_ = std::clamp(selection.Right, fixedCols_, std::max(ColCount() - 1, fixedCols_));
    row_ = std::clamp(selection.Bottom, fixedRows_, std::max(RowCount() - 1, fixedRows_));
    UpdateSelectionAfterMove(false);
    Invalidate();
}

void TStringGrid::FocusCell(int col, int row, bool moveAnchor) {
    // With no scrolled column or no scrolled row there is no cell to focus.
    if (ColCount() <= fixedCols_ || RowCount() <= fixedRows_) {
        return;
    }
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    if (col != col_ || row != row_) {
        // SelectCell is asked only when the cell changes; a refusal leaves the cell, the selection
        // and the scroll position as they were.
        if (!SelectCell(col, row)) {
            return;
        }
        // An editor that goes on editing moves to the new cell in ShowEditor,
        // which stores the old cell's text first (and asks CanEditShow while
        // the editor still shows on the old cell).
        if (EditorVisible() && !editorMode_ && !(options_ & goAlwaysShowEditor)) {
            HideEditor();
        }
        col_ = col;
        row_ = row;
    }
    // Runs even when the cell did not change, so a click on the current cell with moveAnchor
    // collapses a range.
    UpdateSelectionAfterMove(moveAnchor);
    ScrollIntoView(col_, row_);
    Invalidate();
    // The editor reopens on the new cell when editing is on or the always-show option is set.
    if (editorMode_ || (options_ & goAlwaysShowEditor)) {
        ShowEditor();
    }
}

void TStringGrid::MoveRowHeight(int from, int to) {
    // With rowHeights_ empty every row has the default height, so there is nothing to move.
    if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount() || rowHeights_.empty()) {
        return;
    }
    MoveItem(rowHeights_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::MoveColWidth(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= ColCount() || to >= ColCount()) {
        return;
    }
    MoveItem(colWidths_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    // The tab stop goes with the width; the texts and the current cell stay.
    MoveTabStop(from, to);
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::MoveTabStop(int from, int to) {
    if (notTabStops_.empty()) {
        return;
    }
    // An empty vector means every column is a tab stop. Otherwise it grows with tab-stop entries
    // (0) to cover both indices, so a flag moved past the old end still lands at `to`.
    notTabStops_.resize(std::max(notTabStops_.size(), static_cast<std::size_t>(std::max(from, to)) + 1), 0);
    MoveItem(notTabStops_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

void TStringGrid::MoveRow(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount()) {
        return;
    }
    // The editor hides before the move, so its text goes into its old cell; it shows again
    // afterwards at the current cell.
    const bool editing = EditorVisible();
    if (editing) {
        HideEditor();
    }
    if (!rowHeights_.empty()) {
        MoveItem(rowHeights_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    }
    RowMoved(from, to);
    // The moved row takes its new index and the rows between shift by one: moving row 2 to 5 turns
    // a current row 4 into 3, and a current row 2 into 5.
    if (row_ == from) {
        row_ = to;
    } else if (from < row_ && row_ <= to) {
        --row_;
    } else if (to <= row_ && row_ < from) {
        ++row_;
    }
    // The anchor resets to the current cell, so any range collapses.
    UpdateSelectionAfterMove(true);
    Invalidate();
    if (editing) {
        ShowEditor();
    }
}

void TStringGrid::MoveColumn(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= ColCount() || to >= ColCount()) {
        return;
    }
    const bool editing = EditorVisible();
    if (editing) {
        HideEditor();
    }
    MoveItem(colWidths_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    MoveTabStop(from, to);
    ColumnMoved(from, to);
    if (col_ == from) {
        col_ = to;
    } else if (from < col_ && col_ <= to) {
        --col_;
    } else if (to <= col_ && col_ < from) {
        ++col_;
    }
    UpdateSelectionAfterMove(true);
    Invalidate();
    if (editing) {
        ShowEditor();
    }
}

// The grid's own step moves the texts in the store; an override that does not call it leaves the
// texts where they were.
void TStringGrid::RowMoved(int from, int to) {
    store_.MoveRow(from, to);
}
void TStringGrid::ColumnMoved(int from, int to) {
    store_.MoveCol(from, to);
}

} // namespace norvalt
