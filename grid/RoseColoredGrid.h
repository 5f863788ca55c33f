#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "grid/CellProperties.h"
#include "grid/GridTypes.h"
#include "grid/HintChain.h"
#include "grid/LayerList.h"
#include "grid/RoseColoredGridNav.h"
#include "grid/RoseColoredGridPaint.h"
#include "toolkit/StringGrid.h"

namespace norvalt {

// The program's grid: formatting records per cell, column, row, fixed column
// and fixed row over the string grid, looked up in a fixed order, with the
// grid's own properties as the last fallback.
//
// Lookup order for a cell (ACol, ARow), first set field wins:
//   1. the cell record;
//   2. the fixed-column record of ACol for a fixed cell, else the column record;
//   3. the fixed-row record of ARow for a fixed cell, else the row record;
//   4. the grid-wide property.
// The selected colours skip the fixed layers: cell, column, row, grid.
class TGridInplaceEdit;

class TRoseColoredGrid : public TStringGrid {
public:
    explicit TRoseColoredGrid(TWinControl* parent);
    ~TRoseColoredGrid() override;

    bool IsFixedCell(int col, int row) const { return col < FixedCols() || row < FixedRows(); }

    // Layered lookups.
    TAlignment CellAlignment(int col, int row) const;
    TVertAlignment CellVertAlignment(int col, int row) const;
    T_Wordwrap CellWordwrap(int col, int row) const;
    TColor CellTextBorder(int col, int row) const;
    const TFont& CellFont(int col, int row) const;
    const TBrush& CellBrush(int col, int row) const;
    TColor CellColor(int col, int row) const { return CellBrush(col, row).Color(); }
    bool CellEditable(int col, int row);
    TColor CellSelectedColor(int col, int row) const;
    TColor CellSelectedFontColor(int col, int row) const;

    // Get-or-create record accessors; a negative index raises EListError.
    TCellProperties& PropCell(int col, int row);
    TCellProperties& PropCol(int col);
    TCellProperties& PropRow(int row);
    TCellProperties& PropFixedCol(int col);
    TCellProperties& PropFixedRow(int row);
    // The records as they are, or nullptr.
    const TCellProperties* CellRecord(int col, int row) const;
    const TCellProperties* ColRecord(int col) const { return colLayer_.Get(col); }
    const TCellProperties* RowRecord(int row) const { return rowLayer_.Get(row); }
    const TCellProperties* FixedColRecord(int col) const { return fixedColLayer_.Get(col); }
    const TCellProperties* FixedRowRecord(int row) const { return fixedRowLayer_.Get(row); }

    // Layer setters (each repaints when it changes a value).
    void AlignCell(int col, int row, TAlignment a) { SetAlignment(PropCell(col, row), a); }
    void AlignCol(int col, TAlignment a) { SetAlignment(PropCol(col), a); }
    void FixedAlignCol(int col, TAlignment a) { SetAlignment(PropFixedCol(col), a); }
    void AlignRow(int row, TAlignment a) { SetAlignment(PropRow(row), a); }
    void FixedAlignRow(int row, TAlignment a) { SetAlignment(PropFixedRow(row), a); }
    void EditCell(int col, int row, bool e) { SetEditable(PropCell(col, row), e); }
    void EditCol(int col, bool e) { SetEditable(PropCol(col), e); }
    void EditRow(int row, bool e) { SetEditable(PropRow(row), e); }
    // The record's own font or brush, created as a copy of the grid's Font or
    // Brush when missing; change the returned object.
    TMyFont& FontCell(int col, int row) { return OwnFont(PropCell(col, row)); }
    TMyFont& FontCol(int col) { return OwnFont(PropCol(col)); }
    TMyFont& FontFixedCol(int col) { return OwnFont(PropFixedCol(col)); }
    TMyFont& FontRow(int row) { return OwnFont(PropRow(row)); }
    TMyFont& FontFixedRow(int row) { return OwnFont(PropFixedRow(row)); }
    TMyBrush& BrushCell(int col, int row) { return OwnBrush(PropCell(col, row)); }
    TMyBrush& BrushCol(int col) { return OwnBrush(PropCol(col)); }
    TMyBrush& BrushFixedCol(int col) { return OwnBrush(PropFixedCol(col)); }
    TMyBrush& BrushRow(int row) { return OwnBrush(PropRow(row)); }
    TMyBrush& BrushFixedRow(int row) { return OwnBrush(PropFixedRow(row)); }
    TColor ColorCell(int col, int row) const { return CellColor(col, row); }
    void SetColorCell(int col, int row, TColor c) { BrushCell(col, row).SetColor(c); }
    void ColorCol(int col, TColor c) { BrushCol(col).SetColor(c); }
    void ColorFixedCol(int col, TColor c) { BrushFixedCol(col).SetColor(c); }
    void ColorRow(int row, TColor c) { BrushRow(row).SetColor(c); }
    void ColorFixedRow(int row, TColor c) { BrushFixedRow(row).SetColor(c); }
    void SelectedColorCell(int col, int row, TColor c) { SetSelectedColor(PropCell(col, row), c); }
    void SelectedColorCol(int col, TColor c) { SetSelectedColor(PropCol(col), c); }
    void SelectedColorRow(int row, TColor c) { SetSelectedColor(PropRow(row), c); }
    // The hint of a cell, or empty.
    std::string HintCell(int col, int row) const;
    void SetHintCell(int col, int row, const std::string& hint);

