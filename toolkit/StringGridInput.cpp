// TStringGrid: keyboard and mouse input, focus, hints and painting.

#include <QApplication>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/QtBridge.h"
#include "toolkit/StringGrid.h"
#include "toolkit/StringGridView.h"

namespace norvalt {

// ---- keyboard and mouse ------------------------------------------------------

void TStringGrid::KeyDown(int& key, TShiftState shift) {
    // OnKeyDown sees the key first and can consume it by setting it to 0. Because key is a
    // reference, the caller sees the zero too, and nothing below runs.
    if (OnKeyDown) {
        OnKeyDown(*this, key, shift);
        if (key == 0) {
            return;
        }
    }
    // A page is the number of visible rows, but never less than 1, so PageUp and PageDown always
    // move. For example, with 10 rows visible, PageDown from row 5 asks for row 15.
    const int page = std::max(VisibleRowCount(), 1);
    int col = col_, row = row_;
    const bool ctrl = (shift & ssCtrl) != 0;
    switch (key) {
    case VK_UP:
        --row;
        break;
    case VK_DOWN:
        ++row;
        break;
    case VK_LEFT:
        // With goRowSelect the whole row is the selection, so Left and Right scroll the columns by
        // one instead of changing the current column.
        if (options_ & goRowSelect) {
            SetLeftCol(leftCol_ - 1);
            return;
        }
        --col;
        break;
    case VK_RIGHT:
        if (options_ & goRowSelect) {
            SetLeftCol(leftCol_ + 1);
            return;
        }
        ++col;
        break;
    case VK_PRIOR:
        row -= page;
        break;
    case VK_NEXT:
        row += page;
        break;
    case VK_HOME:
        // Home goes to the first non-fixed column, and Ctrl+Home also to the first non-fixed row.
        // End and Ctrl+End go to the last column and the last row.
        col = fixedCols_;
        if (ctrl) {
            row = fixedRows_;
        }
        break;
    case VK_END:
        col = ColCount() - 1;
        if (ctrl) {
            row = RowCount() - 1;
        }
        break;
    // Tab wraps from row to row. With ColCount 5 and fixedCols_ 1, Tab at column 4 of row 3 gives
    // column 1 of row 4. Past the last row, or before the first non-fixed row on Shift+Tab, the
    // key ends with no move.
    case VK_TAB:
        if (!(options_ & goTabs)) {
            return;
        }
        if (shift & ssShift) {
            if (--col < fixedCols_) {
                col = ColCount() - 1;
                if (--row < fixedRows_) {
                    return;
                }
            }
        } else if (++col >= ColCount()) {
            col = fixedCols_;
            if (++row >= RowCount()) {
                return;
            }
        }
        break;
    case VK_RETURN:
        // Return and F2 only work the editor and never move the current cell.
        if ((options_ & goEditing) && (options_ & goAlwaysShowEditor)) {
            // The editor stays, but its edit is done: the text goes into the cell.
            StoreEditorText();
        } else if (options_ & goEditing) {
            editorMode_ ? HideEditor() : ShowEditor();
        }
        return;
    case VK_F2:
        if (options_ & goEditing) {
            ShowEditor();
        }
        return;
    default:
        return;
    }
    // Shift extends the selection only with goRangeSelect, and never for Tab, where Shift means
    // backwards. The last argument of FocusCell is true unless the move extends the range.
    const bool extend = (shift & ssShift) && (options_ & goRangeSelect) && key != VK_TAB;
    FocusCell(col, row, !extend);
}

// Control characters are dropped here, except backspace. This includes the carriage return and
// Escape that the view passes on.
void TStringGrid::KeyPress(std::string& ch) {
    if (!(options_ & goEditing) || ch.empty()) {
        return;
    }
    if (static_cast<unsigned char>(ch[0]) < 32 && ch != "\b") {
        return;
    }
    // Visibility is tested again after ShowEditor. If the editor still is not shown, ch is left as
    // it was.
    if (!EditorVisible()) {
        ShowEditor();
    }
    if (EditorVisible()) {
        // ch is copied before it is cleared. The cleared string tells the caller the character was
        // used.
        const std::string typed = ch;
        ch.clear();
        editor_->SendChar(typed);
    }
}

// notTabStops_ stores only the exceptions. A column is a tab stop unless its entry is nonzero, so
// negative columns and columns past the vector count as tab stops.
bool TStringGrid::TabStops(int col) const {
    return col < 0 || static_cast<std::size_t>(col) >= notTabStops_.size() ||
           !notTabStops_[static_cast<std::size_t>(col)];
}

// The vector grows only to record a column that is not a tab stop. If the size is 2,
// SetTabStops(5, false) resizes it to 6, leaves entries 2 to 4 at 0, and sets entry 5 to 1.
// Turning on a column past the end does nothing, since it already reads as on.
void TStringGrid::SetTabStops(int col, bool on) {
    if (col < 0) {
        return;
    }
    if (static_cast<std::size_t>(col) >= notTabStops_.size()) {
        if (on) {
            return;
        }
        notTabStops_.resize(static_cast<std::size_t>(col) + 1, 0);
    }
    notTabStops_[static_cast<std::size_t>(col)] = on ? 0 : 1;
}

// Focus counts as inside when the focused widget is the grid's widget or one of its descendants,
// such as the editor. DoEnter and DoExit fire only when focusInside_ changes, so focus moving
// between the view and the editor triggers neither.
void TStringGrid::TrackFocus() {
    const QWidget* focus = QApplication::focusWidget();
    const bool inside = focus && (focus == Widget() || Widget()->isAncestorOf(focus));
    if (inside == focusInside_) {
        return;
    }
    focusInside_ = inside;
    if (inside) {
        DoEnter();
    } else {
        DoExit();
    }
}

void TStringGrid::DblClick() {
    if (OnDblClick) {
        OnDblClick();
    }
}

// The pressed cell is recorded for every button before other buttons are filtered out.
void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    mouseDownCell_ = MouseToCell(x, y);
    if (button != mbLeft) {
        return;
    }
    // ssDouble comes from the view's double-click handler. A double click only raises DblClick and
    // leaves the focus and selection alone.
    if (shift & ssDouble) {
        DblClick();
        return;
    }
    const TGridCoord cell = MouseToCell(x, y);
    if ((options_ & goColSizing) && y < FixedHeight()) {
        // Near a column's right border: size that column.
        int right = 0;
        auto tryCol = [&](int c) {
            right += ColWidths(c) + gridLineWidth_;
            if (std::abs(x - right) <= 3) {
                drag_ = Drag::SizeColumn;
                dragIndex_ = c;
                dragStart_ = x;
                dragOrigin_ = ColWidths(c);
                return true;
            }
            return false;
        };
        for (int c = 0; c < fixedCols_; ++c) {
            if (tryCol(c)) {
                return;
            }
        }
        for (int c = leftCol_; c < ColCount() && right < ViewWidth(); ++c) {
            if (tryCol(c)) {
                return;
            }
        }
    }
    // A negative column from MouseToCell ends the press here.
    if (cell.X < 0) {
        return;
    }
    // Presses on fixed cells never move the focus. A fixed column beside a data row starts a row
    // move, and a fixed row above a data column starts a column move, if the options allow it.
    if (cell.X < fixedCols_ || cell.Y < fixedRows_) {
        if ((options_ & goRowMoving) && cell.X < fixedCols_ && cell.Y >= fixedRows_) {
            drag_ = Drag::MoveRow;
            dragIndex_ = cell.Y;
        } else if ((options_ & goColMoving) && cell.Y < fixedRows_ && cell.X >= fixedCols_) {
            drag_ = Drag::MoveColumn;
            dragIndex_ = cell.X;
        }
        return;
    }
    // With goRangeSelect, a drag select begins here, so later mouse moves extend the selection.
    FocusCell(cell.X, cell.Y, !((shift & ssShift) && (options_ & goRangeSelect)));
    if (options_ & goRangeSelect) {
        drag_ = Drag::Select;
    }
    if (OnClick) {
        OnClick();
    }
}

