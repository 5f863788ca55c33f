#include "toolkit/Button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

namespace {

// A push button that shows the keyboard focus plainly: the style's own cue is
// a faint tint of the outline, lost on the coloured bars the buttons sit on.
class FocusShowingButton final : public QPushButton {
public:
    static constexpr int kInset = 4;

protected:
    // Enter presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!e->isAutoRepeat()) {
                click();
            }
            e->accept();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        if (!hasFocus()) {
            return;
        }
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(kInset, kInset, -kInset - 1, -kInset - 1));
    }
};

} // namespace

TButton::TButton(TWinControl* parent) : TControl(parent, new FocusShowingButton) {
    auto* button = static_cast<QPushButton*>(Widget());
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, [this] {
        if (OnClick) {
            Application().Dispatch(OnClick);
        }
    });
}

void TButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QPushButton*>(Widget())->setText(ToQString(caption));
}

void TButton::Click() {
    if (Enabled()) {
        static_cast<QPushButton*>(Widget())->click();
    }
}

} // namespace norvalt
