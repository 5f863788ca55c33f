#pragma once

#include <string>

#include "toolkit/StringGrid.h"

namespace norvalt {

class TRoseColoredGrid;

// The editor the grid shows over a cell: the toolkit's one-line editor that
// reports Enter and Escape to the grid as the end of an edit.
class TGridInplaceEdit : public TInplaceEdit {
public:
    explicit TGridInplaceEdit(TRoseColoredGrid& grid);

    // BeforeEdit was delivered for the cell being edited.
    bool BeforeEditReported = false;
    // The cell text when the edit began, restored by Escape.
    std::string StartText;
    // Enter and the navigation keys stay inside the editor.
    bool Multiline = false;

    void Show(const TRect& rect, const std::string& text) override;

protected:
    void KeyPress(std::string& ch) override;

private:
    TRoseColoredGrid& grid_;
};

} // namespace norvalt
