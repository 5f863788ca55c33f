#pragma once

#include <string>

#include "toolkit/Control.h"
#include "toolkit/Types.h"

class QKeyEvent;
class QString;
class QWidget;

namespace norvalt {

class TCanvas;
class TStringGrid;

// The edit placed over the current cell. It takes the cell's text when shown,
// stores it back when hidden, and hands navigation keys back to the grid.
//
// A derived editor can extend it: key-down and key-press filters that change
// or drop a key, the caret and selection, a button area at the right edge
// that it paints and whose mouse input it handles, its own alignment, colours
// and font, and a multi-line mode.
//
// A key runs through these steps: KeyDown (a key consumed there, set to 0,
// types no character either); keys the grid navigates with go back to the
// grid; the character the key types runs through KeyPress; Enter then hands
// the grid Enter (which closes the editor), Escape restores the text the
// editor started with and closes it, any other character is typed.
class TInplaceEdit {
public:
    explicit TInplaceEdit(TStringGrid& grid);
    virtual ~TInplaceEdit();

    std::string Text() const;
    void SetText(const std::string& text);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int bytes) { maxLength_ = bytes; }
    bool Visible() const;
    // The widget that takes the keys: the one-line edit, or the multi-line
    // one in multi-line mode.
    QWidget* Widget() const;
    // The button area's widget (hidden while the button width is 0).
    QWidget* ButtonWidget() const;

    // Shows the editor over a cell with a text.
    virtual void Show(const TRect& rect, const std::string& text);
    virtual void Hide();
    void Move(const TRect& rect);
    void SetFocus();
    bool Focused() const;
    // The look of the edit from the next Show on: font (with its colour),
    // background and alignment (0 left, 1 right, 2 centred). Unset, the
    // editor shows in the grid's font and colours, left-aligned.
    void SetLook(const TFont& font, TColor background, int alignment);
    // The alignment alone, at once.
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    // The text the editor started with, restored by Esc.
    const std::string& OriginalText() const { return original_; }
    // Delivers a typed character (as KeyPress gets it) through the editor's
    // own key handling, as if the user had typed it there.
    void SendChar(const std::string& ch);
    // The selection in bytes of the code-page text (as it was when the editor
    // lost the focus, while it has none); a length of -1 selects all. With
    // nothing selected the start is the caret.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);

    // Multi-line mode, from the next Show on: Enter types a line break
    // (lines are joined by CR LF in Text), Escape does nothing, and Home,
    // End, PageUp, PageDown and the arrows stay in the editor.
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool on) { multiline_ = on; }

    // The button area: the right `width` pixels of the editor over its full
    // height, kept free of text; 0 for none.
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    // In the editor's own coordinates.
    TRect ButtonRect() const;
    int Width() const;
    int Height() const;
    TPoint ClientToScreen(TPoint p) const;
    void InvalidateButton();
    // The system's vertical scroll-bar width.
    static int SystemScrollBarWidth();

    // Mouse input of the button area in the editor's coordinates, as the
    // widget delivers it (tests may call these too).
    void SendMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void SendMouseMove(TShiftState shift, int x, int y);
    void SendMouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    // A key before the editor handles it; setting it to 0 consumes it, and
    // with it the character it would type. Another key put in its place goes
    // on instead (without a character).
    virtual void KeyDown(int& /*key*/, TShiftState /*shift*/) {}
    // A typed character, before the editor handles it; clearing `ch` drops
    // it, another character goes on in its place ("\r" acts as Enter).
    virtual void KeyPress(std::string& /*ch*/) {}
    // The character the key being handled by KeyDown types, or empty.
    const std::string& PendingChar() const { return pendingChar_; }
    TStringGrid& Grid() { return grid_; }
    // Whether the key goes back to the grid rather than into the edit.
    virtual bool HandsBack(int key, TShiftState shift);
    // Loads the text into the editor when it is shown.
    virtual void UpdateContents(const std::string& text);
    // After the editor's size or position changed.
    virtual void BoundsChanged() {}
    // Paints the button area; `rect` is in the editor's coordinates.
    virtual void PaintButton(TCanvas& /*canvas*/, const TRect& /*rect*/) {}
    // Mouse input over the button area (moves and the release also after a
    // press there, wherever the mouse is), in the editor's coordinates.
    virtual void MouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    // The keyboard focus left the editor.
    virtual void FocusLost() {}
    // While a popup of the editor's shows: a mouse press on any control other
    // than the editor and that popup (one that takes no focus too) raises
    // CancelRequest. Null stops watching.
    void WatchPresses(QWidget* popup);
    virtual void CancelRequest() {}

private:
    template <typename Base> class Field;
    class Line;
    class Memo;
    class Button;
    class PressWatch;
    // One key press of the edit widget; `base` is the widget's own handling.
    template <typename Handler> void HandleKey(QKeyEvent* e, Handler&& base);
    // Runs a typed character through KeyPress and acts on what comes out;
    // true when the character went on unchanged, for the edit to type it.
    bool TypeChar(const std::string& typed);
    // Text committed by an input method, typed character by character.
    void TypeText(const QString& text);
    void Enter();
    void Escape();
    void Insert(const std::string& ch);
    void PlaceButton();
    void ApplyLook();
    void SaveSelection();
    void ReadSelection(int& start, int& length) const;
    QWidget* Active() const;

    TStringGrid& grid_;
    Line* line_;
    Memo* memo_ = nullptr;
    Button* button_;
    int maxLength_ = 0;
    std::string original_;
    std::string pendingChar_;
    int savedSelStart_ = 0;
    int savedSelLength_ = 0;
    bool lookSet_ = false;
    TFont font_;
    TColor background_ = clWindow;
    int alignment_ = 0;
    bool multiline_ = false;
    bool shownMultiline_ = false;
    int buttonWidth_ = 0;
    PressWatch* pressWatch_ = nullptr; // a child of the one-line edit
};

} // namespace norvalt
