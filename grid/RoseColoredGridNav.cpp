// TRoseColoredGrid: walking between cells, the course of an in-place edit,
// sorting, and exchanging ranges of cells with the clipboard.

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "grid/GridInplaceEdit.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/Application.h"
#include "toolkit/ClipboardText.h"
#include "toolkit/WinControl.h"

namespace norvalt {

T_nextcell OppositeDirection(T_nextcell direction) {
    switch (direction) {
    case nc_rightdown:
        return nc_leftup;
    case nc_leftup:
        return nc_rightdown;
    case nc_downright:
        return nc_upleft;
    case nc_upleft:
        return nc_downright;
    case nc_leftdown:
        return nc_rightup;
    case nc_rightup:
        return nc_leftdown;
    case nc_downleft:
        return nc_upright;
    case nc_upright:
        return nc_downleft;
    }
    return direction;
}

// ---- walking ---------------------------------------------------------------

void TRoseColoredGrid::NextCell(T_nextcell direction, T_lastcell afterLast, int& col, int& row) {
    const int firstCol = FixedCols(), firstRow = FixedRows();
    const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
    if (lastCol < firstCol || lastRow < firstRow) {
        col = row = -1;
        return;
    }
    bool past = false;
    switch (direction) {
    case nc_rightdown:
        if (++col > lastCol) {
            col = firstCol;
            past = ++row > lastRow;
        }
        break;
    case nc_downright:
        if (++row > lastRow) {
            row = firstRow;
            past = ++col > lastCol;
        }
        break;
    case nc_leftdown:
        if (--col < firstCol) {
            col = lastCol;
            past = ++row > lastRow;
        }
        break;
    case nc_downleft:
        if (++row > lastRow) {
            row = firstRow;
            past = --col < firstCol;
        }
        break;
    case nc_leftup:
        if (--col < firstCol) {
            col = lastCol;
            past = --row < firstRow;
        }
        break;
    case nc_upleft:
        if (--row < firstRow) {
            row = lastRow;
            past = --col < firstCol;
        }
        break;
    case nc_rightup:
        if (++col > lastCol) {
            col = firstCol;
            past = --row < firstRow;
        }
        break;
    case nc_upright:
        if (--row < firstRow) {
            row = lastRow;
            past = ++col > lastCol;
        }
        break;
    }
    if (!past) {
        return;
    }
    col = row = -1;
    switch (afterLast) {
    case lc_newcolrow:
        switch (direction) {
        case nc_rightdown:
        case nc_leftdown:
            SetRowCount(RowCount() + 1);
            col = direction == nc_rightdown ? firstCol : lastCol;
            row = RowCount() - 1;
            break;
        case nc_downright:
        case nc_upright:
            InsertCol(ColCount());
            col = ColCount() - 1;
            row = direction == nc_downright ? firstRow : lastRow;
            break;
        case nc_downleft:
        case nc_upleft:
            InsertCol(firstCol);
            col = firstCol;
            row = direction == nc_downleft ? firstRow : lastRow;
            break;
        case nc_leftup:
        case nc_rightup:
            InsertRow(firstRow);
            col = direction == nc_leftup ? lastCol : firstCol;
            row = firstRow;
            break;
        }
        break;
    case lc_stop:
        break;
    case lc_first:
        switch (direction) {
        case nc_rightdown:
        case nc_downright:
            col = firstCol;
            row = firstRow;
            break;
        case nc_leftdown:
        case nc_downleft:
            col = lastCol;
            row = firstRow;
            break;
        case nc_leftup:
        case nc_upleft:
            col = lastCol;
            row = lastRow;
            break;
        case nc_rightup:
        case nc_upright:
            col = firstCol;
            row = lastRow;
            break;
        }
        break;
    case lc_exit:
        if (Parent()) {
            Parent()->SelectNext(this);
        }
        break;
    }
}

void TRoseColoredGrid::NextEditCell(int& col, int& row) {
    const int startCol = col, startRow = row;
    // A walk round the whole grid at most, even from a start it never passes.
    const long long limit = static_cast<long long>(ColCount()) * RowCount() + 1;
    for (long long step = 0; step < limit; ++step) {
        const int cols = ColCount(), rows = RowCount();
        NextCell(NextCellEdit, AfterLastCellEdit, col, row);
        if (col < 0 || ColCount() != cols || RowCount() != rows) {
            return; // the end of the walk, or a grown grid's new cell
        }
        if (CellEditable(col, row) || (col == startCol && row == startRow)) {
            return;
        }
    }
}

// ---- keys, characters, double click ----------------------------------------------

void TRoseColoredGrid::KeyDown(int& key, TShiftState shift) {
    if (key == VK_TAB && !(shift & ssAlt) && (Options() & goTabs)) {
        const T_nextcell direction = (shift & ssShift) ? OppositeDirection(NextCellTab) : NextCellTab;
        const int startCol = Col(), startRow = Row();
        int col = startCol, row = startRow;
        const long long limit = static_cast<long long>(ColCount()) * RowCount() + 1;
        for (long long step = 0; step < limit; ++step) {
            NextCell(direction, AfterLastCellTab, col, row);
            if (col < 0) {
                col = startCol;
                row = startRow;
                break;
            }
            if (TabStops(col) || (col == startCol && row == startRow)) {
                break;
            }
        }
        FocusCell(col, row, true);
        key = 0;
    } else if (key == VK_INSERT && (shift & ssCtrl)) {
        key = 0;
        SendClipboardRequest(crCopy);
    } else if (key == VK_INSERT && (shift & ssShift)) {
        key = 0;
        SendClipboardRequest(crPaste);
    } else if (key == VK_DELETE && (shift & ssShift)) {
        key = 0;
        SendClipboardRequest(crCut);
    } else if (key == VK_RETURN && EditMultiline) {
        return;
    }
    TStringGrid::KeyDown(key, shift);
}

void TRoseColoredGrid::KeyPress(std::string& ch) {
    if (ch.empty()) {
        return;
    }
    const bool printable = static_cast<unsigned char>(ch[0]) >= 32; // a lead byte of CP950 too
    const bool back = ch == "\b", enter = ch == "\r";
    const bool editing = (Options() & goEditing) != 0;
    // With the editing option the toolkit opens the editor with the character.
    TStringGrid::KeyPress(ch);
    if (editing) {
        return;
    }
    if (!ch.empty() && AutoSwitchEditing && (printable || back || enter) && CellEditable(Col(), Row())) {
        SwitchEditingOn();
        if (enter) {
            ShowEditor();
            ch.clear();
        } else {
            TStringGrid::KeyPress(ch); // opens the editor and types the character into it
        }
    }
}

void TRoseColoredGrid::DblClick() {
    TStringGrid::DblClick();
    const TGridCoord cell = MouseDownCell();
    if (AutoSwitchEditing && !(Options() & goEditing) && cell.X >= FixedCols() && cell.Y >= FixedRows()) {
        SwitchEditingOn();
        ShowEditor();
    }
}

void TRoseColoredGrid::SwitchEditingOn() {
    edit_.temporaryEditing = true;
    SetOptions(Options() | goEditing);
}

void TRoseColoredGrid::RemoveTemporaryEditing() {
    if (edit_.temporaryEditing) {
        edit_.temporaryEditing = false;
        SetOptions(Options() & ~goEditing);
    }
}

// ---- the edit lifecycle ----------------------------------------------------------

std::unique_ptr<TInplaceEdit> TRoseColoredGrid::CreateEditor() {
    auto editor = std::make_unique<TGridInplaceEdit>(*this);
    SetEditorCell(-1, -1);
    return editor;
}

TGridInplaceEdit* TRoseColoredGrid::GridEditor() const {
    return static_cast<TGridInplaceEdit*>(InplaceEditor());
}

void TRoseColoredGrid::Defer(std::function<void()> step) {
    Application().Post([alive = std::weak_ptr<int>(edit_.alive), step = std::move(step)] {
        if (!alive.expired()) {
            step();
        }
    });
}

bool TRoseColoredGrid::CanEditShow() {
    const bool wasVisible = EditorVisible();
    if ((Options() & goAlwaysShowEditor) && !EditorMode()) {
        SetEditorModeFlag(true);
    }
    bool result = TStringGrid::CanEditShow();
    TGridInplaceEdit* editor = GridEditor();
    if (!editor) {
        return result;
    }
    const int col = Col(), row = Row();
    const int editCol = EditorCol(), editRow = EditorRow();
    bool ended = false;
    if (editCol != col || editRow != row) {
        ended = wasVisible && editCol >= 0 && editRow >= 0;
        editor->BeforeEditReported = false;
    }
    if (result && !CellEditable(col, row)) {
        result = false;
    }
    // Editing switched on for one edit ends with that edit: the editor does
    // not go on to the next cell.
    if (ended && edit_.temporaryEditing) {
        result = false;
    }
    if (ended) {
        // The edit of the cell the editor leaves ends; when the editor hides
        // (the new cell cannot be edited) it is ended as if directly, since
        // the editor will no longer be visible when the step runs.
        const bool hides = !result;
        Defer([this, editCol, editRow, hides] { EditEnded(editCol, editRow, hides); });
    }
    if (!result) {
        SetEditorCell(-1, -1);
        SetEditorModeFlag(false);
        return false;
    }
    editor->Prepare(col, row);
    if (!editor->BeforeEditReported) {
        editor->BeforeEditReported = true;
        BeforeEdit(col, row);
        editor->StartText = Cells(col, row);
    }
    return true;
}

void TRoseColoredGrid::BeforeEdit(int col, int row) {
    if (OnBeforeEdit) {
        OnBeforeEdit(*this, col, row);
    }
    edit_.active = true;
}

void TRoseColoredGrid::FinishEdit(int col, int row) {
    if (!ValidCell(col, row)) {
        return;
    }
    bool result = true;
    if (OnValidateEdit) {
        OnValidateEdit(*this, col, row, result);
    }
    if (!result) {
        FocusCell(col, row, true);
        ShowEditor();
        edit_.active = EditorMode();
    } else if (OnAfterEdit) {
        OnAfterEdit(*this, col, row);
    }
}

void TRoseColoredGrid::EditDoneByEnter(int col, int row) {
    edit_.active = false;
    if (TGridInplaceEdit* editor = GridEditor()) {
        editor->BeforeEditReported = false;
    }
    FinishEdit(col, row);
    if (AutoEditNextCell && !edit_.active && ValidCell(col, row)) {
        int nextCol = Col(), nextRow = Row();
        NextEditCell(nextCol, nextRow);
        if (nextCol >= 0 && nextRow >= 0) {
            SetEditorCell(-1, -1);
            FocusCell(nextCol, nextRow, true);
            ShowEditor();
        }
    }
    if (!AutoEditNextCell) {
        RemoveTemporaryEditing();
    }
}

void TRoseColoredGrid::EditCancelled(int col, int row) {
    edit_.active = false;
    if (TGridInplaceEdit* editor = GridEditor()) {
        editor->BeforeEditReported = false;
    }
    if (ValidCell(col, row) && OnCancelEdit) {
        OnCancelEdit(*this, col, row);
    }
    RemoveTemporaryEditing();
}

void TRoseColoredGrid::EditEnded(int col, int row, bool direct) {
    if (!direct && !EditorVisible()) {
        return;
    }
    // An editor that has moved on to another cell keeps that cell's edit going.
    if (direct || (EditorCol() == col && EditorRow() == row)) {
        edit_.active = false;
        if (TGridInplaceEdit* editor = GridEditor()) {
            editor->BeforeEditReported = false;
        }
    }
    FinishEdit(col, row);
    RemoveTemporaryEditing();
}

void TRoseColoredGrid::ReshowEditor() {
    ShowEditor();
    if (EditorVisible()) {
        InplaceEditor()->SetSelection(edit_.savedSelStart, edit_.savedSelLength);
    }
}

void TRoseColoredGrid::DoExit() {
    if (EditorMode()) {
        edit_.reshowOnEnter = true;
        if (EditorVisible()) {
            edit_.savedSelStart = InplaceEditor()->SelStart();
            edit_.savedSelLength = InplaceEditor()->SelLength();
        }
        edit_.active = false;
        HideEditor(); // stores the editor's text in its cell
        EditEnded(Col(), Row(), true);
        if (edit_.active) {
            // The edit was rejected: the focus comes back to its editor.
            Defer([this] {
                if (EditorVisible()) {
                    InplaceEditor()->SetFocus();
                } else {
                    SetFocus();
                }
            });
            return;
        }
    }
    TStringGrid::DoExit();
    SetEditorModeFlag(false);
}

void TRoseColoredGrid::DoEnter() {
    TStringGrid::DoEnter();
    if (edit_.reshowOnEnter && (Options() & goAlwaysShowEditor)) {
        Defer([this] { ReshowEditor(); });
    }
}

// ---- sorting ---------------------------------------------------------------------

t_relation TRoseColoredGrid::CompareColTexts(TRoseColoredGrid& grid, int col, int row1, int row2) {
    return grid.CompareCells(col, row1, col, row2);
}

t_relation TRoseColoredGrid::CompareRowTexts(TRoseColoredGrid& grid, int row, int col1, int col2) {
    return grid.CompareCells(col1, row, col2, row);
}

t_relation TRoseColoredGrid::CompareCells(int col1, int row1, int col2, int row2) const {
    const int c = CellView(col1, row1).compare(CellView(col2, row2));
    return c < 0 ? rel_less : c == 0 ? rel_equal : rel_greater;
}

void TRoseColoredGrid::Sort(int colRow, int from, int to, bool sortRows, bool ascending) {
    const int count = sortRows ? RowCount() : ColCount();
    from = std::max(from, 0);
    to = std::min(to, count - 1);
    if (to <= from) {
        return;
    }
    const t_relation order = ascending ? rel_less : rel_greater;
    TCompareFunction& event = sortRows ? OnCompareCol : OnCompareRow;
    using Plain = t_relation (*)(TRoseColoredGrid&, int, int, int);
    const Plain* plain = event.target<Plain>();
    const bool ownComparison =
        !event || (plain && *plain == (sortRows ? &CompareColTexts : &CompareRowTexts));
    // The grid's own comparison reads each text once: views into the cells,
    // which stay where they are until the sort has its order.
    std::vector<std::string_view> keys;
    if (ownComparison) {
        keys.reserve(static_cast<std::size_t>(to - from + 1));
        for (int i = from; i <= to; ++i) {
            keys.push_back(sortRows ? CellView(colRow, i) : CellView(i, colRow));
        }
    }
    auto precedes = [&](int a, int b) {
        if (ownComparison) {
            const int c =
                keys[static_cast<std::size_t>(a - from)].compare(keys[static_cast<std::size_t>(b - from)]);
            return (c < 0 ? rel_less : c == 0 ? rel_equal : rel_greater) == order;
        }
        return event(*this, colRow, a, b) == order;
    };

    // A bottom-up merge sort of the item indices: n log n comparisons at
    // worst, stable (an item moves before an earlier one only when it
    // precedes it), no recursion. Items move only afterwards, so every
    // comparison sees the items where they were.
    const auto n = static_cast<std::size_t>(to - from + 1);
    std::vector<int> items(n), merged(n);
    std::iota(items.begin(), items.end(), from);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            const std::size_t mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
            std::size_t i = left, j = mid, out = left;
            while (i < mid && j < right) {
                merged[out++] = precedes(items[j], items[i]) ? items[j++] : items[i++];
            }
            while (i < mid) {
                merged[out++] = items[i++];
            }
            while (j < right) {
                merged[out++] = items[j++];
            }
        }
        items.swap(merged);
    }

    PermuteItems(from, items, sortRows);
}