// During a select drag, only moves over non-fixed cells extend the range. A size drag sets the
// width to the original width plus the distance moved, with a floor of 1. For example, width 64
// pressed at x 100 and now at x 80 gives 44; at x 20 it gives 1.
void TStringGrid::MouseMove(TShiftState, int x, int y) {
    switch (drag_) {
    case Drag::Select: {
        const TGridCoord cell = MouseToCell(x, y);
        if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
            FocusCell(cell.X, cell.Y, false);
        }
        break;
    }
    case Drag::SizeColumn:
        SetColWidths(dragIndex_, std::max(dragOrigin_ + x - dragStart_, 1));
        break;
    default:
        break;
    }
}

// A move drag is carried out only when it is dropped on a non-fixed row or column. Any left-button
// release ends the drag.
void TStringGrid::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) {
        return;
    }
    const TGridCoord cell = MouseToCell(x, y);
    if (drag_ == Drag::MoveRow && cell.Y >= fixedRows_) {
        MoveRow(dragIndex_, cell.Y);
    } else if (drag_ == Drag::MoveColumn && cell.X >= fixedCols_) {
        MoveColumn(dragIndex_, cell.X);
    }
    drag_ = Drag::None;
}

// The view calls this when focus is lost, so a drag never resumes after the grid loses focus.
void TStringGrid::CancelMode() {
    drag_ = Drag::None;
    SetMouseCapture(false);
}

