/*
 * An in-place cell editor for the grid that takes each cell's look and input rules from the grid
 * and its handlers, and can show an ellipsis or drop-down button. Prepare copies the cell's font,
 * colours and alignment. UpdateContents asks the handlers for alignment, style, list validation
 * and numeric or length limits. The mouse handlers track the button and hand a drag over to the
 * popup list through listHasMouse_. DropDown and CloseUp show and hide the list, and CloseUp can
 * write the chosen item. KeyDown and KeyPress send keys to an open list, otherwise to
 * FilterNumericKey or to FilterListKey, which completes typed text against sorted_.
 */
#include "grid/GridInplaceEdit.h"

#include <algorithm>
#include <optional>

#include "grid/PopupListbox.h"
#include "grid/RoseColoredGrid.h"
#include "text/Cp950.h"
#include "text/Numbers.h"
#include "toolkit/Canvas.h"

namespace norvalt {

namespace {

// Lowers ASCII A–Z byte by byte. DropDown uses it to match list items without regard to case.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Bytes of the character at `pos` (a code-page lead byte takes its trail);
// 0 at the end.
std::size_t CharLengthAt(const std::string& s, std::size_t pos) {
    return pos < s.size() ? Cp950CharLength(s, pos) : 0;
}

// Bytes of the character that ends at `pos`.
std::size_t CharLengthBefore(const std::string& s, std::size_t pos) {
    // Walks from the start by whole characters so a trail byte is never taken for a lead. For
    // example, in "a" followed by a two-byte character, pos 3 steps 1 then 2 and gives 2.
    std::size_t at = 0, length = 0;
    while (at < pos && at < s.size()) {
        length = CharLengthAt(s, at);
        at += length;
    }
    return length;
}

} // namespace

TGridInplaceEdit::TGridInplaceEdit(TRoseColoredGrid& grid)
    : TInplaceEdit(grid), grid_(grid), buttonWidth_(SystemScrollBarWidth()) {}

TGridInplaceEdit::~TGridInplaceEdit() = default;

// ---- preparing and loading ---------------------------------------------------------

void TGridInplaceEdit::Prepare(int col, int row) {
    // The editor takes the cell's look: its alignment and font, and its
    // background, or with a text outline the outline colour for the text on
    // the font's colour.
    TFont font;
    font.Assign(grid_.CellFont(col, row));
    TColor background = grid_.CellColor(col, row);
    if (const TColor border = grid_.CellTextBorder(col, row); border != clNone) {
        background = font.Color();
        font.SetColor(border);
    }
    preparedAlignment_ = grid_.CellAlignment(col, row);
    SetLook(font, background, static_cast<int>(preparedAlignment_));
    // The font and background are kept for DropDown, which paints the list with them.
    font_.Assign(font);
    background_ = background;
    SetMultiline(grid_.EditMultiline);
}

void TGridInplaceEdit::Show(const TRect& rect, const std::string& text) {
    TInplaceEdit::Show(rect, text);
    // The grid's preparation has the last word on the alignment.
    SetAlignment(static_cast<int>(preparedAlignment_));
    // Without SelectEditText the caret goes to the end with nothing selected.
    if (!grid_.SelectEditText) {
        SetSelection(static_cast<int>(Text().size()), 0);
    }
}

void TGridInplaceEdit::Hide() {
    // The list closes without accepting, so a highlighted item is not written when the editor
    // hides.
    CloseUp(false);
    StopTracking();
    TInplaceEdit::Hide();
}

void TGridInplaceEdit::UpdateContents(const std::string& text) {
    const int col = grid_.EditorCol(), row = grid_.EditorRow();
    // Left-justified stays when the grid has no handler or the handler leaves it.
    TAlignment alignment = taLeftJustify;
    if (grid_.OnGetEditAlign) {
        grid_.OnGetEditAlign(grid_, col, row, alignment);
    }
    SetAlignment(static_cast<int>(alignment));

    TInplaceEditStyle style = ieSimple;
    if (grid_.OnGetEditStyle) {
        grid_.OnGetEditStyle(grid_, col, row, style);
    }
    SetEditStyle(style);

    // Reset per cell so the previous cell's answer does not carry over. Items are fetched here
    // only when list validation needs them before the list is dropped; otherwise DropDown fetches
    // them.
    validateWithList_ = false;
    if (PickListStyle()) {
        if (grid_.OnInquireValidateEditWithList) {
            grid_.OnInquireValidateEditWithList(grid_, col, row, validateWithList_);
        }
        if (validateWithList_ && grid_.OnGetPicklist) {
            FillPickList();
        }
    }

    if (style_ == ieSimple) {
        // Cleared before asking, so a limit the handler leaves alone means no limit (0).
        MaxValue = MinValue = 0;
        MaxIntegerPartLength = MaxFractionPartLength = MaxTextLength = 0;
        DefaultText.clear();
        if (grid_.OnInquireCellEditInfo) {
            grid_.OnInquireCellEditInfo(grid_, col, row, MaxValue, MinValue, MaxIntegerPartLength,
                                        MaxFractionPartLength, MaxTextLength, DefaultText);
        }
        // A maximum below the minimum drops both, a negative maximum too; a
        // minimum alone (no maximum, MaxValue 0) stays.
        if (MaxValue != 0 && MaxValue < MinValue) {
            MaxValue = MinValue = 0;
        }
        // A fraction limit with no integer limit allows one integer digit.
        if (MaxFractionPartLength > 0 && MaxIntegerPartLength == 0) {
            MaxIntegerPartLength = 1;
        }
    }
    TInplaceEdit::UpdateContents(text);
}

void TGridInplaceEdit::SetEditStyle(TInplaceEditStyle style) {
    // An unchanged style leaves the list and button as they are.
    if (style == style_) {
        return;
    }
    style_ = style;
    if (PickListStyle()) {
        if (!pickList_) {
            pickList_ = std::make_unique<TPopupListbox>(*this);
            pickList_->SetItemHeight(11);
        }
        activeList_ = pickList_.get();
    } else {
        // Leaving a list style closes any open list without accepting.
        CloseUp(false);
        activeList_ = nullptr;
    }
    // A simple editor has no button; the others use the system scroll-bar width taken in the
    // constructor.
    SetButtonWidth(style_ == ieSimple ? 0 : buttonWidth_);
    InvalidateButton();
}

void TGridInplaceEdit::FillPickList() {
    std::vector<std::string> items;
    grid_.OnGetPicklist(grid_, grid_.EditorCol(), grid_.EditorRow(), items);
    pickList_->SetItems(items);
    // The sorted copy is rebuilt from the same items, descending for ieDescendingPickList. Each
    // entry's Index maps it back to its list row for FilterListKey.
    sorted_.Assign(items, style_ == ieDescendingPickList);
}

void TGridInplaceEdit::BoundsChanged() {
    if (style_ == ieSimple) {
        SetSelection(0, -1);
    }
}

// ---- the button -------------------------------------------------------------------

void TGridInplaceEdit::PaintButton(TCanvas& canvas, const TRect& rect) {
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(rect);
    TRect edge = rect;
    if (pressed_) {
        canvas.Frame3D(edge, clBtnShadow, clBtnShadow, 1); // flat while pressed
    } else {
        canvas.Frame3D(edge, clBtnHighlight, clBtnShadow, 1);
    }
    const int width = rect.Width();
    if (style_ == ieEllipsis) {
        // Three 2×2 dots are drawn, with the gap between them clamped to 1–3 pixels. For example,
        // width 16 gives gap 2 and a first dot 3 pixels in, covering pixels 3–10. While pressed,
        // the dots shift one pixel right.
        const int gap = std::clamp((width - 12) / 2, 1, 3);
        const int left = rect.Left + (width - 6 - 2 * gap) / 2 + (pressed_ ? 1 : 0);
        const int top = rect.Top + (Height() - 2) / 2;
        canvas.Brush().SetColor(clBlack);
        for (const int x : {left, left + gap + 2, left + 2 * gap + 4}) {
            canvas.FillRect({x, top, x + 2, top + 2});
        }
    } else if (PickListStyle()) {
        // The drop-down arrow, grey while no list is active.
        const int shift = pressed_ ? 1 : 0;
        const int cx = rect.Left + width / 2 + shift, cy = rect.Top + Height() / 2 - 1 + shift;
        canvas.SetPenColor(activeList_ ? clBlack : clGrayText);
        // Four lines, 7 pixels wide down to 1, form a downward triangle.
        for (int i = 0; i < 4; ++i) {
            canvas.Line(cx - 3 + i, cy + i - 1, cx + 4 - i, cy + i - 1);
        }
    }
}

void TGridInplaceEdit::TrackButton(int x, int y) {
    const TRect r = ButtonRect();
    // pressed_ follows whether the point lies over the button, and the button is repainted only on
    // a change. StopTracking passes (-1, -1) to release it.
    const bool over = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    if (over != pressed_) {
        pressed_ = over;
        InvalidateButton();
    }
}

void TGridInplaceEdit::StopTracking() {
    if (tracking_) {
        TrackButton(-1, -1);
        tracking_ = false;
    }
}

void TGridInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TRect r = ButtonRect();
    const bool over = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    // Only a single left press on the button of a non-simple editor starts tracking.
    if (button != mbLeft || (shift & ssDouble) || style_ == ieSimple || !over) {
        return; // a double click on the button is ignored
    }
    // A press while the list is open only closes it, without accepting.
    if (listVisible_) {
        CloseUp(false);
        return;
    }
    tracking_ = true;
    TrackButton(x, y);
    // An ellipsis editor has no list and only tracks; its click fires on release in MouseUp.
    if (activeList_) {
        DropDown();
    }
}

