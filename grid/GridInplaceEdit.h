#pragma once

#include <memory>
#include <string>

#include "grid/CaseStrings.h"
#include "grid/GridTypes.h"
#include "toolkit/InplaceEdit.h"

namespace norvalt {

class TRoseColoredGrid;
class TPopupListbox;

// The editor the grid shows over a cell: the toolkit's editor with the
// cell's look, a per-cell edit style with a button (an ellipsis button or a
// drop-down pick list that can also restrict typing to its items), input
// limits for numbers and text length, and multi-line editing. Enter and
// Escape end the edit, reported to the grid after the key.
class TGridInplaceEdit : public TInplaceEdit {
public:
    explicit TGridInplaceEdit(TRoseColoredGrid& grid);
    ~TGridInplaceEdit() override;

    // BeforeEdit was delivered for the cell being edited.
    bool BeforeEditReported = false;
    // The cell text when the edit began, restored by Escape.
    std::string StartText;

    // Input limits of the cell (0: none). The input is numeric when an
    // integer or fraction part length is set; numbers use "." as the point.
    double MaxValue = 0;
    double MinValue = 0;
    unsigned MaxIntegerPartLength = 0;
    unsigned MaxFractionPartLength = 0;
    unsigned MaxTextLength = 0;
    // Put into an empty editor by Enter when a limit is set.
    std::string DefaultText;
    bool Numeric() const { return MaxIntegerPartLength > 0 || MaxFractionPartLength > 0; }

    // Takes the current cell's look (alignment, font, colours) and the
    // grid's multi-line setting, before the editor is shown there.
    void Prepare(int col, int row);
    void Show(const TRect& rect, const std::string& text) override;
    void Hide() override;

    TInplaceEditStyle EditStyle() const { return style_; }
    void SetEditStyle(TInplaceEditStyle style);
    // The width of the button: the system's vertical scroll-bar width.
    int EditButtonWidth() const { return buttonWidth_; }
    // Typing is restricted to the beginnings of the pick list's items.
    bool ValidateWithList() const { return validateWithList_; }
    // The pick list (created by the first pick-list style), its sorted copy,
    // and the list in use (the pick list for a pick-list style, else none).
    TPopupListbox* PickList() const { return pickList_.get(); }
    TPopupListbox* ActiveList() const { return activeList_; }
    const TCaseStrings& SortedCopy() const { return sorted_; }
    bool ListVisible() const { return listVisible_; }
    bool ButtonPressed() const { return pressed_; }
    bool Tracking() const { return tracking_; }

    // Opens the list under the editor (above it near the bottom of the
    // screen) with the item matching the text selected.
    void DropDown();
    // Closes the list; accepting puts the selected item's text (empty when
    // none is selected) into the editor if the grid allows modification.
    void CloseUp(bool accept);

    // The numeric and text-length filter of a key: in key-down mode `key` is
    // the virtual key (only Delete is edited), in key-press mode `ch` is the
    // typed character. True when it handled the key; `complete` reports a
    // full input that ends the edit by itself.
    bool FilterNumericKey(int key, TShiftState shift, const std::string& ch, bool keyDownMode,
                          bool& complete);
    // The filter that restricts typing to the list's items: in key-down mode
    // `key` is the virtual key, in key-press mode `ch` the character. A key
    // consumed is set to 0 (a character cleared). True when it handled it.
    bool FilterListKey(int& key, std::string& ch, bool keyDownMode);

    // The release of the mouse over the list (list coordinates).
    void ListMouseUp(TMouseButton button, TShiftState shift, int x, int y);

protected:
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(std::string& ch) override;
    void UpdateContents(const std::string& text) override;
    void BoundsChanged() override;
    void PaintButton(TCanvas& canvas, const TRect& rect) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void FocusLost() override;
    // A press on another control closes the list without accepting.
    void CancelRequest() override;

private:
    bool PickListStyle() const { return style_ == iePickList || style_ == ieDescendingPickList; }
    void FillPickList();
    void TrackButton(int x, int y);
    void StopTracking();
    // Raises the text to MinValue when it is no number or below it.
    std::string RaisedToMinimum(const std::string& text) const;
    void RaiseEditButtonClick(int col, int row);

    TRoseColoredGrid& grid_;
    TInplaceEditStyle style_ = ieSimple;
    int buttonWidth_;
    std::unique_ptr<TPopupListbox> pickList_;
    TPopupListbox* activeList_ = nullptr;
    TCaseStrings sorted_;
    bool listVisible_ = false;
    bool tracking_ = false;
    bool pressed_ = false;
    bool listHasMouse_ = false; // a press while tracking went to the list
    bool validateWithList_ = false;
    TAlignment preparedAlignment_ = taLeftJustify;
    // The editor's font and background, which the list takes too.
    TFont font_;
    TColor background_ = clWindow;
};

} // namespace norvalt