void TStringGrid::SetMouseCapture(bool on) {
    // The viewport has the mouse from a press to its release anyway (Qt gives
    // the pressed widget every move and the release); the capture is kept as
    // a state only, since an explicit grab could outlive a lost release.
    capture_ = on;
}

// With tracking on, the viewport gets moves even when no button is down.
void TStringGrid::SetMouseTracking(bool on) {
    ViewWidget().viewport()->setMouseTracking(on);
}

TPoint TStringGrid::ClientToScreen(TPoint p) const {
    const QPoint screen = ViewWidget().viewport()->mapToGlobal(QPoint(p.X, p.Y));
    return {screen.x(), screen.y()};
}

// A visible editor counts as focus even when the editor, not the view, holds it.
bool TStringGrid::GridFocused() const {
    return ViewWidget().hasFocus() || (editor_ && editor_->Visible());
}

void TStringGrid::SetCtl3D(bool on) {
    if (on != ctl3D_) {
        ctl3D_ = on;
        Invalidate();
    }
}


// ---- hints -------------------------------------------------------------------

bool TStringGrid::ActivateHint(TPoint clientPos, THintInfo& info) {
    // The hint is placed 16 pixels below the cursor, in screen coordinates, with Hint as its
    // default text. HintRequest, then the application's OnShowHint, may change the info or clear
    // canShow. A veto or empty text hides any hint this grid already shows.
    if (!ShowHint) {
        return false;
    }
    const QPoint screen = ViewWidget().viewport()->mapToGlobal(QPoint(clientPos.X, clientPos.Y));
    info.HintControl = this;
    info.CursorPos = clientPos;
    info.HintPos = {screen.x(), screen.y() + 16};
    info.HintStr = Hint;
    bool canShow = true;
    HintRequest(info, canShow);
    if (Application().OnShowHint) {
        Application().OnShowHint(info.HintStr, canShow, info);
    }
    if (!canShow || info.HintStr.empty()) {
        CancelHint();
        return false;
    }
    hintShowing_ = true;
    shownHint_ = info;
    QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y), ToQString(info.HintStr),
                       ViewWidget().viewport());
    return true;
}

// The tooltip is hidden only if this grid showed it.
void TStringGrid::CancelHint() {
    if (hintShowing_) {
        hintShowing_ = false;
        QToolTip::hideText();
    }
}


// ---- painting ----------------------------------------------------------------

void TStringGrid::PaintTo(QPainter& painter, const TRect& clip) {
    // The canvas lives on the stack only for this call. Reset's destructor clears canvas_ even if
    // Paint throws, so Paint and DefaultDrawCell can only be used from here.
    TCanvas canvas(painter);
    canvas_ = &canvas;
    clip_ = clip;
    struct Reset {
        TCanvas*& canvas;
        ~Reset() { canvas = nullptr; }
    } reset{canvas_};
    Paint();
}