void TGridInplaceEdit::MouseMove(TShiftState shift, int x, int y) {
    if (listHasMouse_) {
        // The drag goes on over the list: the item under the mouse is chosen.
        if (activeList_) {
            const TPoint p = activeList_->ScreenToClient(ClientToScreen({x, y}));
            activeList_->SendMouseMove(shift | ssLeft, p.X, p.Y);
        }
        return;
    }
    if (!tracking_) {
        return;
    }
    TrackButton(x, y);
    // Once a drag from the button enters the open list, tracking stops and the list gets a press
    // at that point. From then on, moves and the release are forwarded to the list.
    if (listVisible_ && activeList_) {
        const TPoint screen = ClientToScreen({x, y});
        const TRect list = activeList_->ScreenRect();
        if (screen.X >= list.Left && screen.X < list.Right && screen.Y >= list.Top && screen.Y < list.Bottom) {
            StopTracking();
            const TPoint p = activeList_->ScreenToClient(screen);
            listHasMouse_ = true;
            activeList_->SendMouseDown(mbLeft, shift, p.X, p.Y);
        }
    }
}

void TGridInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (listHasMouse_) {
        // The list took the press: the release is the list's.
        listHasMouse_ = false;
        if (activeList_) {
            // The release accepts the item under it.
            const TPoint p = activeList_->ScreenToClient(ClientToScreen({x, y}));
            activeList_->SendMouseMove(shift | ssLeft, p.X, p.Y);
            activeList_->SendMouseUp(button, shift, p.X, p.Y);
        }
        return;
    }
    // pressed_ is read before StopTracking clears it, so the click fires only when the release
    // happens over the button.
    const bool wasPressed = pressed_;
    StopTracking();
    if (button == mbLeft && style_ == ieEllipsis && wasPressed) {
        RaiseEditButtonClick(grid_.EditorCol(), grid_.EditorRow());
    }
}

