#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/Shortcut.h"
#include "toolkit/StringGrid.h"

namespace norvalt {

class TCp950Finder;
class TForm;

// The find bar under the record grid. Ctrl+F opens it; the text typed in it
// is looked for in the cells of the record rows (every row between the
// headings and the empty row after the records), row by row and column by
// column; the match becomes the grid's current cell. Enter or F3 goes to the
// next match, Shift+Enter or Shift+F3 to the previous one, wrapping around at
// the ends with a note; Esc closes the bar.
class TFindBar {
public:
    TFindBar(TForm& form, TStringGrid& grid);

    TPanel Bar;
    TLabel Caption;
    TEdit FindEdit;
    TButton NextButton;
    TButton PreviousButton;
    TCheckBox IgnoreCaseBox;
    TLabel Status;
    TButton CloseButton;

    // Shows the bar and puts the focus into its text.
    void Open();
    // Hides the bar; the focus goes back to the grid.
    void Close();
    bool IsOpen() const { return Bar.Visible(); }
    // Looks for the text from the current cell on (the current cell
    // included), as typing does.
    void FindFromCurrent();
    void FindNext();
    void FindPrevious();

    // The matches the latest search counted, and which of them is the
    // current cell (from 0; -1 when none).
    std::size_t MatchCount() const { return matchCount_; }
    int MatchIndex() const { return matchIndex_; }
    // The cell of the match the bar shows: while the bar is open and the
    // grid's current cell is still that match.
    std::optional<TGridCoord> ShownMatch() const;

    // Runs `match` for every record-row cell whose text holds the finder's
    // pattern, in grid order (row by row, column by column); false when the
    // user cancelled a long search.
    static bool ForEachMatch(const TStringGrid& grid, const TCp950Finder& finder,
                             const std::function<void(TGridCoord)>& match);

private:
    enum class TFrom { Current, After, Before };
    void Find(TFrom from);
    void ShowStatus(const std::string& note);

    TStringGrid& grid_;
    TShortcut openKey_;
    TShortcut nextKey_;
    TShortcut previousKey_;
    std::size_t matchCount_ = 0;
    int matchIndex_ = -1;
    TGridCoord match_;
};

} // namespace norvalt
