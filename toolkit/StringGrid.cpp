#include "toolkit/StringGrid.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <optional>

#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/MoveItem.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"

namespace norvalt {

// The scrolling widget: its viewport is the grid's drawing surface; events
// are handed to the grid through the dispatcher.
class TStringGrid::View : public QAbstractScrollArea {
public:
    explicit View(TStringGrid* grid) : grid_(grid) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        viewport()->setMouseTracking(false);
        setFrameShape(QFrame::StyledPanel);
        verticalScrollBar()->setSingleStep(1);
        horizontalScrollBar()->setSingleStep(1);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, [this](int v) {
            if (!updating && (tracking() || !verticalScrollBar()->isSliderDown())) {
                Application().Dispatch([&] { grid_->SetTopRow(grid_->FixedRows() + v); });
            }
        });
        connect(verticalScrollBar(), &QScrollBar::sliderReleased, [this] {
            Application().Dispatch(
                [&] { grid_->SetTopRow(grid_->FixedRows() + verticalScrollBar()->value()); });
        });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, [this](int v) {
            if (!updating) {
                Application().Dispatch([&] { grid_->SetLeftCol(grid_->FixedCols() + v); });
            }
        });
        connect(verticalScrollBar(), &QScrollBar::sliderMoved,
                [this](int v) { Application().Dispatch([&] { grid_->ThumbDragged(sbVertical, v); }); });
        connect(horizontalScrollBar(), &QScrollBar::sliderMoved,
                [this](int v) { Application().Dispatch([&] { grid_->ThumbDragged(sbHorizontal, v); }); });
    }
    bool updating = false;
    // False until the grid is constructed: a view shown at once in a visible
    // parent gets its first resize and paint inside the grid's constructor.
    bool ready = false;