void TGridInplaceEdit::RaiseEditButtonClick(int col, int row) {
    if (grid_.OnEditButtonClick) {
        grid_.OnEditButtonClick(grid_, col, row);
    }
}

void TGridInplaceEdit::FocusLost() {
    StopTracking();
    CloseUp(false);
}

void TGridInplaceEdit::CancelRequest() {
    StopTracking();
    CloseUp(false);
}

// ---- the list ---------------------------------------------------------------------

void TGridInplaceEdit::DropDown() {
    if (listVisible_ || !activeList_) {
        return;
    }
    TPopupListbox& list = *activeList_;
    list.SetSize(Width(), list.Height());
    list.SetFont(font_);
    list.SetColor(background_);
    // When validation filled the list in UpdateContents it is not refilled; otherwise the items
    // are fetched on every drop-down.
    if (!validateWithList_ && grid_.OnGetPicklist) {
        FillPickList();
    }
    const int count = list.Count();
    // At most eight rows show. For example, 12 items of height 11 give 8×11+4 = 92 pixels, and a
    // scroll bar's width is added to the client width.
    const int height = std::min(count, 8) * list.ItemHeight() + 4;
    int widest = 0;
    for (const std::string& item : list.Items()) {
        widest = std::max(widest, list.TextWidth(item));
    }
    list.SetSize(Width(), height);
    list.SetClientWidth(std::max(list.ClientWidth(), widest) + (count > 8 ? TPopupList::ScrollBarWidth() : 0));
    TPoint at = ClientToScreen({0, Height()});
    // A list that would run past the screen bottom opens above the editor instead.
    if (at.Y + height > TPopupList::ScreenBottomAt(ClientToScreen({0, 0}))) {
        at.Y = ClientToScreen({0, 0}).Y - height;
    }
    list.ShowAt(at);
    listVisible_ = true;
    WatchPresses(list.Widget());
    InvalidateButton();
    // Focus stays with the editor, so keys still arrive in KeyDown and KeyPress, which forward
    // them to the list.
    SetFocus();

    // The preselected item is one equal to the text ignoring ASCII case, else the first that
    // starts with it, else none. Empty text matches the start of every item, so it picks the first
    // item unless an empty item exists.
    const std::string text = Lower(Text());
    int selected = -1;
    for (int i = 0; i < count && selected < 0; ++i) {
        if (Lower(list.Items()[static_cast<std::size_t>(i)]) == text) {
            selected = i;
        }
    }
    for (int i = 0; i < count && selected < 0; ++i) {
        if (Lower(list.Items()[static_cast<std::size_t>(i)]).rfind(text, 0) == 0) {
            selected = i;
        }
    }
    list.SetItemIndex(selected);
}

