/*
 * Extends the string grid with formatting records in five layers: a per-cell layer of column
 * lists, plus per-column, per-row, fixed-column and fixed-row layers. Hints are stored in the same
 * column-list shape as the cell layer. Each Cell* lookup asks the cell's record, then its
 * column's, then its row's, and takes the first that sets the property; otherwise it falls back to
 * a grid-wide value. The Prop* accessors create records on demand. Insert, delete, exchange and
 * move keep the layers, the hints, the editor's cell and the current cell in step with the
 * toolkit's text store.
 */
#include "grid/RoseColoredGrid.h"

#include "text/Exception.h"
#include "toolkit/Canvas.h"

namespace norvalt {

TRoseColoredGrid::TRoseColoredGrid(TWinControl* parent) : TStringGrid(parent) {
    fixedBrush_.SetColor(FixedColorValue());
    fixedFont_.OnChange = [this] { Invalidate(); };
    fixedBrush_.OnChange = [this] { Invalidate(); };
    brush_.SetColor(Color());
    // The brush and the grid colour mirror each other: a change to the brush sets the grid's
    // colour, and ApplyColor copies the grid's colour back into the brush.
    brush_.OnChange = [this] {
        SetColor(brush_.Color());
        Invalidate();
    };
}

TRoseColoredGrid::~TRoseColoredGrid() = default;

void TRoseColoredGrid::ApplyColor() {
    TStringGrid::ApplyColor();
    brush_.SetColor(Color());
}

// ---- lookups -----------------------------------------------------------------

const TCellProperties* TRoseColoredGrid::CellRecord(int col, int row) const {
    const auto* column = cellLayer_.Get(col);
    return column ? column->Get(row) : nullptr;
}

template <typename Field, typename IsSet>
const TCellProperties* TRoseColoredGrid::Resolve(int col, int row, Field field, IsSet isSet,
                                                 bool skipFixed) const {
    // Fixed cells consult the fixed column and row layers instead of the plain ones. skipFixed
    // makes every cell use the plain layers.
    const bool fixed = !skipFixed && IsFixedCell(col, row);
    // The array order is the priority. Example: cell (2,3) has no record, column 2 holds taCenter
    // and row 3 holds taRightJustify, so the column wins and the result is taCenter.
    const TCellProperties* chain[] = {
        CellRecord(col, row),
        fixed ? fixedColLayer_.Get(col) : colLayer_.Get(col),
        fixed ? fixedRowLayer_.Get(row) : rowLayer_.Get(row),
    };
    for (const TCellProperties* p : chain) {
        if (p && isSet(field(*p))) {
            return p;
        }
    }
    return nullptr;
}

TAlignment TRoseColoredGrid::CellAlignment(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.Alignment; };
    const auto* p = Resolve(
        col, row, field, [](TAlignment a) { return a != taLeftJustify; }, false);
    return p ? p->Alignment : alignment_;
}

TVertAlignment TRoseColoredGrid::CellVertAlignment(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.VertAlignment; };
    const auto* p = Resolve(
        col, row, field, [](TVertAlignment a) { return a != vaCenter; }, false);
    return p ? p->VertAlignment : vertAlignment_;
}

T_Wordwrap TRoseColoredGrid::CellWordwrap(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.Wordwrap; };
    const auto* p = Resolve(
        col, row, field, [](T_Wordwrap w) { return w != ww_default; }, false);
    const T_Wordwrap w = p ? p->Wordwrap : wordwrap_;
    // ww_default, whether found in a record or in wordwrap_, ends as ww_none.
    return w == ww_default ? ww_none : w;
}

TColor TRoseColoredGrid::CellTextBorder(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.TextBorder; };
    const auto* p = Resolve(
        col, row, field, [](TColor c) { return c != clNone; }, false);
    return p ? p->TextBorder : textBorder_;
}

const TFont& TRoseColoredGrid::CellFont(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.Font(); };
    const auto* p = Resolve(
        col, row, field, [](const TMyFont* f) { return f != nullptr; }, false);
    if (p) {
        return *p->Font();
    }
    // When no record has a font, fixed cells use fixedFont_ and other cells use the grid's font.
    return IsFixedCell(col, row) ? static_cast<const TFont&>(fixedFont_) : Font();
}

