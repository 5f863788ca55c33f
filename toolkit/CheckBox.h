#pragma once

#include "toolkit/Control.h"

namespace norvalt {

// A check box with a caption.
class TCheckBox : public TControl {
public:
    explicit TCheckBox(TWinControl* parent);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Checked() const;
    // Sets the box without running OnClick.
    void SetChecked(bool checked);
    // Runs when the user clicks the box (after it changed).
    std::function<void()> OnClick;

protected:
    void ApplyFont() override;

private:
    std::string caption_;
};

} // namespace norvalt
