/*
 * Passes the pick list's editing keys to the in-place editor's list filter, and its mouse release
 * to the editor. filtering_ is set for the length of each filter call, so keys that reach the list
 * during that call are not filtered a second time.
 */
#include "grid/PopupListbox.h"

#include "grid/GridInplaceEdit.h"

namespace norvalt {

void TPopupListbox::KeyDown(int& key, TShiftState) {
    // Keys are forwarded only while the editor restricts typing to its list.
    if (!editor_.ValidateWithList() || filtering_) {
        return;
    }
    switch (key) {
    case VK_ESCAPE:
        editor_.SetText(editor_.StartText);
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE: {
        filtering_ = true;
        std::string none;
        editor_.FilterListKey(key, none, true);
        filtering_ = false;
        break;
    }
    default:
        break;
    }
}

void TPopupListbox::KeyPress(std::string& ch) {
    if (!editor_.ValidateWithList() || filtering_ || ch.empty()) {
        return;
    }
    const auto c = static_cast<unsigned char>(ch[0]);
    // Backspace, the Ctrl+C, Ctrl+V and Ctrl+X characters, and any character from space upward
    // reach the filter. Other control characters are left to the list.
    if (ch == "\b" || ch == "\x03" || ch == "\x16" || ch == "\x18" || c >= 32) {
        filtering_ = true;
        int key = 0;
        editor_.FilterListKey(key, ch, false);
        filtering_ = false;
    }
}

void TPopupListbox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    editor_.ListMouseUp(button, shift, x, y);
}

} // namespace norvalt
