/*
 * Backs each toolkit control with a Qt widget it owns, and lays out a container's aligned
 * children. A control joins its parent at construction, taking the parent's client widget and
 * font, and leaves the parent at destruction. The parent keeps a plain list of children for layout
 * and for spreading its font. A font copied from the parent through InheritFont keeps the control
 * following it, while any other font change makes the font the control's own.
 */
#include "toolkit/Control.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "toolkit/QtBridge.h"
#include "toolkit/WinControl.h"

namespace norvalt {

// Defined here, where QWidget is complete, so the header only needs to forward-declare it.
void TControl::WidgetDeleter::operator()(QWidget* w) const {
    delete w;
}

TControl::TControl(TWinControl* parent, QWidget* widget) : parent_(parent), widget_(widget) {
    if (parent_) {
        widget_->setParent(parent_->ClientWidget());
        font_.Assign(parent_->Font());
        parent_->AddChild(this);
    }
    // Installed only after the parent's font was copied, so that copy cannot mark the font as the
    // control's own; the widget gets the font explicitly just below.
    font_.OnChange = [this] {
        if (!applyingFont_) {
            parentFont_ = false;
        }
        ApplyFont();
    };
    widget_->setFont(ToQFont(font_));
    if (parent_ && parent_->Widget()->isVisible()) {
        widget_->show();
    }
}

TControl::~TControl() {
    if (parent_) {
        parent_->RemoveChild(this);
    }
}

int TControl::Left() const {
    return widget_->x();
}
int TControl::Top() const {
    return widget_->y();
}
int TControl::Width() const {
    return widget_->width();
}
int TControl::Height() const {
    return widget_->height();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Within the largest size a widget takes, so that no edge (a position
    // plus a size) overflows, whatever a form's stream or a caller gives.
    constexpr int kLargest = QWIDGETSIZE_MAX;
    widget_->setGeometry(std::clamp(left, -kLargest, kLargest), std::clamp(top, -kLargest, kLargest),
                         std::clamp(width, 0, kLargest), std::clamp(height, 0, kLargest));
    if (parent_ && align_ != alNone) {
        parent_->Realign();
    }
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    if (parent_) {
        parent_->Realign();
    }
}

bool TControl::Visible() const {
    // Also true for a control whose window is not shown yet, when the control would show with that
    // window.
    return widget_->isVisibleTo(widget_->window()) || widget_->isVisible();
}

void TControl::SetVisible(bool visible) {
    widget_->setVisible(visible);
    if (parent_ && align_ != alNone) {
        parent_->Realign();
    }
}

bool TControl::Enabled() const {
    return widget_->isEnabled();
}
void TControl::SetEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

void TControl::SetColor(TColor color) {
    // Set even when the colour does not change, so a colour given explicitly is still written to
    // the stream.
    colorSet_ = true;
    if (color == color_) {
        return;
    }
    color_ = color;
    ApplyColor();
}

void TControl::ApplyColor() {
    // A control given no colour keeps Qt's default background unless it paints its own.
    if (!colorSet_ && !PaintsBackground()) {
        return;
    }
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, ToQColor(color_));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

void TControl::ApplyFont() {
    widget_->setFont(ToQFont(font_));
}

void TControl::InheritFont(const TFont& font) {
    if (!parentFont_) {
        return;
    }
    // The flag keeps the font's change handler from clearing parentFont_ for this copy.
    applyingFont_ = true;
    font_.Assign(font);
    applyingFont_ = false;
}

void TControl::SetHint(const std::string& hint) {
    widget_->setToolTip(ToQString(hint));
}

void TControl::SetHandPointer(bool hand) {
    if (hand) {
        widget_->setCursor(Qt::PointingHandCursor);
    } else {
        widget_->unsetCursor();
    }
}

bool TControl::CanFocus() const {
    return widget_->focusPolicy() != Qt::NoFocus && widget_->isEnabled() &&
           widget_->isVisibleTo(widget_->window());
}

void TControl::SetFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}

bool TControl::Focused() const {
    return widget_->hasFocus();
}

void TControl::Repaint() {
    widget_->update();
}

TWinControl::TWinControl(TWinControl* parent, QWidget* widget) : TControl(parent, widget) {}

TWinControl::~TWinControl() {
    // Child widgets die with this control's widget: their controls must not
    // delete them again.
    for (TControl* child : children_) {
        // Cleared so the child's destructor does not call RemoveChild on this parent while it is
        // being destroyed.
        child->parent_ = nullptr;
        (void)child->widget_.release();
    }
}

void TWinControl::AddChild(TControl* child) {
    children_.push_back(child);
}

void TWinControl::RemoveChild(TControl* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    Realign();
}

void TWinControl::ApplyFont() {
    TControl::ApplyFont();
    for (TControl* child : children_) {
        child->InheritFont(Font());
    }
}

void TWinControl::Realign() {
    // Guards against re-entry while children are being placed.
    if (realigning_) {
        return;
    }
    realigning_ = true;
    QWidget* client = ClientWidget();
    int left = 0, top = 0, right = client->width(), bottom = client->height();
    auto place = [](TControl* c, int x, int y, int w, int h) {
        // Sizes are floored at 0 when the aligned children need more than the room left.
        c->Widget()->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    };
    // Each pass takes its side from the room the earlier passes left. In a 400x300 client with a
    // top child 30 high, a left child 100 wide and a client child, they go to (0,0,400,30),
    // (0,30,100,270) and (100,30,300,270).
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : children_) {
            if (c->Align() != pass || c->Widget()->isHidden()) {
                continue;
            }
            switch (pass) {
            case alTop:
                place(c, left, top, right - left, c->Height());
                top += c->Height();
                break;
            case alBottom:
                bottom -= c->Height();
                place(c, left, bottom, right - left, c->Height());
                break;
            case alLeft:
                place(c, left, top, c->Width(), bottom - top);
                left += c->Width();
                break;
            case alRight:
                right -= c->Width();
                place(c, right, top, c->Width(), bottom - top);
                break;
            case alClient:
                place(c, left, top, right - left, bottom - top);
                break;
            case alNone:
                break;
            }
        }
    }
    realigning_ = false;
}

void TWinControl::SelectNext(TControl* from) {
    QWidget* start = from ? from->Widget() : QApplication::focusWidget();
    if (!start) {
        start = Widget();
    }
    // Walks the focus chain once round, stopping on coming back to the start.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        // Takes the first widget in the same window that accepts tab focus, is enabled and shown,
        // and has no focus proxy.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window()) &&
            w->window() == start->window() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace norvalt