protected:
    bool tracking() const { return (grid_->Options() & goThumbTracking) != 0; }

    void paintEvent(QPaintEvent* e) override {
        if (!ready) {
            return;
        }
        QPainter painter(viewport());
        const QRect r = e->rect();
        Application().Dispatch([&] {
            grid_->PaintTo(painter, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        });
    }
    bool event(QEvent* e) override {
        const bool handled = QAbstractScrollArea::event(e);
        if (e->type() == QEvent::Paint && hasFocus()) {
            // Whatever the cells paint, a grid with the keyboard focus shows it:
            // its frame, outside the cells, turns to the selection colour.
            QPainter painter(this);
            const int width = std::max(1, frameWidth());
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().color(QPalette::Highlight));
            const QRect r = rect();
            painter.drawRect(QRect(r.left(), r.top(), r.width(), width));
            painter.drawRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width));
            painter.drawRect(QRect(r.left(), r.top(), width, r.height()));
            painter.drawRect(QRect(r.right() - width + 1, r.top(), width, r.height()));
        }
        return handled;
    }
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        if (ready) {
            Application().Dispatch([&] {
                grid_->UpdateScrollBars();
                grid_->Resize();
            });
        }
    }
    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::ToolTip && grid_->ShowHint) {
            const QPoint pos = static_cast<QHelpEvent*>(e)->pos();
            Application().Dispatch([&] {
                THintInfo info;
                if (!grid_->ActivateHint({pos.x(), pos.y()}, info)) {
                    QToolTip::hideText();
                }
            });
            return true;
        }
        return QAbstractScrollArea::viewportEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusOutEvent(e);
        Application().Dispatch([&] {
            grid_->CancelMode();
            if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
                grid_->TrackFocus();
            }
        });
    }
    void keyPressEvent(QKeyEvent* e) override {
        int key = ToVirtualKey(e->key());
        const TShiftState shift = ToShiftState(e->modifiers());
        if (key != 0) {
            Application().Dispatch([&] { grid_->KeyDown(key, shift); });
            if (key == 0) {
                return;
            }
        }
        const auto request = e->matches(QKeySequence::Copy)    ? std::optional(crCopy)
                             : e->matches(QKeySequence::Paste) ? std::optional(crPaste)
                             : e->matches(QKeySequence::Cut)   ? std::optional(crCut)
                                                               : std::nullopt;
        if (request) {
            Application().Dispatch([&] { grid_->SendClipboardRequest(*request); });
            return;
        }
        Type(e->text());
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        // Text composed by an input method (Chinese, say) arrives as typed characters.
        Type(e->commitString());
        e->accept();
    }
    // Hands typed text to the grid character by character.
    void Type(const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString one = text.mid(i, length);
            i += length - 1;
            if (!c.isPrint() && c != u'\b' && c != u'\r' && c != u'\x1b') {
                continue;
            }
            std::optional<std::string> ch = FromQString(one);
            if (!ch || ch->empty()) {
                continue; // a character code page 950 cannot hold is refused
            }
            Application().Dispatch([&] { grid_->KeyPress(*ch); });
        }
    }
    void focusInEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusInEvent(e);
        Application().Dispatch([&] { grid_->TrackFocus(); });
    }
    static TShiftState Shift(const QMouseEvent* e) {
        TShiftState shift = ToShiftState(e->modifiers());
        if (e->buttons() & Qt::LeftButton) {
            shift |= ssLeft;
        }
        if (e->buttons() & Qt::RightButton) {
            shift |= ssRight;
        }
        return shift;
    }
    static bool Button(const QMouseEvent* e, TMouseButton& button) {
        switch (e->button()) {
        case Qt::LeftButton:
            button = mbLeft;
            return true;
        case Qt::RightButton:
            button = mbRight;
            return true;
        case Qt::MiddleButton:
            button = mbMiddle;
            return true;
        default:
            return false;
        }
    }
    static int X(const QMouseEvent* e) { return static_cast<int>(e->position().x()); }
    static int Y(const QMouseEvent* e) { return static_cast<int>(e->position().y()); }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        TMouseButton button;
        if (Button(e, button)) {
            Application().Dispatch([&] { grid_->MouseDown(button, Shift(e), X(e), Y(e)); });
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        TMouseButton button;
        if (Button(e, button)) {
            Application().Dispatch([&] { grid_->MouseDown(button, Shift(e) | ssDouble, X(e), Y(e)); });
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Application().Dispatch([&] { grid_->MouseMove(Shift(e), X(e), Y(e)); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        TMouseButton button;
        if (Button(e, button)) {
            Application().Dispatch([&] { grid_->MouseUp(button, Shift(e), X(e), Y(e)); });
        }
    }
    void wheelEvent(QWheelEvent* e) override {
        const int steps = e->angleDelta().y() / 40;
        if (steps != 0) {
            Application().Dispatch([&] { grid_->SetTopRow(grid_->TopRow() - steps); });
        }
    }
    bool focusNextPrevChild(bool next) override {
        // With tabs on, Tab moves between cells instead of leaving the grid.
        if (grid_->Options() & goTabs) {
            return false;
        }
        return QAbstractScrollArea::focusNextPrevChild(next);
    }

private:
    TStringGrid* grid_;
};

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
    count = std::max(count, 0);
    if (count == ColCount()) {
        return;
    }
    if (count <= fixedCols_) {
        fixedCols_ = std::max(count - 1, 0);
    }
    store_.Resize(count, RowCount());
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
    if (editorMode_ && editRow_ >= count) {
        HideEditor();
    }
    store_.Resize(ColCount(), count);
    if (!rowHeights_.empty()) {
        rowHeights_.resize(static_cast<std::size_t>(count), defaultRowHeight_);
    }
    ClampCurrent();
    UpdateScrollBars();
    Invalidate();
    SizeChanged();
}

void TStringGrid::SetFixedCols(int count) {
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
    const int col = std::clamp(col_, fixedCols_, std::max(ColCount() - 1, fixedCols_));
    const int row = std::clamp(row_, fixedRows_, std::max(RowCount() - 1, fixedRows_));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(MaxTopRow(), fixedRows_));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
    if (col != col_ || row != row_) {
        col_ = col;
        row_ = row;
        UpdateSelectionAfterMove(true);
    } else {
        selection_.Right = std::min(selection_.Right, std::max(ColCount() - 1, 0));
        selection_.Bottom = std::min(selection_.Bottom, std::max(RowCount() - 1, 0));
    }
}

void TStringGrid::ForceCurrent(int col, int row) {
    col_ = col;
    row_ = row;
    ClampCurrent();
    UpdateSelectionAfterMove(true);
    Invalidate();
}

// ---- sizes -----------------------------------------------------------------

void TStringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    colWidths_.assign(static_cast<std::size_t>(ColCount()), width);
    UpdateScrollBars();
    Invalidate();
    SizeChanged();
    ColWidthsChanged();
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    rowHeights_.clear();
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    SizeChanged();
    RowHeightsChanged();
}