void TRoseColoredGrid::PermuteRows(int from, std::span<const int> order) {
    PermuteItems(from, order, true);
}

void TRoseColoredGrid::PermuteItems(int from, std::span<const int> order, bool rows) {
    const std::size_t n = order.size();
    if (n < 2 || from < 0 || from + static_cast<long long>(n) > (rows ? RowCount() : ColCount())) {
        return;
    }
    // Move the items into their places along the cycles of the permutation:
    // at most n - 1 exchanges, each carrying texts, records and hints.
    const bool editing = EditorVisible();
    if (editing) {
        HideEditor();
        SetEditorModeFlag(true);
    }
    const int current = rows ? Row() : Col();
    int currentTo = current;
    std::vector<char> placed(n, 0);
    for (std::size_t start = 0; start < n; ++start) {
        if (placed[start]) {
            continue;
        }
        std::size_t at = start;
        for (;;) {
            placed[at] = 1;
            const auto source = static_cast<std::size_t>(order[at] - from);
            if (source == start) {
                break;
            }
            // Position `at` receives the item now at `source`'s place, where
            // the cycle's first item waits; it moves on to `source`.
            rows ? SwapRows(from + static_cast<int>(at), from + static_cast<int>(source))
                 : SwapCols(from + static_cast<int>(at), from + static_cast<int>(source));
            at = source;
        }
    }
    for (std::size_t p = 0; p < n; ++p) {
        if (order[p] == current) {
            currentTo = from + static_cast<int>(p);
        }
    }
    if (currentTo != current) {
        rows ? ForceCurrent(Col(), currentTo) : ForceCurrent(currentTo, Row());
    }
    if (editing) {
        ShowEditor();
    }
    Invalidate();
}

