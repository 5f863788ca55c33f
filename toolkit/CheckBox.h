#pragma once

#include "toolkit/CheckableButton.h"

namespace norvalt {

// A check box with a caption.
class TCheckBox : public TCheckableButton {
public:
    explicit TCheckBox(TWinControl* parent);
};

} // namespace norvalt