void TGridInplaceEdit::CloseUp(bool accept) {
    if (!listVisible_ || !activeList_) {
        return;
    }
    StopTracking();
    listHasMouse_ = false;
    // The item is read before hiding. With nothing selected the value is empty, and an accepted
    // close then writes empty text.
    const int index = activeList_->ItemIndex();
    const std::string value = index >= 0 ? activeList_->Items()[static_cast<std::size_t>(index)] : std::string();
    activeList_->Hide();
    listVisible_ = false;
    WatchPresses(nullptr);
    InvalidateButton();
    if (accept && grid_.CanEditModify()) {
        SetText(value);
    }
}

void TGridInplaceEdit::ListMouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft || !activeList_) {
        return;
    }
    // A release outside the list closes it without accepting. The list is closed before the
    // carriage return is sent, so KeyPress handles that return as the editor's own Enter.
    const bool inside = x >= 0 && y >= 0 && x < activeList_->Width() && y < activeList_->Height();
    CloseUp(inside);
    SendChar("\r");
}

// ---- keys ---------------------------------------------------------------------------

void TGridInplaceEdit::KeyDown(int& key, TShiftState shift) {
    if (activeList_) {
        const bool alt = (shift & ssAlt) != 0;
        // Enter accepts and Escape rejects. The key is cleared so nothing else acts on it.
        if ((key == VK_RETURN || key == VK_ESCAPE) && listVisible_ && !alt) {
            CloseUp(key == VK_RETURN);
            key = 0;
            return;
        }
        // Alt+Up or Alt+Down toggles the list, and closing it this way accepts the item.
        if (alt && (key == VK_UP || key == VK_DOWN)) {
            listVisible_ ? CloseUp(true) : DropDown();
            key = 0;
            return;
        }
        if (listVisible_) {
            // The key and the character it types go to the list instead.
            const std::string ch = PendingChar();
            activeList_->SendKey(key, shift);
            if (!ch.empty()) {
                activeList_->SendChar(ch);
            }
            key = 0;
            return;
        }
    }
    // Delete in a simple editor goes through the numeric filter. When that fills the cell, a
    // carriage return is sent to move on.
    if (style_ == ieSimple && key == VK_DELETE) {
        bool complete = false;
        if (FilterNumericKey(key, shift, std::string(), true, complete)) {
            key = 0;
            if (complete) {
                SendChar("\r");
            }
        }
        return;
    }
    // With list validation, Delete and the navigation keys are edited or completed by
    // FilterListKey.
    if (PickListStyle() && validateWithList_) {
        std::string none;
        FilterListKey(key, none, true);
        return;
    }
    if (style_ == ieEllipsis && key == VK_RETURN && (shift & ssCtrl)) {
        key = 0; // the character Enter would type goes with it
        // The click is raised for the grid's Col and Row, not for EditorCol and EditorRow.
        RaiseEditButtonClick(grid_.Col(), grid_.Row());
    }
}

