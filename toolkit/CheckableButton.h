#pragma once

#include "toolkit/Control.h"

class QAbstractButton;

namespace norvalt {

// A button with a caption that the user checks: what a check box and a radio
// button share.
class TCheckableButton : public TControl {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Checked() const;
    // Sets the button without running OnClick.
    void SetChecked(bool checked);
    // Runs when the user clicks the button (after it changed).
    std::function<void()> OnClick;

protected:
    TCheckableButton(TWinControl* parent, QAbstractButton* button);
    void ApplyFont() override;

private:
    QAbstractButton* Button() const;
    std::string caption_;
};

} // namespace norvalt
