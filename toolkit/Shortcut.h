#pragma once

#include <functional>
#include <memory>

#include "toolkit/Types.h"

namespace norvalt {

class TControl;

// Whether a held key runs the handler again and again.
enum class TKeyRepeat { Repeats, Once };

// A key combination that runs a handler wherever the focus is inside the
// window of a control, before the focused control sees the key.
class TShortcut {
public:
    // key: a virtual-key code (a letter's or digit's own code, VK_F3, ...);
    // shift: the modifiers that must be held (ssCtrl, ssShift, ssAlt).
    TShortcut(TControl& window, int key, TShiftState shift, std::function<void()> onActivated,
              TKeyRepeat repeat = TKeyRepeat::Repeats);
    ~TShortcut();
    TShortcut(const TShortcut&) = delete;
    TShortcut& operator=(const TShortcut&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace norvalt