void TGridInplaceEdit::KeyPress(std::string& ch) {
    if (activeList_ && listVisible_) {
        activeList_->SendChar(ch);
        ch.clear();
        return;
    }
    const int col = grid_.EditorCol(), row = grid_.EditorRow();
    // With no editor cell the character is dropped.
    if (col < 0 || row < 0) {
        ch.clear();
        return;
    }
    if (grid_.CanEditModify() && style_ == ieSimple) {
        bool complete = false;
        // The filter has already set the text, so a handled character is consumed, or turned into
        // Enter when it filled the cell. Backspace is passed by the filter unchanged and left for
        // the control to apply.
        if (FilterNumericKey(0, 0, ch, false, complete) && ch != "\b") {
            if (!complete) {
                ch.clear();
                return;
            }
            ch = "\r";
        }
    }
    if (ch == "\r") {
        if (!Multiline()) {
            // The toolkit's Enter then closes the editor, storing its text.
            grid_.Defer([&grid = grid_, col, row] { grid.EditDoneByEnter(col, row); });
        } else if (!grid_.CanEditModify()) {
            // In a multiline editor Enter is left to the control, unless the grid refuses
            // modification; then it is dropped.
            ch.clear();
        }
        return;
    }
    if (ch == "\x1b" && !Multiline()) {
        // Escape restores StartText and becomes Enter, so the editor closes with the old text. The
        // cancellation is reported afterwards through Defer.
        SetText(StartText);
        grid_.Defer([&grid = grid_, col, row] { grid.EditCancelled(col, row); });
        ch = "\r"; // closes the editor as Enter does
        return;
    }
    // Tab is dropped, and so is Ctrl+X while validating with the list.
    if (ch == "\t" || (ch == "\x18" && validateWithList_)) {
        ch.clear();
        return;
    }
    if (validateWithList_) {
        int key = 0;
        FilterListKey(key, ch, false);
    }
}

// ---- the filters ---------------------------------------------------------------------

std::string TGridInplaceEdit::RaisedToMinimum(const std::string& text) const {
    // Unreadable text or a value below the minimum becomes the minimum, formatted with
    // MaxFractionPartLength decimals. For example, MinValue 5 with two decimals turns "3" into
    // "5.00".
    const std::optional<long double> value = ReadNumber(text);
    if (value && *value >= MinValue) {
        return text;
    }
    if (MaxFractionPartLength > 0) {
        return FormatFloat("0." + std::string(MaxFractionPartLength, '0'), MinValue);
    }
    return FloatToStr(MinValue);
}