    // Structural operations: texts, records and hints move together; the
    // fixed-column and fixed-row layers never move.
    void InsertRow(int index);
    void InsertCol(int index);
    void DeleteRow(int index);
    // Deletes every row from `first` to the last, as DeleteRow on each from
    // the last up would, in one step (never the last non-fixed row).
    void DeleteRowsFrom(int first);
    void ExchangeRows(int a, int b);
    void ExchangeCols(int a, int b);
    // Exchanges the grid's texts, with its row and column counts, for those of
    // another store, moving them rather than copying. Formatting records,
    // hints, widths and heights stay with the grid.
    void ExchangeTexts(CellStore& other);

    // Grid-wide properties.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TVertAlignment VertAlignment() const { return vertAlignment_; }
    void SetVertAlignment(TVertAlignment a);
    T_Wordwrap Wordwrap() const { return wordwrap_; }
    void SetWordwrap(T_Wordwrap w);
    bool Editable() const { return editable_; }
    void SetEditable(bool e) { editable_ = e; }
    TColor TextBorder() const { return textBorder_; }
    void SetTextBorder(TColor c) { textBorder_ = c; }
    TColor SelectedCellColor() const { return selectedCellColor_; }
    void SetSelectedCellColor(TColor c);
    TColor SelectedFontColor() const { return selectedFontColor_; }
    void SetSelectedFontColor(TColor c);
    TColor FixedColor() const { return FixedColorValue(); }
    void SetFixedColor(TColor color) override;
    bool DrawSelection() const { return drawSelection_; }
    void SetDrawSelection(bool d);
    TColor FocusBeginColor = 0x0000FFFF;
    TColor FocusEndColor = 0x00FFFFFF;
    // True when graphic buttons, row gradients and selected-row highlight are
    // all on; setting it switches the three together.
    bool Decorated() const { return graphicButtons_ && rowGradient_ && selectedRowHighlight_; }
    void SetDecorated(bool on);

    // ---- the component stream (GridStreaming.cpp) ----------------------------------
    // Published settings, then HintCell, Cells, PropCell, PropCol, PropRow,
    // PropFixedCol and PropFixedRow; older entries are read, never written.
    void PublishProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    // Puts the loaded texts into the cells (emptying the cells they miss),
    // notes the always-show-editor option and hides the editor.
    void Loaded() override;
    // Whether the editor is shown again when the grid regains the focus, and
    // the selection length it then restores (-1: all); noted by Loaded.
    bool ReshowEditorOnEnter() const { return edit_.reshowOnEnter; }
    int SavedSelLength() const { return edit_.savedSelLength; }

private:
    struct StreamState {
        // Whether HintCell or Cells entries were read, and so are written.
        bool hintsRead = false;
        bool cellsRead = false;
        // Texts of a Cells entry by (column, row), until Loaded.
        std::unique_ptr<std::map<std::pair<std::int64_t, std::int64_t>, std::string>> loadedTexts;
    };
    StreamState stream_;

public:
    TMyFont& FixedFont() { return fixedFont_; }
    TMyBrush& FixedBrush() { return fixedBrush_; }
    // The grid's brush; its colour is the control's Color.
    TMyBrush& Brush() { return brush_; }
    const TMyBrush& Brush() const { return brush_; }

