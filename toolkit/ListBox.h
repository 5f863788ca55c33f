#pragma once

#include <functional>
#include <string>

#include "toolkit/Edit.h"

namespace norvalt {

// A list of lines (CP950 texts) of which the user selects one. The lines are
// asked for by index as they come into view, so that a list of a million
// lines costs nothing until it is shown.
class TListBox : public TControl {
public:
    explicit TListBox(TWinControl* parent);
    ~TListBox() override;

    // Replaces the lines: `count` of them, line i being text(i); none is
    // selected afterwards.
    void SetLines(int count, std::function<std::string(int index)> text);
    int Count() const { return count_; }
    std::string Line(int index) const;
    // The selected line, or -1.
    int ItemIndex() const;
    // Selects a line (and scrolls it into view) without running any event.
    void SetItemIndex(int index);
    // The line's rectangle in the coordinates of the widget that takes the
    // list's mouse events; empty when the line is not in view.
    TRect ItemRect(int index) const;
    // The widget that takes the list's mouse events.
    QWidget* InputWidget() const;

    // Runs when the user double-clicks a line, with that line selected.
    std::function<void()> OnDblClick;
    // Runs for every key pressed in the list; a handler that sets key to 0
    // swallows it.
    TKeyEvent OnKeyDown;

protected:
    void ApplyColor() override;
    void ApplyFont() override;
    bool PaintsBackground() const override { return true; }

private:
    class List;
    class Model;
    Model* model_;
    int count_ = 0;
    std::function<std::string(int)> text_;
};

} // namespace norvalt