const TBrush& TRoseColoredGrid::CellBrush(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.Brush(); };
    const auto* p = Resolve(
        col, row, field, [](const TMyBrush* b) { return b != nullptr; }, false);
    if (p) {
        return *p->Brush();
    }
    return IsFixedCell(col, row) ? static_cast<const TBrush&>(fixedBrush_) : brush_;
}

bool TRoseColoredGrid::CellEditable(int col, int row) {
    auto field = [](const TCellProperties& p) { return p.Editable; };
    const auto* p = Resolve(
        col, row, field, [](TEditableSetting e) { return e != ed_unset; }, false);
    // A record's setting, or else editable_, gives the first answer. The OnInquireCellEditable
    // handler can then change it.
    bool result = p ? p->Editable == ed_true : editable_;
    if (OnInquireCellEditable) {
        OnInquireCellEditable(*this, col, row, result);
    }
    return result;
}

TColor TRoseColoredGrid::CellSelectedColor(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.SelectedBrush(); };
    const auto* p = Resolve(
        col, row, field, [](const TMyBrush* b) { return b != nullptr; }, true);
    return p ? p->SelectedBrush()->Color() : selectedCellColor_;
}

TColor TRoseColoredGrid::CellSelectedFontColor(int col, int row) const {
    auto field = [](const TCellProperties& p) { return p.SelectedFont(); };
    const auto* p = Resolve(
        col, row, field, [](const TMyFont* f) { return f != nullptr; }, true);
    return p ? p->SelectedFont()->Color() : selectedFontColor_;
}

// ---- accessors -------------------------------------------------------------

TCellProperties& TRoseColoredGrid::GetOrCreate(TLayerList<TCellProperties>& layer, long long index) {
    // Negative indices raise. Slot pads the layer up to the index, and a missing record is created
    // with this grid as its owner.
    if (index < 0) {
        throw EListError::IndexOutOfBounds(index);
    }
    auto& slot = layer.Slot(static_cast<std::size_t>(index));
    if (!slot) {
        slot = std::make_unique<TCellProperties>(this);
    }
    return *slot;
}

TCellProperties& TRoseColoredGrid::PropCell(int col, int row) {
    if (col < 0) {
        throw EListError::IndexOutOfBounds(col);
    }
    if (row < 0) {
        throw EListError::IndexOutOfBounds(row);
    }
    // The column's list of row records is created first if it does not exist, then the record
    // within it.
    auto& column = cellLayer_.Slot(static_cast<std::size_t>(col));
    if (!column) {
        column = std::make_unique<TLayerList<TCellProperties>>();
    }
    return GetOrCreate(*column, row);
}

TCellProperties& TRoseColoredGrid::PropCol(int col) {
    return GetOrCreate(colLayer_, col);
}
TCellProperties& TRoseColoredGrid::PropRow(int row) {
    return GetOrCreate(rowLayer_, row);
}
TCellProperties& TRoseColoredGrid::PropFixedCol(int col) {
    return GetOrCreate(fixedColLayer_, col);
}
TCellProperties& TRoseColoredGrid::PropFixedRow(int row) {
    return GetOrCreate(fixedRowLayer_, row);
}

void TRoseColoredGrid::SetAlignment(TCellProperties& p, TAlignment a) {
    if (p.Alignment != a) {
        p.Alignment = a;
        Invalidate();
    }
}

void TRoseColoredGrid::SetEditable(TCellProperties& p, bool e) {
    const TEditableSetting v = e ? ed_true : ed_false;
    if (p.Editable != v) {
        p.Editable = v;
        Invalidate();
    }
}

void TRoseColoredGrid::SetSelectedColor(TCellProperties& p, TColor c) {
    // An equal colour returns without a repaint. Otherwise the record's selected brush is replaced
    // by one built with SetSelectedBrush from a local brush of colour c.
    if (p.SelectedBrush() && p.SelectedBrush()->Color() == c) {
        return;
    }
    TBrush brush;
    brush.SetColor(c);
    p.RemoveSelectedBrush();
    p.SetSelectedBrush(&brush);
    Invalidate();
}