    std::function<void(TRoseColoredGrid& sender, int col, int row, bool& result)> OnInquireCellEditable;

protected:
    void RowMoved(int from, int to) override;
    void ColumnMoved(int from, int to) override;
    void ApplyColor() override;

private:
    template <typename Field, typename Unset>
    const TCellProperties* Resolve(int col, int row, Field field, Unset isSet, bool skipFixed) const;
    TCellProperties& GetOrCreate(TLayerList<TCellProperties>& layer, long long index);
    void SetAlignment(TCellProperties& p, TAlignment a);
    void SetEditable(TCellProperties& p, bool e);
    void SetSelectedColor(TCellProperties& p, TColor c);
    TMyFont& OwnFont(TCellProperties& p);
    TMyBrush& OwnBrush(TCellProperties& p);
    void HideEditorFor(bool affected, bool& reshow);
    // Runs f on every by-row list of the cell layer and the hint table: only
    // the column lists that exist, or one for every column, created as needed.
    enum class Lists { Existing, Create };
    template <typename F> void ForEachRowList(Lists which, F&& f) {
        const std::size_t columns = which == Lists::Create ? static_cast<std::size_t>(ColCount()) : 0;
        cellLayer_.PadTo(columns);
        hints_.PadTo(columns);
        for (auto& column : cellLayer_) {
            if (!column && which == Lists::Create) {
                column = std::make_unique<TLayerList<TCellProperties>>();
            }
            if (column) {
                f(*column);
            }
        }
        for (auto& column : hints_) {
            if (!column && which == Lists::Create) {
                column = std::make_unique<TLayerList<std::string>>();
            }
            if (column) {
                f(*column);
            }
        }
    }

    TLayerList<TCellProperties> colLayer_, rowLayer_, fixedColLayer_, fixedRowLayer_;
    TLayerList<TLayerList<TCellProperties>> cellLayer_; // by column, then row
    TLayerList<TLayerList<std::string>> hints_;         // by column, then row

    TAlignment alignment_ = taLeftJustify;
    TVertAlignment vertAlignment_ = vaCenter;
    T_Wordwrap wordwrap_ = ww_none;
    bool editable_ = true;
    TColor textBorder_ = clNone;
    TColor selectedCellColor_ = clActiveCaption;
    TColor selectedFontColor_ = clWhite;
    bool drawSelection_ = true;
    bool graphicButtons_ = false;
    bool rowGradient_ = false;
    bool selectedRowHighlight_ = false;
    TMyFont fixedFont_;
    TMyBrush fixedBrush_;
    TMyBrush brush_;

    // ---- painting, fixed-cell buttons, cell hints, column sizing ----------------
    // (RoseColoredGridPaint.cpp)
public:
    bool RowGradient() const { return rowGradient_; }
    void SetRowGradient(bool on) { SetPaintFlag(rowGradient_, on); }
    bool SelectedRowHightlight() const { return selectedRowHighlight_; }
    void SetSelectedRowHightlight(bool on) { selectedRowHighlight_ = on; }
    bool GraphicButtons() const { return graphicButtons_; }
    void SetGraphicButtons(bool on) { SetPaintFlag(graphicButtons_, on); }
    bool FixedButtons() const { return paint_.fixedButtons; }
    void SetFixedButtons(bool on) { SetPaintFlag(paint_.fixedButtons, on); }
    // The colour pairs of the row gradients: even rows, odd rows, the current row.
    TColor RowEvenGradientBeginColor() const { return paint_.rowEven.begin; }
    TColor RowEvenGradientEndColor() const { return paint_.rowEven.end; }
    TColor RowOddGradientBeginColor() const { return paint_.rowOdd.begin; }
    TColor RowOddGradientEndColor() const { return paint_.rowOdd.end; }
    TColor SelectedRowGradientBeginColor() const { return paint_.selectedRow.begin; }
    TColor SelectedRowGradientEndColor() const { return paint_.selectedRow.end; }
    void SetRowEvenGradientBeginColor(TColor c) { SetPaintColor(paint_.rowEven.begin, c); }
    void SetRowEvenGradientEndColor(TColor c) { SetPaintColor(paint_.rowEven.end, c); }
    void SetRowOddGradientBeginColor(TColor c) { SetPaintColor(paint_.rowOdd.begin, c); }
    void SetRowOddGradientEndColor(TColor c) { SetPaintColor(paint_.rowOdd.end, c); }
    void SetSelectedRowGradientBeginColor(TColor c) { SetPaintColor(paint_.selectedRow.begin, c); }
    void SetSelectedRowGradientEndColor(TColor c) { SetPaintColor(paint_.selectedRow.end, c); }
    bool ShowCellHints = true;
    bool RedrawWhileScroll = false;
    bool AutoAdjustLastCol() const { return paint_.autoAdjustLastCol; }
    void SetAutoAdjustLastCol(bool on);
    void SetGridLineWidth(int width) override;

