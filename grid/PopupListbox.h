#pragma once

#include <string>

#include "toolkit/PopupList.h"

namespace norvalt {

class TGridInplaceEdit;

// The in-place editor's pick list: hands the keys that edit the text to the
// editor's list filter while the editor restricts typing to the list, and
// its mouse release to the editor.
class TPopupListbox : public TPopupList {
public:
    explicit TPopupListbox(TGridInplaceEdit& editor) : editor_(editor) {}

protected:
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(std::string& ch) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TGridInplaceEdit& editor_;
    bool filtering_ = false; // the filter is running: never entered again
};

} // namespace norvalt
