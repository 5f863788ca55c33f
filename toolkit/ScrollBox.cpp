#include "toolkit/ScrollBox.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"

namespace norvalt {

namespace {

// Scrolls the area so that `r`, in its content's coordinates, shows whole
// with a small margin, or at least its top left corner when it is larger
// than the view.
void ScrollToShow(QScrollArea& area, QRect r) {
    constexpr int kMargin = 8;
    r.adjust(-kMargin, -kMargin, kMargin, kMargin);
    const QSize view = area.viewport()->size();
    QScrollBar* h = area.horizontalScrollBar();
    QScrollBar* v = area.verticalScrollBar();
    if (r.right() + 1 > h->value() + view.width()) {
        h->setValue(r.right() + 1 - view.width());
    }
    if (r.left() < h->value()) {
        h->setValue(r.left());
    }
    if (r.bottom() + 1 > v->value() + view.height()) {
        v->setValue(r.bottom() + 1 - view.height());
    }
    if (r.top() < v->value()) {
        v->setValue(r.top());
    }
}

} // namespace

class TScrollBox::Area : public QScrollArea {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        if (onResize) {
            onResize();
        }
    }
};

TScrollBox::TScrollBox(TWinControl* parent) : TWinControl(parent, new Area), inner_(new NvContainer) {
    auto* area = static_cast<Area*>(Widget());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setWidget(inner_);
    static_cast<NvContainer*>(inner_)->onResize = [this] { Realign(); };
    area->onResize = [this] { FitContent(); };
    inner_->setAutoFillBackground(true);
    // A field that gets the focus while the box hides it, wholly or in part
    // (by Tab, by Enter moving to the next field, or from the program),
    // scrolls into view whole.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, inner = inner_](QWidget*, QWidget* now) {
        if (now && inner->isAncestorOf(now)) {
            ScrollToShow(*area, QRect(now->mapTo(inner, QPoint(0, 0)), now->size()));
        }
    });
}

QWidget* TScrollBox::ClientWidget() const {
    return inner_;
}

void TScrollBox::SetContentSize(int width, int height) {
    contentWidth_ = width;
    contentHeight_ = height;
    FitContent();
}

void TScrollBox::FitContent() {
    auto* area = static_cast<Area*>(Widget());
    const QSize view = area->maximumViewportSize();
    int w = std::max(view.width(), contentWidth_);
    int h = std::max(view.height(), contentHeight_);
    // A scroll bar in one direction takes room from the other.
    if (w > view.width()) {
        h = std::max(view.height() - area->horizontalScrollBar()->sizeHint().height(), contentHeight_);
    }
    if (h > view.height()) {
        w = std::max(view.width() - area->verticalScrollBar()->sizeHint().width(), contentWidth_);
    }
    inner_->resize(w, h);
}

void TScrollBox::ApplyColor() {
    QPalette p = inner_->palette();
    p.setColor(QPalette::Window, ToQColor(Color()));
    inner_->setPalette(p);
}

} // namespace norvalt
