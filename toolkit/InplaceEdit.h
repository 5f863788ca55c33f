#pragma once

#include <string>

#include "toolkit/Control.h"
#include "toolkit/Types.h"

class QWidget;

namespace norvalt {

class TStringGrid;

// The one-line edit placed over the current cell. It takes the cell's text
// when shown, stores it back when hidden, and hands navigation keys back to
// the grid.
class TInplaceEdit {
public:
    explicit TInplaceEdit(TStringGrid& grid);
    virtual ~TInplaceEdit();

    std::string Text() const;
    void SetText(const std::string& text);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int bytes) { maxLength_ = bytes; }
    bool Visible() const;
    QWidget* Widget() const;

    // Shows the editor over a cell with a text.
    virtual void Show(const TRect& rect, const std::string& text);
    virtual void Hide();
    void Move(const TRect& rect);
    void SetFocus();
    // The look of the edit from the next Show on: font (with its colour),
    // background and alignment (0 left, 1 right, 2 centred). Unset, the
    // editor shows in the grid's font and colours, left-aligned.
    void SetLook(const TFont& font, TColor background, int alignment);
    // The text the editor started with, restored by Esc.
    const std::string& OriginalText() const { return original_; }
    // Delivers a typed character (as KeyPress gets it) through the editor's
    // own key handling, as if the user had typed it there.
    void SendChar(const std::string& ch);
    // The selection, in characters of the shown text (as it was when the
    // editor lost the focus, while it has none); a length of -1 selects all.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);

protected:
    // A typed character, before the editor handles it; clearing `ch` drops it.
    virtual void KeyPress(std::string& /*ch*/) {}
    TStringGrid& Grid() { return grid_; }
    // Whether the key goes back to the grid rather than into the edit.
    virtual bool HandsBack(int key, TShiftState shift, int cursor, int length);

private:
    class Line;
    TStringGrid& grid_;
    Line* line_;
    int maxLength_ = 0;
    std::string original_;
    int savedSelStart_ = 0;
    int savedSelLength_ = 0;
    bool lookSet_ = false;
    TFont font_;
    TColor background_ = clWindow;
    int alignment_ = 0;
};

} // namespace norvalt