// ---- clipboard -----------------------------------------------------------------------

TGridRect TRoseColoredGrid::NormalisedRange(TGridRect range) const {
    if (range.Right < range.Left || range.Right < 0) {
        range.Right = ColCount() - 1;
    }
    if (range.Bottom < range.Top || range.Bottom < 0) {
        range.Bottom = RowCount() - 1;
    }
    range.Left = std::max(range.Left, 0);
    range.Top = std::max(range.Top, 0);
    range.Right = std::min(range.Right, ColCount() - 1);
    range.Bottom = std::min(range.Bottom, RowCount() - 1);
    return range;
}

std::string TRoseColoredGrid::CopyToStream(char separator, TGridRect range) const {
    std::string stream;
    CopyToStream(stream, separator, range);
    return stream;
}

namespace {

// A byte string as the place a copy's text is made.
struct TByteText {
    std::string& bytes;
    void Reserve(std::size_t more) { bytes.reserve(bytes.size() + more); }
    void Append(std::string_view text) { bytes += text; }
    void Append(char c) { bytes += c; }
};

// A range's texts (already normalised) into `text` (a TByteText or the
// clipboard's text): every cell followed by the separator, each row ended by
// CR LF. The one loop of both copies.
template <typename TText>
void CopyRange(const TStringGrid& grid, TText& text, char separator, TGridRect range) {
    if (range.Bottom < range.Top || range.Right < range.Left) {
        return;
    }
    // Room for the texts (about the store's bytes for the rows taken) and the
    // separators, so that a whole grid is not copied again as the text grows.
    const auto rows = static_cast<std::size_t>(range.Bottom - range.Top + 1);
    const auto cols = static_cast<std::size_t>(range.Right - range.Left + 1);
    const std::size_t storeRows = static_cast<std::size_t>(std::max(grid.RowCount(), 1));
    text.Reserve(grid.Store().BlockBytes() / storeRows * rows + rows * (cols + 2));
    std::vector<std::string_view> cells(static_cast<std::size_t>(std::max(grid.ColCount(), 0)));
    for (int row = range.Top; row <= range.Bottom; ++row) {
        std::fill(cells.begin(), cells.end(), std::string_view());
        grid.RowCellViews(row, cells);
        for (int col = range.Left; col <= range.Right; ++col) {
            text.Append(cells[static_cast<std::size_t>(col)]);
            text.Append(separator);
        }
        text.Append('\r');
        text.Append('\n');
    }
}

} // namespace