    // Width and height of a cell's text in its font, each with a 4-pixel
    // margin (0 for no text).
    TPoint MeasureCellText(int col, int row) const;
    // The column as wide as its widest text (fixed rows included).
    void AutoSizeCol(int col);
    void AutoSizeCols();
    // Widens the last column to the client's right edge.
    void AdjustLastCol();

    // The fixed cell being pressed, (-1, -1) when none; the cell whose hint shows.
    TGridCoord PressedCell() const { return {paint_.pressedCol, paint_.pressedRow}; }
    bool MouseOverPressedCell() const { return paint_.overPressed; }
    // Whether the latest mouse press was the second press of a double click
    // (for the click events it raises: OnFixedColClick, OnFixedRowClick).
    bool PressIsDouble() const { return paint_.doublePress; }
    TGridCoord HintCellShown() const { return {paint_.hintCol, paint_.hintRow}; }

    std::function<void(TRoseColoredGrid& sender, int col, int row, TColor& begin, TColor& end)>
        OnFocusCellColor;
    std::function<void(TRoseColoredGrid& sender, int col, int row, bool& enabled)> OnCheckButton;
    std::function<void(TRoseColoredGrid& sender, int col, int row)> OnFixedCellClick;
    std::function<void(TRoseColoredGrid& sender, int col)> OnFixedColClick;
    std::function<void(TRoseColoredGrid& sender, int row)> OnFixedRowClick;
    std::function<void(TRoseColoredGrid& sender, int col, int row, std::string& hintStr, bool& canShow,
                       THintInfo& info)>
        OnShowHintCell;
    std::function<void(TRoseColoredGrid& sender, TScrollStyle which, bool& horizontal, bool& vertical)>
        OnShowScrollBars;
    std::function<void(TRoseColoredGrid& sender)> OnColWidthsChanged;
    std::function<void(TRoseColoredGrid& sender)> OnRowHeightsChanged;

protected:
    void Paint() override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    virtual void DrawCellBackground(int col, int row, TRect& rect, TGridDrawState state, bool pressed);
    virtual void DrawCellText(int col, int row, TRect& rect, TGridDrawState state, bool pressed);
    bool SelectCell(int col, int row) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CancelMode() override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void Resize() override;
    void ScrollBarsChanged(TScrollStyle which, bool& horizontal, bool& vertical) override;
    void ThumbDragged(TScrollBarKind kind, int position) override;
    void HintRequest(THintInfo& info, bool& canShow) override;

private:
    void SetPaintFlag(bool& flag, bool on);
    void SetPaintColor(TColor& field, TColor c);
    // The span a cell lies in (its record's SpanFrom to SpanTo, put in order),
    // or false when it lies in none.
    bool CellSpan(int col, int row, int& from, int& to);
    TRect SpanRect(int col, int row, const TRect& rect, int from, int to) const;
    void InvalidateSpanned(int col, int row);
    void TrackButton(int x, int y);
    void StopTracking();
    void ShowCellHint(std::string& hintStr, bool& canShow, THintInfo& info);
    TGridPaintState paint_;
    // The grid's entry in the application's show-hint chain, for as long as it lives.
    THintChainEntry hintEntry_{this, [this](std::string& hintStr, bool& canShow, THintInfo& info) {
                                   ShowCellHint(hintStr, canShow, info);
                               }};

    // ---- navigation, edit lifecycle, sorting, clipboard ------------------------
    // (RoseColoredGridNav.cpp)
public:
    bool AutoSwitchEditing = false;
    bool SelectEditText = true;
    bool EditMultiline = false;
    bool AutoEditNextCell = false;
    bool AutoCROnMaxLength = false;
    T_nextcell NextCellEdit = nc_rightdown;
    T_nextcell NextCellTab = nc_rightdown;
    T_lastcell AfterLastCellEdit = lc_newcolrow;
    T_lastcell AfterLastCellTab = lc_first;
    // The grid's own comparisons of rows by a column's texts and of columns
    // by a row's texts; the events start out as these.
    static t_relation CompareColTexts(TRoseColoredGrid& grid, int col, int row1, int row2);
    static t_relation CompareRowTexts(TRoseColoredGrid& grid, int row, int col1, int col2);
    TCompareFunction OnCompareCol = &CompareColTexts;
    TCompareFunction OnCompareRow = &CompareRowTexts;
    TCellEvent OnBeforeEdit;
    TCellEvent OnAfterEdit;
    TCellEvent OnCancelEdit;
    // Result starts true; false rejects the edit and returns the editor to its cell.
    TCellEventBool OnValidateEdit;
    // Raised after a cut or paste request changed cells.
    std::function<void(TRoseColoredGrid& sender)> OnClipboardEdit;
    // Raised before a cut or paste request changes cells, with the request
    // and the rows and columns it may write (the normalised selection; a
    // paste writes no more rows than its text has lines).
    std::function<void(TRoseColoredGrid& sender, TClipboardRequest request, TGridRect range)>
        OnBeforeClipboardEdit;

