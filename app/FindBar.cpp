#include "app/FindBar.h"

#include <algorithm>

#include "app/PageColours.h"
#include "text/Cp950Finder.h"
#include "text/Literal.h"
#include "toolkit/Form.h"
#include "toolkit/LongAction.h"

namespace norvalt {

using namespace literals;

namespace {

constexpr int kBarHeight = 34;

bool Before(const TGridCoord& a, const TGridCoord& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
}

} // namespace

TFindBar::TFindBar(TForm& form, TStringGrid& grid)
    : Bar(&form), Caption(&Bar), FindEdit(&Bar), NextButton(&Bar), PreviousButton(&Bar), IgnoreCaseBox(&Bar),
      Status(&Bar), CloseButton(&Bar), grid_(grid),
      openKey_(form, 'F', ssCtrl, [this] { Open(); }),
      nextKey_(form, VK_F3, 0, [this] { IsOpen() ? FindNext() : Open(); }),
      previousKey_(form, VK_F3, ssShift, [this] { IsOpen() ? FindPrevious() : Open(); }) {
    Bar.Name = "FindBar";
    Bar.SetHeight(kBarHeight);
    Bar.SetAlign(alBottom);
    Bar.SetColor(kGroupColor);
    Bar.SetBevel(TBevel::Raised);
    TFont font;
    font.SetName(u8"細明體"_b5);
    font.SetHeight(-15);
    for (TControl* c : std::initializer_list<TControl*>{&Caption, &FindEdit, &NextButton, &PreviousButton,
                                                       &IgnoreCaseBox, &Status, &CloseButton}) {
        c->Font().Assign(font);
    }
    Caption.SetCaption(u8"尋找："_b5);
    Caption.SetLeft(10);
    Caption.SetTop(9);
    FindEdit.SetBounds(62, 5, 240, 24);
    NextButton.SetCaption(u8"下一個"_b5);
    NextButton.SetBounds(310, 4, 72, 26);
    PreviousButton.SetCaption(u8"上一個"_b5);
    PreviousButton.SetBounds(388, 4, 72, 26);
    IgnoreCaseBox.SetCaption(u8"英文字母不分大小寫"_b5);
    IgnoreCaseBox.SetBounds(472, 6, 180, 22);
    Status.SetLeft(664);
    Status.SetTop(9);
    CloseButton.SetCaption(u8"關閉"_b5);
    CloseButton.SetBounds(1000, 4, 60, 26);

    FindEdit.OnChange = [this] { FindFromCurrent(); };
    FindEdit.OnKeyDown = [this](TControl&, int& key, TShiftState shift) {
        if (key == VK_RETURN) {
            key = 0;
            (shift & ssShift) ? FindPrevious() : FindNext();
        } else if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
    NextButton.OnClick = [this] { FindNext(); };
    PreviousButton.OnClick = [this] { FindPrevious(); };
    IgnoreCaseBox.OnClick = [this] { FindFromCurrent(); };
    CloseButton.OnClick = [this] { Close(); };
    Bar.SetVisible(false);
}

void TFindBar::Open() {
    // A new round of searching: the first search goes round to the top
    // without calling it a wrap.
    matchIndex_ = -1;
    Bar.SetVisible(true);
    if (Bar.Parent()) {
        Bar.Parent()->Realign();
    }
    FindEdit.SetFocus();
    FindEdit.SelectAll();
}

std::optional<TGridCoord> TFindBar::ShownMatch() const {
    if (!IsOpen() || matchIndex_ < 0 || grid_.Col() != match_.X || grid_.Row() != match_.Y) {
        return std::nullopt;
    }
    return match_;
}

void TFindBar::Close() {
    Bar.SetVisible(false);
    grid_.Invalidate(); // the match's frame goes
    if (Bar.Parent()) {
        Bar.Parent()->Realign();
    }
    grid_.SetFocus();
}

void TFindBar::FindFromCurrent() {
    Find(TFrom::Current);
}
void TFindBar::FindNext() {
    Find(TFrom::After);
}
void TFindBar::FindPrevious() {
    Find(TFrom::Before);
}

bool TFindBar::ForEachMatch(const TStringGrid& grid, const TCp950Finder& finder,
                            const std::function<void(TGridCoord)>& match) {
    const CellStore& store = grid.Store();
    const int lastRecord = grid.RowCount() - 2;
    std::string_view cells[64];
    const std::span<std::string_view> row(cells, std::min<std::size_t>(std::size(cells),
                                                                         static_cast<std::size_t>(grid.ColCount())));
    TLongAction action(u8"尋找中…"_b5, lastRecord);
    for (int r = 1; r <= lastRecord; ++r) {
        if (!action.Step(r)) {
            return false;
        }
        // Most rows hold the pattern's bytes nowhere: one look at the row's
        // bytes rules them out.
        if (!finder.MayBeIn(store.RowBytes(r))) {
            continue;
        }
        const std::size_t count = store.GetRow(r, row);
        for (std::size_t c = 0; c < count; ++c) {
            if (finder.FoundIn(cells[c])) {
                match({static_cast<int>(c), r});
            }
        }
    }
    return true;
}

void TFindBar::Find(TFrom from) {
    const std::string pattern = FindEdit.Text();
    if (pattern.empty()) {
        matchCount_ = 0;
        matchIndex_ = -1;
        Status.SetCaption({});
        return;
    }
    // One pass counts the matches and finds the one to go to, keeping no
    // list: a short text may match most cells of a million rows.
    const TCp950Finder finder(pattern, IgnoreCaseBox.Checked());
    const TGridCoord current{grid_.Col(), grid_.Row()};
    std::size_t total = 0;
    std::size_t beforeTarget = 0; // the matches before the one chosen
    TGridCoord first, last, target;
    bool found = false;
    const bool completed = ForEachMatch(grid_, finder, [&](TGridCoord m) {
        if (total == 0) {
            first = m;
        }
        last = m;
        switch (from) {
        case TFrom::Current: // the first match from the current cell on
        case TFrom::After:   // the first match after it
            if (!found && (from == TFrom::Current ? !Before(m, current) : Before(current, m))) {
                found = true;
                target = m;
                beforeTarget = total;
            }
            break;
        case TFrom::Before: // the last match before it
            if (Before(m, current)) {
                found = true;
                target = m;
                beforeTarget = total;
            }
            break;
        }
        ++total;
    });
    if (!completed) {
        return; // cancelled: the current cell stays, and so does the count shown
    }
    // Going past the end is a wrap only when stepping on from a match shown;
    // a new text (or the first search) starts where the matches start.
    const bool steppingOn = from != TFrom::Current && matchIndex_ >= 0;
    matchCount_ = total;
    matchIndex_ = -1;
    if (total == 0) {
        Status.SetCaption(u8"找不到符合的資料"_b5);
        return;
    }
    std::string note;
    if (!found) {
        // Past the last match (before the first): round to the other end.
        if (from == TFrom::Before) {
            target = last;
            beforeTarget = total - 1;
            note = steppingOn ? u8"已到開頭，從結尾繼續"_b5 : std::string();
        } else {
            target = first;
            beforeTarget = 0;
            note = steppingOn ? u8"已到結尾，從頭繼續"_b5 : std::string();
        }
    }
    matchIndex_ = static_cast<int>(beforeTarget);
    match_ = target;
    grid_.FocusCell(target.X, target.Y, true);
    grid_.MakeRowVisible(target.Y);
    grid_.Invalidate();
    ShowStatus(note);
}

void TFindBar::ShowStatus(const std::string& note) {
    std::string text = std::to_string(matchIndex_ + 1) + " / " + std::to_string(matchCount_);
    if (!note.empty()) {
        text += "    " + note;
    }
    Status.SetCaption(text);
}

} // namespace norvalt