void TStringGrid::Paint() {
    TCanvas& canvas = *canvas_;
    const TRect clip = clip_;
    canvas.Brush().SetColor(Color());
    // The whole view is filled with Color first, so the area past the last column or row shows
    // that colour.
    canvas.FillRect({0, 0, ViewWidth(), ViewHeight()});
    const bool hasFocus = GridFocused();

    struct Span {
        int index, start, size;
    };
    std::vector<Span> cols, rows;
    int x = 0;
    for (int c = 0; c < fixedCols_ && c < ColCount() && x < ViewWidth(); ++c) {
        cols.push_back({c, x, ColWidths(c)});
        x += ColWidths(c) + gridLineWidth_;
    }
    for (int c = leftCol_; c < ColCount() && x < ViewWidth(); ++c) {
        cols.push_back({c, x, ColWidths(c)});
        x += ColWidths(c) + gridLineWidth_;
    }
    int y = 0;
    for (int r = 0; r < fixedRows_ && r < RowCount() && y < ViewHeight(); ++r) {
        rows.push_back({r, y, RowHeights(r)});
        y += RowHeights(r) + gridLineWidth_;
    }
    for (int r = topRow_; r < RowCount() && y < ViewHeight(); ++r) {
        rows.push_back({r, y, RowHeights(r)});
        y += RowHeights(r) + gridLineWidth_;
    }
    // This is the last row laid out, which may be only partly visible, or 0 when no row fits.
    lastVisibleRow_ = rows.empty() ? 0 : rows.back().index;

    for (const Span& r : rows) {
        // The clip test counts the grid line, since each cell draws the lines on its right and
        // bottom.
        if (r.start >= clip.Bottom || r.start + r.size + gridLineWidth_ <= clip.Top) {
            continue;
        }
        for (const Span& c : cols) {
            if (c.start >= clip.Right || c.start + c.size + gridLineWidth_ <= clip.Left) {
                continue;
            }
            const TRect rect{c.start, r.start, c.start + c.size, r.start + r.size};
            TGridDrawState state = 0;
            const bool fixed = c.index < fixedCols_ || r.index < fixedRows_;
            if (fixed) {
                state |= gdFixed;
            } else {
                if (selection_.Contains(c.index, r.index)) {
                    state |= gdSelected;
                }
                // The current cell is drawn as focused only while the grid
                // (or its editor) has the keyboard focus.
                if (hasFocus && c.index == col_ && r.index == row_) {
                    state |= gdFocused;
                }
            }
            // The font is reset for each cell because drawing a highlighted cell changes the
            // canvas font colour.
            canvas.Font().Assign(Font());
            // Drawing order is the default drawing, then OnDrawCell over it, then the focus
            // rectangle, then the grid lines.
            if (DefaultDrawing) {
                DefaultDrawCell(c.index, r.index, rect, state);
            }
            DrawCell(c.index, r.index, rect, state);
            if (DefaultDrawing && hasFocus && (state & gdFocused) && !(options_ & goRowSelect) &&
                !EditorVisible()) {
                canvas.DrawFocusRect(rect);
            }
            // Grid lines on the right and bottom of the cell.
            if (gridLineWidth_ > 0) {
                // Fixed cells get black lines and other cells silver. Both lines reach one line
                // width past the cell, so the corner where they meet is filled.
                const bool vert = fixed ? (options_ & goFixedVertLine) : (options_ & goVertLine);
                const bool horz = fixed ? (options_ & goFixedHorzLine) : (options_ & goHorzLine);
                canvas.Brush().SetColor(fixed ? clBlack : clSilver);
                if (vert) {
                    canvas.FillRect(
                        {rect.Right, rect.Top, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_});
                }
                if (horz) {
                    canvas.FillRect(
                        {rect.Left, rect.Bottom, rect.Right + gridLineWidth_, rect.Bottom + gridLineWidth_});
                }
            }
        }
    }
}

// Selected cells are highlighted, but the focused cell keeps normal colours unless
// goDrawFocusSelected or goRowSelect is set. The text is inset 2 pixels, and fixed cells get a
// raised 1-pixel edge.
void TStringGrid::DefaultDrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas& canvas = *canvas_;
    const bool highlight =
        (state & gdSelected) && (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)));
    if (state & gdFixed) {
        canvas.Brush().SetColor(fixedColor_);
    } else if (highlight) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    } else {
        canvas.Brush().SetColor(Color());
    }
    canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    if (state & gdFixed) {
        TRect edge = rect;
        canvas.Frame3D(edge, clBtnHighlight, clBtnShadow, 1);
    }
}

// OnDrawCell runs with canvas_ set, after any default drawing of the same cell.
void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) {
        OnDrawCell(col, row, rect, state);
    }
}

} // namespace norvalt
