#include "grid/GridInplaceEdit.h"

#include "grid/RoseColoredGrid.h"

namespace norvalt {

TGridInplaceEdit::TGridInplaceEdit(TRoseColoredGrid& grid) : TInplaceEdit(grid), grid_(grid) {}

void TGridInplaceEdit::Show(const TRect& rect, const std::string& text) {
    TInplaceEdit::Show(rect, text);
    if (!grid_.SelectEditText) {
        SetSelection(static_cast<int>(Text().size()), 0);
    }
}

void TGridInplaceEdit::KeyPress(std::string& ch) {
    const int col = grid_.EditorCol(), row = grid_.EditorRow();
    if (col < 0 || row < 0) {
        ch.clear();
        return;
    }
    if (ch == "\r") {
        if (Multiline) {
            ch.clear(); // the one-line editor has no line break to insert
        } else {
            // The toolkit's Enter then closes the editor, storing its text.
            grid_.Defer([&grid = grid_, col, row] { grid.EditDoneByEnter(col, row); });
        }
    } else if (ch == "\x1b") {
        if (Multiline) {
            ch.clear();
        } else {
            SetText(StartText);
            grid_.Defer([&grid = grid_, col, row] { grid.EditCancelled(col, row); });
        }
    }
}

} // namespace norvalt
