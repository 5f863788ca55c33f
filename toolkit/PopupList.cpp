// TPopupList: a list of texts in a popup window of its own.

#include "toolkit/PopupList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

class TPopupList::View : public QListWidget {
public:
    // A null parent makes this a top-level window; TPopupList's unique_ptr owns it.
    explicit View(TPopupList* owner) : QListWidget(nullptr), owner_(owner) {
        // A tool-tip kind of window: on top, out of the task bar, and never
        // activated when shown (a plain tool window is, on some platforms).
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        // The selection shows as if the list had the focus.
        QPalette p = palette();
        // The window is never activated, so the active highlight colours are copied into the
        // inactive group.
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        setPalette(p);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListWidget::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton) {
            // The viewport point is mapped into the view's own coordinates, the client coordinates
            // that ItemAt maps back from.
            const QPoint p = viewport()->mapTo(this, e->position().toPoint());
            Application().Dispatch([&] { owner_->MouseUp(mbLeft, ToShiftState(e->modifiers()), p.x(), p.y()); });
        }
    }

private:
    TPopupList* owner_;
};

TPopupList::TPopupList() : view_(std::make_unique<View>(this)) {}

TPopupList::~TPopupList() = default;

QWidget* TPopupList::Widget() const {
    return view_.get();
}

void TPopupList::Clear() {
    // items_ and the view's rows are kept in step, so item i is row i.
    items_.clear();
    view_->clear();
}

void TPopupList::Add(const std::string& item) {
    items_.push_back(item);
    auto* row = new QListWidgetItem(ToQString(item));
    // Each new row takes the current ItemHeight; SetItemHeight refreshes rows already added.
    row->setSizeHint(QSize(0, ItemHeight()));
    view_->addItem(row);
}

void TPopupList::SetItems(const std::vector<std::string>& items) {
    Clear();
    for (const std::string& item : items) {
        Add(item);
    }
}

int TPopupList::ItemIndex() const {
    const QListWidgetItem* item = view_->currentItem();
    // A current item without a selection, as left by clearSelection, counts as no selection.
    return item && item->isSelected() ? view_->row(item) : -1;
}

void TPopupList::SetItemIndex(int index) {
    if (index < 0 || index >= Count()) {
        // Clearing both the current row and the selection makes ItemIndex report -1 afterwards.
        view_->setCurrentRow(-1);
        view_->clearSelection();
        return;
    }
    view_->setCurrentRow(index);
    view_->scrollToItem(view_->item(index));
}

int TPopupList::ItemHeight() const {
    // With the default itemHeight_ of 0, the font's line height is used. Set to 20 with a 16-pixel
    // font, the height is 20.
    return std::max(itemHeight_, QFontMetrics(view_->font()).height());
}

void TPopupList::SetItemHeight(int height) {
    itemHeight_ = height;
    for (int i = 0; i < view_->count(); ++i) {
        view_->item(i)->setSizeHint(QSize(0, ItemHeight()));
    }
}

int TPopupList::VisibleItems() const {
    // For example, a 100-pixel viewport with 16-pixel items gives 6. The inner max keeps the
    // divisor above zero, and the outer one keeps the result at least 1.
    return std::max(1, view_->viewport()->height() / std::max(ItemHeight(), 1));
}

void TPopupList::SetFont(const TFont& font) {
    view_->setFont(ToQFont(font));
    QPalette p = view_->palette();
    p.setColor(QPalette::Text, ToQColor(font.Color()));
    view_->setPalette(p);
    // Applies the stored height again, so existing rows grow when the new font's line height is
    // taller.
    SetItemHeight(itemHeight_);
}

void TPopupList::SetColor(TColor color) {
    QPalette p = view_->palette();
    p.setColor(QPalette::Base, ToQColor(color));
    view_->setPalette(p);
}

int TPopupList::TextWidth(const std::string& text) const {
    // The text with the list's item margins.
    return QFontMetrics(view_->font()).horizontalAdvance(ToQString(text)) + 8;
}

int TPopupList::Width() const {
    return view_->width();
}
int TPopupList::Height() const {
    return view_->height();
}
int TPopupList::ClientWidth() const {
    // The frame is counted on both sides.
    return view_->width() - 2 * view_->frameWidth();
}

