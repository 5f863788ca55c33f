#include "toolkit/Label.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

// The label's widget hands its clicks and the pointer's comings and goings to
// the label, but only once the label is whole: Qt may send an enter event
// while the widget is being parented and shown, inside the base constructor,
// when a call to the label's own functions would go through a half-made
// object.
class TLabel::Text : public QLabel {
public:
    void SetOwner(TLabel* owner) { owner_ = owner; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (owner_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
            Application().Dispatch([this] { owner_->Click(); });
            return;
        }
        QLabel::mouseReleaseEvent(e);
    }
    void enterEvent(QEnterEvent* e) override {
        QLabel::enterEvent(e);
        if (owner_) {
            Application().Dispatch([this] { owner_->MouseEnter(); });
        }
    }
    void leaveEvent(QEvent* e) override {
        QLabel::leaveEvent(e);
        if (owner_) {
            Application().Dispatch([this] { owner_->MouseLeave(); });
        }
    }

private:
    TLabel* owner_ = nullptr;
};

TLabel::TLabel(TWinControl* parent) : TControl(parent, new Text) {
    static_cast<Text*>(Widget())->SetOwner(this);
    static_cast<QLabel*>(Widget())->setTextFormat(Qt::PlainText);
    ApplyFont();
}

void TLabel::Click() {
    if (OnClick) {
        OnClick();
    }
}

void TLabel::MouseEnter() {
    if (OnMouseEnter) {
        OnMouseEnter();
    }
}

void TLabel::MouseLeave() {
    if (OnMouseLeave) {
        OnMouseLeave();
    }
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel*>(Widget())->setText(ToQString(caption));
    Fit();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Fit();
}

void TLabel::SetAlignmentRight(bool right) {
    static_cast<QLabel*>(Widget())->setAlignment(right ? (Qt::AlignRight | Qt::AlignVCenter)
                                                       : (Qt::AlignLeft | Qt::AlignVCenter));
}

void TLabel::SetIndent(int pixels) {
    static_cast<QLabel*>(Widget())->setIndent(pixels);
    Fit();
}

void TLabel::Fit() {
    if (autoSize_) {
        Widget()->resize(Widget()->sizeHint());
    }
}

void TLabel::ApplyFont() {
    TControl::ApplyFont();
    QPalette p = Widget()->palette();
    p.setColor(QPalette::WindowText, ToQColor(Font().Color()));
    Widget()->setPalette(p);
    Fit();
}

void TLabel::ApplyColor() {
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Window, ToQColor(Color()));
    Widget()->setPalette(p);
    Widget()->setAutoFillBackground(true);
}

} // namespace norvalt
