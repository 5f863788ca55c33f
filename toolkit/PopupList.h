#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"
#include "toolkit/Types.h"

class QWidget;

namespace norvalt {

// A list of texts shown as a popup window of its own: a top-level window
// without a parent, with a thin border, that stays on top, is not in the task
// bar, never takes the focus and shows its selection as if it had it. Its
// owner places it on the screen and hands it keys; a derived list may filter
// them and handles the release of the mouse over it.
class TPopupList {
public:
    TPopupList();
    virtual ~TPopupList();
    TPopupList(const TPopupList&) = delete;
    TPopupList& operator=(const TPopupList&) = delete;

    QWidget* Widget() const;

    // Items.
    void Clear();
    void Add(const std::string& item);
    void SetItems(const std::vector<std::string>& items);
    const std::vector<std::string>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // The selected item, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The height of an item: the one set, but never less than the font's
    // line, as a list of plain texts draws them.
    int ItemHeight() const;
    void SetItemHeight(int height);
    // Whole items that fit in the list's client height.
    int VisibleItems() const;

    // Look and size.
    void SetFont(const TFont& font);
    void SetColor(TColor color);
    int TextWidth(const std::string& text) const;
    int Width() const;
    int Height() const;
    int ClientWidth() const;
    void SetSize(int width, int height);
    void SetClientWidth(int width);

    // Shows the list with its top left at a screen point, without taking the
    // activation or the focus from the window that has them.
    void ShowAt(TPoint screen);
    void Hide();
    bool Visible() const;
    // The list's rectangle on the screen, and points between its client
    // coordinates and the screen.
    TRect ScreenRect() const;
    TPoint ScreenToClient(TPoint screen) const;
    // The item at a client point, -1 when none.
    int ItemAt(TPoint client) const;
    // The bottom edge, in screen coordinates, of the screen that holds a
    // screen point (the primary screen when none does).
    static int ScreenBottomAt(TPoint screen);
    // The system's vertical scroll-bar width.
    static int ScrollBarWidth();

    // Input as the list gets it (its owner hands on keys typed elsewhere):
    // KeyDown runs first, then the list's own handling (the arrows, PageUp,
    // PageDown, Home and End move the selection); KeyPress for a typed
    // character (the list's own handling selects the next item beginning
    // with it); mouse presses, and moves with the left button held, select
    // the item under the mouse.
    void SendKey(int key, TShiftState shift);
    void SendChar(const std::string& ch);
    void SendMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void SendMouseMove(TShiftState shift, int x, int y);
    void SendMouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    virtual void KeyDown(int& /*key*/, TShiftState /*shift*/) {}
    virtual void KeyPress(std::string& /*ch*/) {}
    virtual void MouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}

private:
    class View;
    void Scroll(int delta);
    std::unique_ptr<View> view_;
    std::vector<std::string> items_;
    int itemHeight_ = 0;
};

} // namespace norvalt