bool TGridInplaceEdit::FilterNumericKey(int key, TShiftState shift, const std::string& ch, bool keyDownMode,
                                        bool& complete) {
    complete = false;
    const bool numeric = Numeric();
    // With no numeric style and no limits the filter declines, and the key proceeds normally.
    if (!numeric && MaxValue == 0 && MinValue == 0 && MaxTextLength == 0) {
        return false;
    }
    if (!keyDownMode && ch == "\x1b") {
        return false;
    }
    if (!keyDownMode && ch.empty()) {
        return false;
    }
    // Admission.
    const auto c = keyDownMode ? 0 : static_cast<unsigned char>(ch[0]);
    // Returning true with complete false makes the caller drop the key. In numeric mode this
    // refuses every byte below '0' except Enter and the dot; in text mode it refuses control bytes
    // other than Enter. In key-down mode only an unmodified Delete (numeric) or any Delete (text)
    // goes on.
    if (numeric) {
        if (keyDownMode) {
            if (key != VK_DELETE || (shift & (ssShift | ssCtrl | ssAlt))) {
                return true;
            }
        } else if (c < '0' && ch != "\r" && ch != ".") {
            return true;
        }
    } else if (keyDownMode) {
        if (key != VK_DELETE) {
            return true;
        }
    } else if (c < 32 && ch != "\r") {
        return true;
    }
    // Enter: the default text, or the number raised to the minimum.
    if (!keyDownMode && ch == "\r") {
        // On Enter, empty text takes DefaultText and numeric text is raised to a positive minimum.
        // Returning false lets the Enter carry on and close the editor.
        std::string text = Text();
        if (text.empty()) {
            text = DefaultText;
        } else if (numeric && MinValue > 0) {
            text = RaisedToMinimum(text);
        }
        if (!text.empty()) {
            SetText(text);
        }
        return false;
    }

    const std::string current = Text();
    std::string s = current;
    // dot0 is the dot's index plus one before the edit, or 0 without a dot; the caret step at the
    // end uses it.
    const std::size_t dot0 = s.find('.') == std::string::npos ? 0 : s.find('.') + 1;
    const auto caret = static_cast<std::size_t>(std::clamp(SelStart(), 0, static_cast<int>(s.size())));
    const auto selection = static_cast<std::size_t>(std::clamp(SelLength(), 0, static_cast<int>(s.size() - caret)));
    std::size_t newCaret = caret;
    bool full = false;

    if (keyDownMode) {
        // Delete: the selection, or the character after the caret.
        if (selection > 0) {
            s.erase(caret, selection);
        } else if (caret < s.size()) {
            s.erase(caret, CharLengthAt(s, caret));
        }
    } else {
        s.erase(caret, selection);
        // Without a selection, numeric text already at full length refuses more characters. For
        // example, limits of 3 integer and 2 fraction digits allow 6 characters including the dot.
        if (numeric && selection == 0) {
            const std::size_t most = MaxFractionPartLength == 0
                                         ? MaxIntegerPartLength
                                         : std::size_t{MaxIntegerPartLength} + MaxFractionPartLength + 1;
            if (s.size() >= most) {
                return true;
            }
        }
        // A two-byte character takes two bytes of the limit.
        if (!numeric && MaxTextLength > 0 && s.size() + ch.size() > MaxTextLength) {
            return true;
        }
        // A dot is refused when no fraction digits are allowed.
        if (numeric && ch == "." && MaxFractionPartLength == 0) {
            return true;
        }
        s.insert(caret, ch);
        newCaret = caret + ch.size();
    }

    if (!s.empty()) {
        if (numeric) {
            std::optional<long double> value = ReadNumber(s);
            if (!value) {
                return true;
            }
            if (MaxValue > 0 && MaxFractionPartLength > 0) {
                if (*value > MaxValue) {
                    // The dot is put back as far right as keeps the value at
                    // most MaxValue (at the second character at the least).
                    const std::size_t at = s.find('.');
                    const std::size_t p = at == std::string::npos ? MaxIntegerPartLength + 1 : at + 1;
                    if (at != std::string::npos) {
                        s.erase(at, 1);
                    }
                    if (p < 3) {
                        return true;
                    }
                    // Candidates put the dot at index p-2 down to 1, stopping at the first whose
                    // value is at most MaxValue. If none qualifies, the last one tried is kept.
                    std::string chosen;
                    for (std::size_t k = p - 1; k >= 2; --k) {
                        std::string candidate = s;
                        candidate.insert(std::min(k - 1, candidate.size()), ".");
                        chosen = candidate;
                        const std::optional<long double> v = ReadNumber(candidate);
                        if (v && *v <= MaxValue) {
                            break;
                        }
                    }
                    s = chosen;
                }
            } else if (MaxValue > 0 && *value > MaxValue) {
                return true;
            }
            const std::size_t dot = s.find('.');
            if (dot != std::string::npos && MaxFractionPartLength > 0) {
                // Extra fraction digits are cut off. The text is full at exactly the allowed
                // count; with limit 2, "1.25" is full.
                if (s.size() - dot - 1 > MaxFractionPartLength) {
                    s.resize(dot + 1 + MaxFractionPartLength);
                }
                full = s.size() - dot - 1 == MaxFractionPartLength;
            }
            // When the edit left the text unchanged, the caret moves past the old selection
            // instead.
            if (s == current) {
                newCaret = caret + selection;
            }
            // Without a dot, an integer-only field is full at its integer limit. With fractions,
            // one digit beyond the integer limit gets a dot before it: with limit 2, "123" becomes
            // "12.3", and after the step below the caret ends after the 3.
            if (dot == std::string::npos && !full) {
                if (MaxFractionPartLength == 0) {
                    full = s.size() >= MaxIntegerPartLength;
                } else if (s.size() == std::size_t{MaxIntegerPartLength} + 1) {
                    s.insert(s.size() - 1, ".");
                    newCaret = s.size() - 1;
                }
            }
        } else {
            // Text is full at MaxTextLength bytes.
            full = MaxTextLength > 0 && s.size() >= MaxTextLength;
        }
        if (numeric) {
            // Typing before the dot that came in, or right at a dot that
            // stayed, moves the caret over it.
            const std::size_t dotAt = s.find('.');
            const std::size_t dot = dotAt == std::string::npos ? 0 : dotAt + 1;
            if (dot > 0 && ch != "." && ((dot0 == 0 && dot <= newCaret) || (dot == dot0 && dot == newCaret))) {
                ++newCaret;
            }
        }
    }
    // Completion also needs the grid's AutoEditNextCell and AutoCROnMaxLength. A completed number
    // is raised to the minimum before it is shown.
    complete = grid_.AutoEditNextCell && grid_.AutoCROnMaxLength && full;
    if (complete && numeric && MinValue > 0) {
        s = RaisedToMinimum(s);
    }
    SetText(s);
    SetSelection(static_cast<int>(std::min(newCaret, s.size())), 0);
    return true;
}