TMyFont& TRoseColoredGrid::OwnFont(TCellProperties& p) {
    // Returns the record's own font. A record without one first gets one through SetFont from the
    // grid's font, so later edits affect only this record.
    return p.Font() ? *p.Font() : p.SetFont(&Font());
}

TMyBrush& TRoseColoredGrid::OwnBrush(TCellProperties& p) {
    return p.Brush() ? *p.Brush() : p.SetBrush(&brush_);
}

std::string TRoseColoredGrid::HintCell(int col, int row) const {
    const auto* column = hints_.Get(col);
    const std::string* hint = column ? column->Get(row) : nullptr;
    // A missing column list or entry yields an empty string.
    return hint ? *hint : std::string();
}

void TRoseColoredGrid::SetHintCell(int col, int row, const std::string& hint) {
    if (col < 0) {
        throw EListError::IndexOutOfBounds(col);
    }
    if (row < 0) {
        throw EListError::IndexOutOfBounds(row);
    }
    auto& column = hints_.Slot(static_cast<std::size_t>(col));
    if (!column) {
        column = std::make_unique<TLayerList<std::string>>();
    }
    // Any earlier hint for the cell is replaced.
    column->Slot(static_cast<std::size_t>(row)) = std::make_unique<std::string>(hint);
}

// ---- grid-wide properties -------------------------------------------------------

void TRoseColoredGrid::SetAlignment(TAlignment a) {
    if (a != alignment_) {
        alignment_ = a;
        Invalidate();
    }
}

void TRoseColoredGrid::SetVertAlignment(TVertAlignment a) {
    if (a != vertAlignment_) {
        vertAlignment_ = a;
        Invalidate();
    }
}

void TRoseColoredGrid::SetWordwrap(T_Wordwrap w) {
    if (w != wordwrap_) {
        wordwrap_ = w;
        Invalidate();
    }
}

void TRoseColoredGrid::SetSelectedCellColor(TColor c) {
    // Unlike the alignment setters, there is no equality check here, so every call repaints.
    selectedCellColor_ = c;
    Invalidate();
}

void TRoseColoredGrid::SetSelectedFontColor(TColor c) {
    selectedFontColor_ = c;
    Invalidate();
}

void TRoseColoredGrid::SetDrawSelection(bool d) {
    drawSelection_ = d;
    Invalidate();
}

void TRoseColoredGrid::SetFixedColor(TColor color) {
    TStringGrid::SetFixedColor(color);
    fixedBrush_.SetColor(color);
    Invalidate();
}

void TRoseColoredGrid::SetDecorated(bool on) {
    if (on) {
        if (Decorated()) {
            return;
        }
        // clActiveCaption is replaced only while it is still the selected cell colour. Any other
        // colour stays.
        graphicButtons_ = rowGradient_ = selectedRowHighlight_ = true;
        if (selectedCellColor_ == clActiveCaption) {
            selectedCellColor_ = RGB(160, 0, 255);
        }
    } else {
        // Switching off returns without a repaint when all three flags are already off.
        if (!graphicButtons_ && !rowGradient_ && !selectedRowHighlight_) {
            return;
        }
        graphicButtons_ = rowGradient_ = selectedRowHighlight_ = false;
    }
    Invalidate();
}

// ---- structural operations -----------------------------------------------------

void TRoseColoredGrid::HideEditorFor(bool affected, bool& reshow) {
    // reshow tells the caller to show the editor again after the structural change. The editor is
    // hidden only if it is visible and its cell is affected.
    reshow = false;
    if (EditorVisible() && affected) {
        HideEditor();
        reshow = true;
    }
}

