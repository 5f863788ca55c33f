/*
 * Builds the window that shows what the check of every record found: a raised bar with a bold
 * summary label and a note label under it, the list of message lines filling the middle, and a
 * bottom bar with a close button. ShowResult fills the summary, note and lines. Choose hands the
 * selected line's index to OnLineChosen, and runs on a double click or Enter in the list. Esc
 * closes the window from the list or, through the shortcut, from anywhere in it.
 */
#include "app/CheckAllWindow.h"

#include "app/PageColours.h"
#include "text/Literal.h"

namespace norvalt {

using namespace literals;

TCheckAllWindow::TCheckAllWindow()
    : SummaryBar(this), Summary(&SummaryBar), Lines(this), ButtonBar(this), CloseButton(&ButtonBar),
      note_(&SummaryBar) {
    Name = "CheckAllWindow";
    SetCaption(u8"全部檢查"_b5);
    SetColor(kWindowColor);
    SetClientSize(720, 420);
    TFont font;
    font.SetName(u8"細明體"_b5);
    font.SetHeight(-15);
    Font().Assign(font);

    SummaryBar.SetAlign(alTop);
    SummaryBar.SetHeight(58);
    SummaryBar.SetColor(kGroupColor);
    SummaryBar.SetBevel(TBevel::Raised);
    TFont bold = font;
    bold.SetStyle(fsBold);
    Summary.Font().Assign(bold);
    Summary.SetLeft(10);
    Summary.SetTop(9);
    note_.Font().Assign(font);
    note_.SetLeft(10);
    note_.SetTop(33);
    note_.SetCaption(u8"雙擊訊息可將該筆資料載入畫面。"_b5);

    ButtonBar.SetAlign(alBottom);
    ButtonBar.SetHeight(42);
    ButtonBar.SetColor(kWindowColor);
    CloseButton.SetCaption(u8"關閉"_b5);
    CloseButton.SetBounds(10, 6, 93, 30);
    CloseButton.OnClick = [this] { Close(); };
    // Esc closes the window wherever its focus is, as it closes a box.
    AddShortCut(VK_ESCAPE, 0, [this] { Close(); });

    Lines.SetAlign(alClient);
    Lines.SetColor(kGroupColor);
    Lines.OnDblClick = [this] { Choose(); };
    // Enter and Esc set key to 0 so they count as handled once their action has run.
    Lines.OnKeyDown = [this](TControl&, int& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            Choose();
        } else if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
}

void TCheckAllWindow::ShowResult(const std::string& summary, int lineCount,
                                 std::function<std::string(int)> line) {
    summary_ = summary;
    Summary.SetCaption(summary);
    // With no lines there is nothing to double-click, so the hint is cleared.
    SetNote(lineCount > 0 ? u8"雙擊訊息可將該筆資料載入畫面。"_b5 : std::string());
    Lines.SetLines(lineCount, std::move(line));
    // The first line is selected so that Enter works at once; -1 leaves nothing selected, which
    // Choose ignores.
    Lines.SetItemIndex(lineCount > 0 ? 0 : -1);
}

void TCheckAllWindow::SetNote(const std::string& note) {
    note_.SetCaption(note);
}

void TCheckAllWindow::Choose() {
    const int index = Lines.ItemIndex();
    // Nothing happens when no line is selected or no handler has been set.
    if (index >= 0 && OnLineChosen) {
        OnLineChosen(index);
    }
}

} // namespace norvalt