bool TGridInplaceEdit::FilterListKey(int& key, std::string& ch, bool keyDownMode) {
    // Holds a navigation key that arrived with the list closed, so it can be handed back after the
    // text is completed.
    int remembered = 0;
    if (!keyDownMode) {
        if (ch == "\x1b") {
            SetText(StartText);
            return true;
        }
        const auto c = ch.empty() ? 0 : static_cast<unsigned char>(ch[0]);
        // Other control characters are dropped. Backspace, Ctrl+C, Tab, Enter, Ctrl+V and Ctrl+X
        // go on.
        if (!(ch == "\b" || c >= 32 || ch == "\x03" || ch == "\t" || ch == "\r" || ch == "\x16" || ch == "\x18")) {
            ch.clear();
            return true;
        }
    } else {
        switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (listVisible_ && activeList_) {
                TPopupListbox& list = *activeList_;
                if (list.Count() > 0) {
                    const int index = list.ItemIndex();
                    // Page keys move by the number of visible items, clamped to the list. Up or
                    // Page Up with no selection picks the first item.
                    const int page = list.VisibleItems();
                    switch (key) {
                    case VK_PRIOR:
                        list.SetItemIndex(std::max(index - page, 0));
                        break;
                    case VK_NEXT:
                        list.SetItemIndex(std::min(index + page, list.Count() - 1));
                        break;
                    case VK_UP:
                        list.SetItemIndex(index < 0 ? 0 : std::max(index - 1, 0));
                        break;
                    case VK_DOWN:
                        list.SetItemIndex(std::min(index + 1, list.Count() - 1));
                        break;
                    default:
                        break;
                    }
                    if (key == VK_LEFT || key == VK_RIGHT) {
                        // One character: both bytes of a two-byte one.
                        const std::string text = Text();
                        const auto at = static_cast<std::size_t>(
                            std::clamp(SelStart(), 0, static_cast<int>(text.size())));
                        const std::size_t caret =
                            key == VK_LEFT ? at - CharLengthBefore(text, at) : at + CharLengthAt(text, at);
                        SetSelection(static_cast<int>(caret), 0);
                    } else if (list.ItemIndex() >= 0) {
                        SetText(list.Items()[static_cast<std::size_t>(list.ItemIndex())]);
                        SetSelection(0, 0);
                    }
                }
                key = 0;
                return true;
            }
            // With the list closed the key completes the text as Enter does
            // and then goes on, so the grid moves.
            remembered = key;
            keyDownMode = false;
            ch = "\r";
            break;
        case VK_DELETE:
            break;
        default:
            return true;
        }
    }

    // The text is first edited as the key would edit it, then completed against the sorted copy.
    const bool enter = !keyDownMode && ch == "\r";
    const bool back = !keyDownMode && ch == "\b";
    const bool del = keyDownMode; // only Delete gets here in key-down mode
    const std::string text = Text();
    const auto caret = static_cast<std::size_t>(std::clamp(SelStart(), 0, static_cast<int>(text.size())));
    const auto selection =
        static_cast<std::size_t>(std::clamp(SelLength(), 0, static_cast<int>(text.size() - caret)));
    std::string t = text;
    bool typedOver = false;
    std::size_t backBy = 0;
    if (del) {
        t.erase(caret, selection > 0 ? selection : CharLengthAt(t, caret));
    } else if (back) {
        if (selection > 0) {
            t.erase(caret, selection);
        } else if (caret > 0) {
            backBy = CharLengthBefore(t, caret);
            t.erase(caret - backBy, backBy);
        }
    } else if (!enter) {
        if (selection > 0) {
            t.erase(caret, selection);
            typedOver = true;
        }
        t.insert(caret, ch);
    }

    std::string result;
    std::size_t newCaret = 0;
    int item = -1;
    if (sorted_.Count() > 0) {
        // The entry's Index is the item's position in the pick list, which is selected below.
        const TCaseStrings::TEntry& entry = sorted_.Entry(sorted_.Search(t));
        item = entry.Index;
        const std::string& found = entry.Text;
        if (enter) {
            // Enter on empty text returns false and leaves the text empty, handing back any
            // remembered navigation key.
            if (text.empty()) {
                if (remembered != 0) {
                    key = remembered;
                }
                return false;
            }
            result = found;
            newCaret = found.size();
        } else {
            // Only the leading bytes of the edited text that equal the found entry are kept. For
            // example, with "apple" and "apricot", typing "r" after "ap" finds "apricot" and keeps
            // "apr", while typing "x" keeps only "ap" and is refused.
            std::string p = t;
            std::size_t common = 0;
            while (common < p.size() && common < found.size() && p[common] == found[common]) {
                ++common;
            }
            p.resize(common);
            // A typed character is kept only when all of its bytes matched, or when it replaced a
            // selection.
            if (!back && !del && (p.size() == text.size() + ch.size() || typedOver)) {
                result = p;
                newCaret = caret + ch.size();
            } else if (back) {
                result = p;
                newCaret = caret - backBy;
            } else if (del) {
                result = p;
                newCaret = caret;
            } else {
                ch.clear(); // refused: text, caret and selected item stay
                return true;
            }
        }
    }
    SetText(result);
    SetSelection(static_cast<int>(std::min(newCaret, result.size())), 0);
    if (activeList_) {
        activeList_->SetItemIndex(item);
    }
    // The text was set directly, so typed characters are consumed. Enter passes on and closes the
    // editor, and the Delete key is cleared.
    if (!keyDownMode) {
        if (!enter) {
            ch.clear();
        }
    } else if (del) {
        key = 0;
    }
    // A navigation key that arrived with the list closed is restored after completion, so the grid
    // still moves.
    if (remembered != 0) {
        key = remembered;
        ch.clear();
    }
    return true;
}

} // namespace norvalt