int TStringGrid::ColWidths(int col) const {
    return (col >= 0 && col < ColCount()) ? colWidths_[static_cast<std::size_t>(col)] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount()) {
        return;
    }
    colWidths_[static_cast<std::size_t>(col)] = std::max(width, 0);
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
        rowHeights_.assign(static_cast<std::size_t>(RowCount()), defaultRowHeight_);
    }
    rowHeights_[static_cast<std::size_t>(row)] = std::max(height, 0);
    UpdateScrollBars();
    Invalidate();
    PlaceEditor();
    SizeChanged();
    RowHeightsChanged();
}

void TStringGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(width, 0);
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::SetOptions(TGridOptions options) {
    options_ = options;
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

// ---- geometry --------------------------------------------------------------

int TStringGrid::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_ && c < ColCount(); ++c) {
        w += ColWidths(c) + gridLineWidth_;
    }
    return w;
}

int TStringGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_ && r < RowCount(); ++r) {
        h += RowHeights(r) + gridLineWidth_;
    }
    return h;
}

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

TRect TStringGrid::CellRect(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
        return {};
    }
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c) {
            x += ColWidths(c) + gridLineWidth_;
        }
    } else {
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
        for (int r = 0; r < row; ++r) {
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
    if (x >= ViewWidth() || y >= ViewHeight()) {
        return {};
    }
    return {x, y, x + ColWidths(col), y + RowHeights(row)};
}

TGridCoord TStringGrid::MouseToCell(int x, int y) {
    TGridCoord cell;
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
        if (cell.X < 0 || cell.Y < 0) {
            cell = {};
        }
    }
    return cell;
}

bool TStringGrid::RowInView(int row) const {
    return row < fixedRows_ || (row >= topRow_ && row <= lastVisibleRow_);
}

void TStringGrid::InvalidateCell(int col, int row) {
    const TRect r = CellRect(col, row);
    if (r.Width() > 0) {
        ViewWidget().viewport()->update(ToQRect(r));
    }
}

void TStringGrid::InvalidateRow(int row) {
    if (RowInView(row)) {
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
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(MaxTopRow(), fixedRows_));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(MaxLeftCol(), fixedCols_));
    view.updating = true;
    QScrollBar* v = view.verticalScrollBar();
    v->setRange(0, std::max(MaxTopRow() - fixedRows_, 0));
    v->setPageStep(std::max(VisibleRowCount(), 1));
    v->setValue(topRow_ - fixedRows_);
    QScrollBar* h = view.horizontalScrollBar();
    h->setRange(0, std::max(MaxLeftCol() - fixedCols_, 0));
    h->setPageStep(std::max(VisibleColCount(), 1));
    h->setValue(leftCol_ - fixedCols_);
    view.updating = false;
    // The last row that can show, for the cheap visibility test of SetCells.
    int y = FixedHeight();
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
    const bool h = view.horizontalScrollBar()->maximum() > 0;
    const bool v = view.verticalScrollBar()->maximum() > 0;
    if (!scrollBarsSeen_ || checkingScrollBars_) {
        scrollBarsSeen_ = true;
        hScrollBar_ = h;
        vScrollBar_ = v;
        return;
    }
    if (h == hScrollBar_ && v == vScrollBar_) {
        return;
    }
    const TScrollStyle which = h != hScrollBar_ && v != vScrollBar_ ? ssBoth
                               : h != hScrollBar_                   ? ssHorizontal
                                                                    : ssVertical;
    hScrollBar_ = h;
    vScrollBar_ = v;
    bool showH = h, showV = v;
    checkingScrollBars_ = true;
    ScrollBarsChanged(which, showH, showV);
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

void TStringGrid::ScrollTo(TScrollBarKind kind, int position) {
    if (kind == sbVertical) {
        SetTopRow(fixedRows_ + position);
    } else {
        SetLeftCol(fixedCols_ + position);
    }
}