    // ---- the in-place editor's questions (GridInplaceEdit.cpp) -------------------
    // The editor's alignment (starting at taLeftJustify; the cell's alignment
    // is set again before the editor shows), its edit style (starting at
    // ieSimple), whether typing is restricted to the pick list (starting
    // false), the pick list's items, and the cell's input limits (all
    // starting at 0, the default text empty).
    std::function<void(TRoseColoredGrid& sender, int col, int row, TAlignment& alignment)> OnGetEditAlign;
    std::function<void(TRoseColoredGrid& sender, int col, int row, TInplaceEditStyle& style)> OnGetEditStyle;
    TCellEventBool OnInquireValidateEditWithList;
    std::function<void(TRoseColoredGrid& sender, int col, int row, std::vector<std::string>& pickList)>
        OnGetPicklist;
    std::function<void(TRoseColoredGrid& sender, int col, int row, double& maxValue, double& minValue,
                       unsigned& maxIntegerPartLength, unsigned& maxFractionPartLength, unsigned& maxTextLength,
                       std::string& defaultText)>
        OnInquireCellEditInfo;
    // A click on the ellipsis button, or Ctrl+Enter in its editor.
    TCellEvent OnEditButtonClick;
    // The editor over the current cell, once the grid has made it.
    TGridInplaceEdit* GridEditor() const;

    // One step from (col, row) in a direction; past the last cell AfterLast
    // decides (the result is (-1, -1) when the walk ends there).
    void NextCell(T_nextcell direction, T_lastcell afterLast, int& col, int& row);
    // Walks with NextCellEdit and AfterLastCellEdit to the next editable cell.
    void NextEditCell(int& col, int& row);
    // Sorts rows (sortRows) by column colRow, or columns by row colRow, from
    // `from` to `to`, ascending or descending by the comparison events;
    // stable, with records and hints moving along.
    void Sort(int colRow, int from, int to, bool sortRows, bool ascending);
    // Puts rows into a new order: row from + i receives the row that stood at
    // order[i] (a permutation of from .. from + order.size() - 1). Texts,
    // records and hints move along; the current row follows its row.
    void PermuteRows(int from, std::span<const int> order);
    // The grid's own comparison: the texts byte by byte, a prefix first.
    t_relation CompareCells(int col1, int row1, int col2, int row2) const;

    // A range's texts as lines: every cell followed by the separator, each
    // row ended by CR LF. Right < Left (or < 0) means to the last column,
    // Bottom < Top (or < 0) to the last row.
    std::string CopyToStream(char separator, TGridRect range) const;
    void CopyToStream(std::string& stream, char separator, TGridRect range) const;
    // Writes lines (CR LF, LF or CR) of separated fields into the range from
    // its top left, growing the grid as needed; Bottom < Top or Right < Left
    // means unbounded.
    void PasteFromStream(std::string_view stream, char separator, TGridRect range);
    void CopyToClipboard(char separator, TGridRect range);
    void PasteFromClipboard(char separator, TGridRect range);

protected:
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(std::string& ch) override;
    void DblClick() override;
    void DoEnter() override;
    void DoExit() override;
    bool CanEditShow() override;
    std::unique_ptr<TInplaceEdit> CreateEditor() override;
    void ClipboardRequest(TClipboardRequest request) override;

private:
    friend class TGridInplaceEdit;
    // Runs a step after the current input event, unless the grid is gone by then.
    void Defer(std::function<void()> step);
    void BeforeEdit(int col, int row);
    void EditDoneByEnter(int col, int row);
    void EditCancelled(int col, int row);
    void EditEnded(int col, int row, bool direct);
    void ReshowEditor();
    // Validation of an ended edit: OnAfterEdit, or the editor back on its cell.
    void FinishEdit(int col, int row);
    void SwitchEditingOn();
    void RemoveTemporaryEditing();
    bool ValidCell(int col, int row) const {
        return col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
    }
    TGridRect NormalisedRange(TGridRect range) const;
    // Swaps two rows' (columns') texts and layer entries, nothing else: the
    // sort's step, which settles the editor and the current cell once.
    void SwapRows(int a, int b);
    void SwapCols(int a, int b);
    // Moves items into a new order along the permutation's cycles.
    void PermuteItems(int from, std::span<const int> order, bool rows);
    TGridEditState edit_;
};

} // namespace norvalt