void TRoseColoredGrid::CopyToStream(std::string& stream, char separator, TGridRect range) const {
    TByteText text{stream};
    CopyRange(*this, text, separator, NormalisedRange(range));
}

void TRoseColoredGrid::PasteFromStream(std::string_view stream, char separator, TGridRect range) {
    range.Top = std::max(range.Top, 0);
    range.Left = std::max(range.Left, 0);
    const bool rowsBounded = range.Bottom >= range.Top;
    const bool colsBounded = range.Right >= range.Left;

    // The lines, split at CR LF, LF or CR.
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < stream.size();) {
        const std::size_t end = stream.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(stream.substr(pos));
            break;
        }
        lines.push_back(stream.substr(pos, end - pos));
        pos = end + 1;
        if (stream[end] == '\r' && pos < stream.size() && stream[pos] == '\n') {
            ++pos;
        }
    }
    if (rowsBounded) {
        lines.resize(std::min(lines.size(), static_cast<std::size_t>(range.Bottom - range.Top + 1)));
    }
    // The grid grows by the rows and columns written right after its last; a
    // range that starts further out would only add empty ones and writes nothing.
    if (lines.empty() || range.Top > RowCount() || range.Left > ColCount()) {
        return;
    }
    // Each field up to the next separator goes to the next column, while the
    // column is in range and more than one byte of the line (with a separator
    // appended) remains: a last separator opens no further field.
    auto forEachField = [&](std::string_view line, auto&& f) {
        int col = range.Left;
        std::size_t pos = 0;
        const std::size_t length = line.size() + 1;
        while ((!colsBounded || col <= range.Right) && length - pos > 1) {
            const std::size_t end = std::min(line.find(separator, pos), line.size());
            f(col, line.substr(pos, end - pos));
            pos = end + 1;
            ++col;
        }
    };
    // A line gives a field after every separator and one more after a last
    // text not ended by a separator.
    std::size_t mostFields = 0;
    for (std::string_view line : lines) {
        const auto separators = static_cast<std::size_t>(std::count(line.begin(), line.end(), separator));
        mostFields = std::max(mostFields, separators + (!line.empty() && line.back() != separator ? 1 : 0));
    }
    int colsNeeded = ColCount();
    if (mostFields > 0) {
        const long long lastCol = range.Left + static_cast<long long>(mostFields) - 1;
        const long long needed = (colsBounded ? std::min<long long>(lastCol, range.Right) : lastCol) + 1;
        colsNeeded =
            static_cast<int>(std::clamp<long long>(needed, colsNeeded, std::numeric_limits<int>::max()));
    }
    // Grown once by all it needs.
    const int rowsNeeded = static_cast<int>(std::clamp<long long>(
        range.Top + static_cast<long long>(lines.size()), RowCount(), std::numeric_limits<int>::max()));
    if (colsNeeded > ColCount()) {
        SetColCount(colsNeeded);
    }
    if (rowsNeeded > RowCount()) {
        SetRowCount(rowsNeeded);
    }
    // Whole rows at once: the row's texts with the pasted fields put in; a
    // large paste into memory made ready for about the stream's bytes.
    std::optional<TCellReservation> reservation;
    if (stream.size() >= (1u << 20)) {
        reservation.emplace(ReserveCells(static_cast<std::size_t>(RowCount()), stream.size()));
    }
    std::vector<std::string_view> cells(static_cast<std::size_t>(ColCount()));
    std::vector<std::string> kept;
    for (std::size_t j = 0; j < lines.size() && range.Top + static_cast<long long>(j) < RowCount(); ++j) {
        const int row = range.Top + static_cast<int>(j);
        std::fill(cells.begin(), cells.end(), std::string_view());
        RowCellViews(row, cells);
        // Old texts are views into the row about to be replaced: copied first.
        if (std::any_of(cells.begin(), cells.end(), [](std::string_view v) { return !v.empty(); })) {
            kept.assign(cells.begin(), cells.end());
            std::copy(kept.begin(), kept.end(), cells.begin());
        }
        forEachField(lines[j], [&](int col, std::string_view field) {
            if (static_cast<std::size_t>(col) < cells.size()) {
                cells[static_cast<std::size_t>(col)] = field;
            }
        });
        SetRowCells(row, cells);
    }
}