void TStringGrid::SetTopRow(int row) {
    row = std::clamp(row, fixedRows_, std::max(MaxTopRow(), fixedRows_));
    if (row == topRow_) {
        return;
    }
    topRow_ = row;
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
    if (row >= fixedRows_) {
        if (row < topRow_) {
            SetTopRow(row);
        } else {
            // The smallest top row from which `row` shows whole.
            const int room = ViewHeight() - FixedHeight();
            int used = 0;
            int top = row;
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
    bool canSelect = true;
    if (OnSelectCell) {
        OnSelectCell(col, row, canSelect);
    }
    return canSelect;
}

void TStringGrid::UpdateSelectionAfterMove(bool moveAnchor) {
    if (moveAnchor || !(options_ & goRangeSelect)) {
        anchorCol_ = col_;
        anchorRow_ = row_;
    }
    selection_ = {std::min(anchorCol_, col_), std::min(anchorRow_, row_), std::max(anchorCol_, col_),
                  std::max(anchorRow_, row_)};
    if (options_ & goRowSelect) {
        selection_.Left = fixedCols_;
        selection_.Right = std::max(ColCount() - 1, fixedCols_);
    }
}

void TStringGrid::SetSelection(const TGridRect& selection) {
    anchorCol_ = selection.Left;
    anchorRow_ = selection.Top;
    col_ = std::clamp(selection.Right, fixedCols_, std::max(ColCount() - 1, fixedCols_));
    row_ = std::clamp(selection.Bottom, fixedRows_, std::max(RowCount() - 1, fixedRows_));
    UpdateSelectionAfterMove(false);
    Invalidate();
}

void TStringGrid::FocusCell(int col, int row, bool moveAnchor) {
    if (ColCount() <= fixedCols_ || RowCount() <= fixedRows_) {
        return;
    }
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    if (col != col_ || row != row_) {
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
    UpdateSelectionAfterMove(moveAnchor);
    ScrollIntoView(col_, row_);
    Invalidate();
    if (editorMode_ || (options_ & goAlwaysShowEditor)) {
        ShowEditor();
    }
}

void TStringGrid::MoveRowHeight(int from, int to) {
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
    MoveTabStop(from, to);
    UpdateScrollBars();
    Invalidate();
}

void TStringGrid::MoveTabStop(int from, int to) {
    if (notTabStops_.empty()) {
        return;
    }
    notTabStops_.resize(std::max(notTabStops_.size(), static_cast<std::size_t>(std::max(from, to)) + 1), 0);
    MoveItem(notTabStops_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

void TStringGrid::MoveRow(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= RowCount() || to >= RowCount()) {
        return;
    }
    const bool editing = EditorVisible();
    if (editing) {
        HideEditor();
    }
    if (!rowHeights_.empty()) {
        MoveItem(rowHeights_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    }
    RowMoved(from, to);
    if (row_ == from) {
        row_ = to;
    } else if (from < row_ && row_ <= to) {
        --row_;
    } else if (to <= row_ && row_ < from) {
        ++row_;
    }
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

void TStringGrid::RowMoved(int from, int to) {
    store_.MoveRow(from, to);
}
void TStringGrid::ColumnMoved(int from, int to) {
    store_.MoveCol(from, to);
}

// ---- keyboard and mouse ------------------------------------------------------

void TStringGrid::KeyDown(int& key, TShiftState shift) {
    if (OnKeyDown) {
        OnKeyDown(*this, key, shift);
        if (key == 0) {
            return;
        }
    }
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
        if ((options_ & goEditing) && !(options_ & goAlwaysShowEditor)) {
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
    const bool extend = (shift & ssShift) && (options_ & goRangeSelect) && key != VK_TAB;
    FocusCell(col, row, !extend);
}

void TStringGrid::KeyPress(std::string& ch) {
    if (!(options_ & goEditing) || ch.empty()) {
        return;
    }
    if (static_cast<unsigned char>(ch[0]) < 32 && ch != "\b") {
        return;
    }
    if (!EditorVisible()) {
        ShowEditor();
    }
    if (EditorVisible()) {
        const std::string typed = ch;
        ch.clear();
        editor_->SendChar(typed);
    }
}

bool TStringGrid::TabStops(int col) const {
    return col < 0 || static_cast<std::size_t>(col) >= notTabStops_.size() ||
           !notTabStops_[static_cast<std::size_t>(col)];
}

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

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    mouseDownCell_ = MouseToCell(x, y);
    if (button != mbLeft) {
        return;
    }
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
    if (cell.X < 0) {
        return;
    }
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
    FocusCell(cell.X, cell.Y, !((shift & ssShift) && (options_ & goRangeSelect)));
    if (options_ & goRangeSelect) {
        drag_ = Drag::Select;
    }
    if (OnClick) {
        OnClick();
    }
}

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

void TStringGrid::SetMouseTracking(bool on) {
    ViewWidget().viewport()->setMouseTracking(on);
}

TPoint TStringGrid::ClientToScreen(TPoint p) const {
    const QPoint screen = ViewWidget().viewport()->mapToGlobal(QPoint(p.X, p.Y));
    return {screen.x(), screen.y()};
}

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

void TStringGrid::CancelHint() {
    if (hintShowing_) {
        hintShowing_ = false;
        QToolTip::hideText();
    }
}

// ---- painting ----------------------------------------------------------------

void TStringGrid::PaintTo(QPainter& painter, const TRect& clip) {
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
    canvas.FillRect({0, 0, ViewWidth(), ViewHeight()});
    const bool hasFocus = GridFocused();

    struct Span {
        int index, start, size;
    };
    std::vector<Span> cols, rows;
    int x = 0;
    for (int c = 0; c < fixedCols_ && c < ColCount(); ++c) {
        cols.push_back({c, x, ColWidths(c)});
        x += ColWidths(c) + gridLineWidth_;
    }
    for (int c = leftCol_; c < ColCount() && x < ViewWidth(); ++c) {
        cols.push_back({c, x, ColWidths(c)});
        x += ColWidths(c) + gridLineWidth_;
    }
    int y = 0;
    for (int r = 0; r < fixedRows_ && r < RowCount(); ++r) {
        rows.push_back({r, y, RowHeights(r)});
        y += RowHeights(r) + gridLineWidth_;
    }
    for (int r = topRow_; r < RowCount() && y < ViewHeight(); ++r) {
        rows.push_back({r, y, RowHeights(r)});
        y += RowHeights(r) + gridLineWidth_;
    }
    lastVisibleRow_ = rows.empty() ? 0 : rows.back().index;

    for (const Span& r : rows) {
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
            canvas.Font().Assign(Font());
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

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) {
        OnDrawCell(col, row, rect, state);
    }
}

// ---- in-place editor -----------------------------------------------------------

std::unique_ptr<TInplaceEdit> TStringGrid::CreateEditor() {
    return std::make_unique<TInplaceEdit>(*this);
}

bool TStringGrid::CanEditShow() {
    return (options_ & goEditing) && !(options_ & goRowSelect) && col_ >= fixedCols_ && row_ >= fixedRows_ &&
           (editorMode_ || (options_ & goAlwaysShowEditor));
}

bool TStringGrid::EditorVisible() const {
    return editor_ && editor_->Visible();
}

void TStringGrid::SetEditorMode(bool on) {
    if (on) {
        ShowEditor();
    } else {
        HideEditor();
    }
}

void TStringGrid::ShowEditor() {
    if (col_ < fixedCols_ || row_ < fixedRows_) {
        return;
    }
    editorMode_ = true;
    if (!editor_) {
        editor_ = CreateEditor();
    }
    if (!CanEditShow()) {
        if (EditorVisible()) {
            const bool mode = editorMode_;
            HideEditor();
            editorMode_ = mode;
        }
        return;
    }
    if (EditorVisible() && editCol_ == col_ && editRow_ == row_) {
        return;
    }
    StoreEditorText();
    ScrollIntoView(col_, row_);
    editCol_ = col_;
    editRow_ = row_;
    editor_->Show(CellRect(col_, row_), GetEditText(col_, row_));
}

void TStringGrid::HideEditor() {
    editorMode_ = false;
    if (!EditorVisible()) {
        return;
    }
    // The focus goes back to the grid before the editor hides, so that it
    // never passes to another control on the way (which would leave the grid).
    if (editor_->Widget()->hasFocus()) {
        ViewWidget().setFocus(Qt::OtherFocusReason);
    }
    StoreEditorText();
    editor_->Hide();
    Invalidate();
}

void TStringGrid::StoreEditorText() {
    if (!EditorVisible()) {
        return;
    }
    const std::string text = editor_->Text();
    if (text != editor_->OriginalText() && CanEditModify() && editCol_ >= 0 && editRow_ >= 0 &&
        editCol_ < ColCount() && editRow_ < RowCount()) {
        SetEditText(editCol_, editRow_, text);
    }
}

void TStringGrid::PlaceEditor() {
    if (EditorVisible()) {
        editor_->Move(CellRect(editCol_, editRow_));
    }
}

// ---- the editor ----------------------------------------------------------------

class TInplaceEdit::Line : public QLineEdit {
public:
    Line(TInplaceEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {
        setFrame(false);
        setValidator(new Cp950Limit([owner] { return owner->maxLength_; }, this));
        hide();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Tab is no character here: its key goes back to the grid.
        const QString typed = e->text();
        if (typed.size() == 1 &&
            (typed[0].isPrint() || typed[0] == u'\b' || typed[0] == u'\r' || typed[0] == u'\x1b')) {
            std::optional<std::string> ch = FromQString(typed);
            if (ch && !ch->empty()) {
                Application().Dispatch([&] { owner_->KeyPress(*ch); });
                if (ch->empty()) {
                    return;
                }
            }
        }
        int key = ToVirtualKey(e->key());
        const TShiftState shift = ToShiftState(e->modifiers());
        if (key != 0 && owner_->HandsBack(key, shift, cursorPosition(), static_cast<int>(text().size()))) {
            Application().Dispatch([&] {
                TStringGrid& grid = owner_->Grid();
                if (key == VK_ESCAPE) {
                    owner_->SetText(owner_->OriginalText());
                    grid.HideEditor();
                } else {
                    grid.KeyDown(key, shift);
                }
            });
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    bool focusNextPrevChild(bool) override { return false; }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        Application().Dispatch([&] { owner_->Grid().TrackFocus(); });
    }
    void focusOutEvent(QFocusEvent* e) override {
        // The edit drops its selection with the focus: it is kept as it was.
        owner_->savedSelStart_ = hasSelectedText() ? selectionStart() : cursorPosition();
        owner_->savedSelLength_ = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
            Application().Dispatch([&] { owner_->Grid().TrackFocus(); });
        }
    }

private:
    TInplaceEdit* owner_;
};

TInplaceEdit::TInplaceEdit(TStringGrid& grid)
    : grid_(grid), line_(new Line(this, grid.ViewWidget().viewport())) {
    line_->setFont(grid.Widget()->font());
}

TInplaceEdit::~TInplaceEdit() {
    delete line_;
}

QWidget* TInplaceEdit::Widget() const {
    return line_;
}

std::string TInplaceEdit::Text() const {
    return FromQString(line_->text()).value_or(original_);
}

void TInplaceEdit::SetText(const std::string& text) {
    line_->setText(ToQString(text));
}

bool TInplaceEdit::Visible() const {
    return !line_->isHidden();
}

void TInplaceEdit::Show(const TRect& rect, const std::string& text) {
    original_ = text;
    const TFont& font = lookSet_ ? font_ : grid_.Font();
    line_->setFont(ToQFont(font));
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Text, ToQColor(font.Color()));
    palette.setColor(QPalette::Base, ToQColor(lookSet_ ? background_ : grid_.Color()));
    line_->setPalette(palette);
    line_->setAlignment(alignment_ == 1   ? Qt::AlignRight | Qt::AlignVCenter
                        : alignment_ == 2 ? Qt::AlignHCenter | Qt::AlignVCenter
                                          : Qt::AlignLeft | Qt::AlignVCenter);
    SetText(text);
    Move(rect);
    line_->show();
    line_->setFocus(Qt::OtherFocusReason);
    line_->selectAll();
}

void TInplaceEdit::SendChar(const std::string& ch) {
    const QString text = ToQString(ch);
    const int key = ch == "\b"     ? Qt::Key_Backspace
                    : ch == "\r"   ? Qt::Key_Return
                    : ch == "\x1b" ? Qt::Key_Escape
                                   : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(line_, &press);
}

int TInplaceEdit::SelStart() const {
    if (!line_->hasFocus()) {
        return savedSelStart_;
    }
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int TInplaceEdit::SelLength() const {
    if (!line_->hasFocus()) {
        return savedSelLength_;
    }
    return line_->hasSelectedText() ? static_cast<int>(line_->selectedText().size()) : 0;
}

void TInplaceEdit::SetSelection(int start, int length) {
    if (length < 0) {
        line_->selectAll();
    } else if (length == 0) {
        line_->setCursorPosition(start);
    } else {
        line_->setSelection(start, length);
    }
}

void TInplaceEdit::SetLook(const TFont& font, TColor background, int alignment) {
    lookSet_ = true;
    font_.Assign(font);
    background_ = background;
    alignment_ = alignment;
}

void TInplaceEdit::SetFocus() {
    line_->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::Hide() {
    line_->hide();
}

void TInplaceEdit::Move(const TRect& rect) {
    line_->setGeometry(ToQRect(rect));
}

bool TInplaceEdit::HandsBack(int key, TShiftState shift, int cursor, int length) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_TAB:
        return true;
    case VK_LEFT:
        return cursor == 0 && !line_->hasSelectedText();
    case VK_RIGHT:
        return cursor == length && !line_->hasSelectedText();
    case VK_HOME:
    case VK_END:
        return (shift & ssCtrl) != 0;
    default:
        return false;
    }
}

} // namespace norvalt
