/*
 * Registers a key combination that is live anywhere in a control's window, as one QShortcut, or
 * two for Shift+Tab, parented to the control's widget. Impl owns the shortcuts, so destroying the
 * TShortcut deletes them. Each activation runs the handler through Application().Dispatch rather
 * than calling it straight away.
 */
#include "toolkit/Shortcut.h"

#include <QShortcut>
#include <QWidget>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Control.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

struct TShortcut::Impl {
    std::vector<std::unique_ptr<QShortcut>> shortcuts;
};

TShortcut::TShortcut(TControl& window, int key, TShiftState shift, std::function<void()> onActivated,
                     TKeyRepeat repeat)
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
    // Shared, so both shortcuts made for Shift+Tab call one copy of the handler.
    auto handler = std::make_shared<std::function<void()>>(std::move(onActivated));
    auto add = [&](int qtKey) {
        auto shortcut = std::make_unique<QShortcut>(
            QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey))), window.Widget());
        // WindowShortcut makes the key fire wherever the focus is inside the window.
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(repeat == TKeyRepeat::Repeats);
        QObject::connect(shortcut.get(), &QShortcut::activated, [handler] { Application().Dispatch(*handler); });
        impl_->shortcuts.push_back(std::move(shortcut));
    };
    add(ToQtKey(key));
    // Shift+Tab arrives as Backtab.
    if (key == VK_TAB && (shift & ssShift)) {
        add(Qt::Key_Backtab);
    }
}

TShortcut::~TShortcut() = default;

} // namespace norvalt