void TRoseColoredGrid::CopyToClipboard(char separator, TGridRect range) {
    // Converted cell by cell straight into the clipboard's text, which is
    // the whole text's conversion as long as no cell's last byte can pair
    // with the separator (a second byte is 0x40 or above); for another
    // separator the text is made whole first.
    if (static_cast<unsigned char>(separator) >= 0x40) {
        Application().SetClipboardText(CopyToStream(separator, range));
        return;
    }
    TClipboardText text;
    CopyRange(*this, text, separator, NormalisedRange(range));
    Application().SetClipboardText(std::move(text));
}

void TRoseColoredGrid::PasteFromClipboard(char separator, TGridRect range) {
    const std::string text = Application().ClipboardText();
    if (!text.empty()) {
        PasteFromStream(text, separator, range);
    }
}

void TRoseColoredGrid::ClipboardRequest(TClipboardRequest request) {
    const TGridRect selection = Selection();
    switch (request) {
    case crCopy:
        CopyToClipboard('\t', selection);
        break;
    case crPaste: {
        const std::string text = Application().ClipboardText();
        if (OnBeforeClipboardEdit && !text.empty()) {
            // No more rows than the text has lines (a line ends at CR, LF or
            // CR LF, so counting both bytes is a bound).
            const auto breaks = std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
            TGridRect range = NormalisedRange(selection);
            range.Bottom = static_cast<int>(std::min<long long>(range.Bottom, range.Top + static_cast<long long>(breaks)));
            OnBeforeClipboardEdit(*this, crPaste, range);
        }
        if (!text.empty()) {
            PasteFromStream(text, '\t', selection);
        }
        if (OnClipboardEdit) {
            OnClipboardEdit(*this);
        }
        break;
    }
    case crCut: {
        const TGridRect range = NormalisedRange(selection);
        if (OnBeforeClipboardEdit) {
            OnBeforeClipboardEdit(*this, crCut, range);
        }
        CopyToClipboard('\t', range);
        // Whole rows at once: the row's other texts kept, the range's emptied.
        std::vector<std::string_view> cells(static_cast<std::size_t>(ColCount()));
        std::vector<std::string> kept;
        for (int row = range.Top; row <= range.Bottom; ++row) {
            std::fill(cells.begin(), cells.end(), std::string_view());
            RowCellViews(row, cells);
            kept.assign(cells.begin(), cells.end());
            std::copy(kept.begin(), kept.end(), cells.begin());
            std::fill(cells.begin() + range.Left, cells.begin() + range.Right + 1, std::string_view());
            SetRowCells(row, cells);
        }
        if (OnClipboardEdit) {
            OnClipboardEdit(*this);
        }
        break;
    }
    }
}

} // namespace norvalt
