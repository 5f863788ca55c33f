#pragma once

#include "toolkit/CheckableButton.h"

namespace norvalt {

// A radio button; the radio buttons of one parent exclude each other.
class TRadioButton : public TCheckableButton {
public:
    explicit TRadioButton(TWinControl* parent);
};

} // namespace norvalt