void TRoseColoredGrid::InsertRow(int index) {
    // Rows are never inserted among the fixed rows. With FixedRows() 1, InsertRow(0) inserts at
    // row 1.
    index = std::max(index, FixedRows());
    bool reshow = false;
    // An editor at or after the insertion point is affected, because its row shifts by one.
    HideEditorFor(EditorRow() >= index, reshow);
    const int current = Row();
    SetRowCount(RowCount() + 1);
    const auto at = static_cast<std::size_t>(index);
    // InsertEmpty does nothing for a list shorter than the index. Such a list holds no entry to
    // shift.
    rowLayer_.InsertEmpty(at);
    ForEachRowList(Lists::Existing, [&](auto& list) { list.InsertEmpty(at); });
    // The toolkit's move, without RowMoved (the layers have their entry
    // already): the texts and the row heights travel.
    const int last = RowCount() - 1;
    // The new last row is cleared, then moved to index, which shifts the rows after it down.
    // Example: RowCount 5 becomes 6 with index 2; row 5 moves to 2, and old rows 2..4 become 3..5.
    MutableStore().ClearRow(last);
    MutableStore().MoveRow(last, index);
    MoveRowHeight(last, index);
    // The current row follows its contents down by one.
    if (current >= index) {
        ForceCurrent(Col(), current + 1);
    }
    if (reshow) {
        ShowEditor();
    }
    Invalidate();
}

void TRoseColoredGrid::InsertCol(int index) {
    // Columns are never inserted among the fixed columns. Column layers, cell records and hints
    // all get an empty entry at index.
    index = std::max(index, FixedCols());
    bool reshow = false;
    HideEditorFor(EditorCol() >= index, reshow);
    const int current = Col();
    SetColCount(ColCount() + 1);
    const auto at = static_cast<std::size_t>(index);
    colLayer_.InsertEmpty(at);
    cellLayer_.InsertEmpty(at);
    hints_.InsertEmpty(at);
    const int last = ColCount() - 1;
    // As in InsertRow, the cleared last column is moved to index, shifting the later columns
    // right.
    MutableStore().ClearColumn(last);
    MutableStore().MoveCol(last, index);
    MoveColWidth(last, index);
    if (current >= index) {
        ForceCurrent(current + 1, Row());
    }
    if (reshow) {
        ShowEditor();
    }
    Invalidate();
}

void TRoseColoredGrid::DeleteRow(int index) {
    // Fixed rows, indices out of range, and the only non-fixed row are refused.
    if (index < FixedRows() || index >= RowCount() || RowCount() == FixedRows() + 1) {
        return;
    }
    bool reshow = false;
    if (EditorVisible()) {
        // An editor on the deleted row stays hidden. An editor below it is shown again after its
        // row has moved up.
        if (EditorRow() == index) {
            HideEditor();
        } else if (EditorRow() > index) {
            HideEditor();
            reshow = true;
        }
    }
    const auto at = static_cast<std::size_t>(index);
    rowLayer_.Erase(at);
    ForEachRowList(Lists::Existing, [&](auto& list) { list.Erase(at); });
    const int current = Row();
    const int last = RowCount() - 1;
    // The row goes to the end, is cleared and cut off. Example: RowCount 6 with index 2; row 2
    // moves to 5, old rows 3..5 become 2..4, and then the count drops to 5.
    MutableStore().MoveRow(index, last);
    MoveRowHeight(index, last); // the deleted row's height goes with it
    MutableStore().ClearRow(last);
    SetRowCount(RowCount() - 1);
    // A current row after the deleted one moves up with its contents.
    if (index < current) {
        ForceCurrent(Col(), current - 1);
    }
    if (reshow) {
        ShowEditor();
    }
    Invalidate();
}

void TRoseColoredGrid::DeleteRowsFrom(int first) {
    // At least one non-fixed row always remains. With FixedRows() 1, first is at least 2.
    first = std::max(first, FixedRows() + 1);
    if (first >= RowCount()) {
        return;
    }
    // An editor in a removed row is hidden and not shown again.
    if (EditorVisible() && EditorRow() >= first) {
        HideEditor();
    }
    const auto at = static_cast<std::size_t>(first);
    rowLayer_.Truncate(at);
    ForEachRowList(Lists::Existing, [&](auto& list) { list.Truncate(at); });
    SetRowCount(first);
    Invalidate();
}