void TPopupList::SetSize(int width, int height) {
    view_->resize(width, height);
}

void TPopupList::SetClientWidth(int width) {
    view_->resize(width + 2 * view_->frameWidth(), view_->height());
}

void TPopupList::ShowAt(TPoint screen) {
    view_->move(screen.X, screen.Y);
    view_->show();
    view_->raise();
}

void TPopupList::Hide() {
    view_->hide();
}

bool TPopupList::Visible() const {
    return view_->isVisible();
}

TRect TPopupList::ScreenRect() const {
    const QPoint p = view_->mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y(), p.x() + view_->width(), p.y() + view_->height()};
}

TPoint TPopupList::ScreenToClient(TPoint screen) const {
    const QPoint p = view_->mapFromGlobal(QPoint(screen.X, screen.Y));
    return {p.x(), p.y()};
}

int TPopupList::ItemAt(TPoint client) const {
    const QPoint p = view_->viewport()->mapFrom(view_.get(), QPoint(client.X, client.Y));
    const QModelIndex index = view_->indexAt(p);
    return index.isValid() ? index.row() : -1;
}

int TPopupList::ScreenBottomAt(TPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(point.X, point.Y));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // The bottom is y plus height, one past the last pixel row; it is 0 when there is no screen at
    // all.
    return screen ? screen->geometry().y() + screen->geometry().height() : 0;
}

int TPopupList::ScrollBarWidth() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TPopupList::Scroll(int delta) {
    if (Count() == 0) {
        return;
    }
    const int from = ItemIndex();
    // With no selection, a forward move starts at the first item and a backward move at the last.
    // Otherwise the index moves and is clamped. For example, with 10 items, item 8 selected and 5
    // visible, PageDown selects 9, and Home or End (plus or minus Count) clamp to the ends.
    SetItemIndex(std::clamp(from < 0 ? (delta > 0 ? 0 : Count() - 1) : from + delta, 0, Count() - 1));
}

void TPopupList::SendKey(int key, TShiftState shift) {
    // KeyDown takes the key by reference; a handler that changes it, such as to 0, falls to the
    // default case and skips the movement.
    KeyDown(key, shift);
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        Scroll(-1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        Scroll(1);
        break;
    case VK_PRIOR:
        Scroll(-VisibleItems());
        break;
    case VK_NEXT:
        Scroll(VisibleItems());
        break;
    case VK_HOME:
        Scroll(-Count());
        break;
    case VK_END:
        Scroll(Count());
        break;
    default:
        break;
    }
}

void TPopupList::SendChar(const std::string& typed) {
    std::string ch = typed;
    // KeyPress may rewrite or empty the text; an empty text or a control character skips the
    // search.
    KeyPress(ch);
    if (ch.empty() || static_cast<unsigned char>(ch[0]) < 32) {
        return;
    }
    // The next item after the selected one that begins with the character.
    auto lower = [](std::string s) {
        // Only ASCII capitals are lowered, so bytes of double-byte characters stay as they are.
        for (char& c : s) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return s;
    };
    const std::string wanted = lower(ch);
    for (int step = 1; step <= Count(); ++step) {
        // The search starts after the selection and wraps around. With 5 items and item 3
        // selected, it tries 4, 0, 1, 2, 3; with none selected (-1), it tries 0 first.
        const int i = (ItemIndex() + step + Count()) % Count();
        // rfind at position 0 is a prefix test, and the typed text may be several bytes long.
        if (lower(items_[static_cast<std::size_t>(i)]).rfind(wanted, 0) == 0) {
            SetItemIndex(i);
            return;
        }
    }
}

void TPopupList::SendMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button == mbLeft) {
        const int index = ItemAt({x, y});
        if (index >= 0) {
            SetItemIndex(index);
        }
    }
}

void TPopupList::SendMouseMove(TShiftState shift, int x, int y) {
    // Moving with the left button held selects the item under the pointer, just as a press does.
    if (shift & ssLeft) {
        SendMouseDown(mbLeft, shift, x, y);
    }
}

void TPopupList::SendMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the hook runs here, since the press has already made the selection.
    MouseUp(button, shift, x, y);
}

} // namespace norvalt
