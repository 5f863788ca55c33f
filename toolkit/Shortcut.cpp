#include "toolkit/Shortcut.h"

#include <QShortcut>
#include <QWidget>

#include "toolkit/Application.h"
#include "toolkit/Control.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

struct TShortcut::Impl {
    std::unique_ptr<QShortcut> shortcut;
};

TShortcut::TShortcut(TControl& window, int key, TShiftState shift, std::function<void()> onActivated)
    : impl_(std::make_unique<Impl>()) {
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (shift & ssCtrl) {
        modifiers |= Qt::ControlModifier;
    }
    if (shift & ssAlt) {
        modifiers |= Qt::AltModifier;
    }
    impl_->shortcut = std::make_unique<QShortcut>(QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(ToQtKey(key)))), window.Widget());
    impl_->shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(impl_->shortcut.get(), &QShortcut::activated,
                     [handler = std::move(onActivated)] { Application().Dispatch(handler); });
}

TShortcut::~TShortcut() = default;

} // namespace norvalt