void TRoseColoredGrid::ExchangeRows(int a, int b) {
    // Equal or negative indices do nothing.
    if (a == b || a < 0 || b < 0) {
        return;
    }
    bool reshow = false;
    // The editor is affected only when its row is one of the two. The current row then follows its
    // contents to the other index.
    HideEditorFor(EditorRow() == a || EditorRow() == b, reshow);
    SwapRows(a, b);
    if (Row() == a) {
        ForceCurrent(Col(), b);
    } else if (Row() == b) {
        ForceCurrent(Col(), a);
    }
    if (reshow) {
        ShowEditor();
    }
    Invalidate();
}

void TRoseColoredGrid::ExchangeCols(int a, int b) {
    if (a == b || a < 0 || b < 0) {
        return;
    }
    bool reshow = false;
    // The same rules as ExchangeRows, applied to columns.
    HideEditorFor(EditorCol() == a || EditorCol() == b, reshow);
    SwapCols(a, b);
    if (Col() == a) {
        ForceCurrent(b, Row());
    } else if (Col() == b) {
        ForceCurrent(a, Row());
    }
    if (reshow) {
        ShowEditor();
    }
    Invalidate();
}

void TRoseColoredGrid::ExchangeTexts(CellStore& other) {
    if (EditorVisible()) {
        HideEditor();
    }
    // The grid moves onto a placeholder of its own counts first, so that its
    // bookkeeping (sizes, current cell, scroll bars) follows the count
    // changes through the usual setters; only then do the texts change hands.
    CellStore placeholder;
    placeholder.Resize(ColCount(), RowCount());
    MutableStore().Swap(placeholder);
    SetColCount(other.ColCount());
    SetRowCount(other.RowCount());
    MutableStore().Swap(other);
    // The grid now holds other's texts. other receives the grid's old texts, and the placeholder
    // is left with the emptied store.
    other.Swap(placeholder);
    Invalidate();
}

void TRoseColoredGrid::SwapRows(int a, int b) {
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    // The row layer, the existing row lists and the text store are swapped together, so formatting
    // stays with its text.
    rowLayer_.Swap(ia, ib);
    // Only lists that exist: a missing column list holds neither entry.
    ForEachRowList(Lists::Existing, [&](auto& list) { list.Swap(ia, ib); });
    MutableStore().ExchangeRows(a, b);
}

void TRoseColoredGrid::SwapCols(int a, int b) {
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    // Whole column lists are swapped, so each column's cell records and hints move with it.
    colLayer_.Swap(ia, ib);
    cellLayer_.Swap(ia, ib);
    hints_.Swap(ia, ib);
    MutableStore().ExchangeCols(a, b);
}

void TRoseColoredGrid::RowMoved(int from, int to) {
    if (from == to) {
        return;
    }
    // The editor's cell follows a move: the moved row goes to `to`, a row at
    // `to` or between shifts by one towards `from`.
    int er = EditorRow();
    // Example: a move from 2 to 5 turns editor row 4 into 3 and row 2 into 5. A move from 5 to 2
    // turns row 3 into 4.
    if (er == from) {
        er = to;
    } else if (from < er && er <= to) {
        --er;
    } else if (to <= er && er < from) {
        ++er;
    }
    SetEditorCell(EditorCol(), er);
    const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
    rowLayer_.Move(f, t);
    // Move pads each list to cover both indices before moving. Row lists are reached with
    // Lists::Create here, unlike in the insert, delete and swap paths.
    ForEachRowList(Lists::Create, [&](auto& list) { list.Move(f, t); });
    // The layers have moved before the toolkit moves the texts and the row heights.
    TStringGrid::RowMoved(from, to);
}

void TRoseColoredGrid::ColumnMoved(int from, int to) {
    if (from == to) {
        return;
    }
    // The editor's column follows the move by the same rules as in RowMoved.
    int ec = EditorCol();
    if (ec == from) {
        ec = to;
    } else if (from < ec && ec <= to) {
        --ec;
    } else if (to <= ec && ec < from) {
        ++ec;
    }
    SetEditorCell(ec, EditorRow());
    const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
    colLayer_.Move(f, t);
    // Moving the cell layer moves whole column lists, so each cell record stays with its column.
    cellLayer_.Move(f, t);
    hints_.Move(f, t);
    TStringGrid::ColumnMoved(from, to);
}

} // namespace norvalt
