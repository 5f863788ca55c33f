/*
 * Tests the lookups and structural operations of TRoseColoredGrid. The lookups resolve alignment,
 * wordwrap, editability, colours and fonts through cell, column, row, fixed and grid-wide layers.
 * The structural operations (delete, insert, move, exchange) must carry texts, records, hints,
 * sizes and the current position with their row or column. Further tests cover repaints on colour
 * changes, the in-place editor across structural changes, negative indices and decorated mode.
 * Most tests use the fixture's filled 5x6 grid; some build a grid on a local form to start from
 * defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QTest>

#include "UiDriver.h"
#include "grid/RoseColoredGrid.h"
#include "text/Exception.h"
#include "toolkit/Form.h"

using namespace norvalt;
using namespace norvalt::test;

namespace {

class GridModelTest : public testing::Test {
protected:
    // Each cell gets its own "col,row" text, such as "2,4" in column 2 of row 4, so a test can
    // tell by the text where a row or column ended up after a structural operation.
    void SetUp() override {
        form.SetClientSize(500, 300);
        grid.SetAlign(alClient);
        grid.SetColCount(5);
        grid.SetRowCount(6);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 5; ++c) {
                grid.SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
            }
        }
    }
    TForm form;
    // Declared after form, so the grid is constructed after its parent form and destroyed before
    // it.
    TRoseColoredGrid grid{&form};
};

// The cases pin the lookup order. A cell's taLeftJustify counts as saying nothing, so the grid
// value still wins. The column layer is asked before the row layer. Cells in row 0 or column 0 are
// fixed: they read only the fixed layers, and a normal cell ignores them. With nothing set, the
// result is taLeftJustify.
TEST_F(GridModelTest, AlignmentLookupFollowsTheLayerOrder) {
    struct Case {
        const char* name;
        std::function<void(TRoseColoredGrid&)> setup;
        int col, row;
        TAlignment expected;
    };
    const Case cases[] = {
        {"grid value closes the chain", [](auto& g) { g.SetAlignment(taCenter); }, 2, 3, taCenter},
        {"a cell's taLeftJustify does not override a centred grid",
         [](auto& g) {
             g.SetAlignment(taCenter);
             g.AlignCell(2, 3, taLeftJustify);
         },
         2, 3, taCenter},
        {"a cell's taRightJustify wins",
         [](auto& g) {
             g.SetAlignment(taCenter);
             g.AlignCell(2, 3, taRightJustify);
         },
         2, 3, taRightJustify},
        {"the column layer comes before the row layer",
         [](auto& g) {
             g.AlignRow(5, taRightJustify);
             g.AlignCol(1, taCenter);
         },
         1, 5, taCenter},
        {"the row layer when the column says nothing", [](auto& g) { g.AlignRow(5, taRightJustify); }, 1, 5,
         taRightJustify},
        {"AlignCol has no effect on a fixed cell", [](auto& g) { g.AlignCol(0, taCenter); }, 0, 0,
         taLeftJustify},
        {"FixedAlignCol does", [](auto& g) { g.FixedAlignCol(0, taCenter); }, 0, 0, taCenter},
        {"FixedAlignCol has no effect on a normal cell", [](auto& g) { g.FixedAlignCol(2, taCenter); }, 2, 2,
         taLeftJustify},
        {"FixedAlignRow on the heading row", [](auto& g) { g.FixedAlignRow(0, taRightJustify); }, 3, 0,
         taRightJustify},
    };
    // Each case gets a fresh form and grid, so the settings of one case cannot leak into the next;
    // no size or alignment is needed because only lookups are checked.
    for (const auto& c : cases) {
        TForm f;
        TRoseColoredGrid g(&f);
        g.SetColCount(5);
        g.SetRowCount(6);
        c.setup(g);
        EXPECT_EQ(g.CellAlignment(c.col, c.row), c.expected) << c.name;
    }
}

TEST_F(GridModelTest, OtherLookupsAndTheirFallbacks) {
    // Wordwrap falls back to ww_none, and a column record's ww_wordwrap is found for any row of
    // that column, here row 4 of column 2.
    EXPECT_EQ(grid.CellWordwrap(1, 1), ww_none);
    grid.SetWordwrap(ww_default);
    EXPECT_EQ(grid.CellWordwrap(1, 1), ww_none); // ww_default behaves as ww_none
    grid.PropCol(2).Wordwrap = ww_wordwrap;
    EXPECT_EQ(grid.CellWordwrap(2, 4), ww_wordwrap);

    // Cells are editable by default. The cell layer's true outranks the row layer's false. The
    // OnInquireCellEditable handler is asked last and overrides both.
    EXPECT_TRUE(grid.CellEditable(1, 1));
    grid.EditRow(3, false);
    EXPECT_FALSE(grid.CellEditable(1, 3));
    grid.EditCell(1, 3, true);
    EXPECT_TRUE(grid.CellEditable(1, 3));
    grid.OnInquireCellEditable = [](TRoseColoredGrid&, int, int, bool& result) { result = false; };
    EXPECT_FALSE(grid.CellEditable(1, 3));

    // The selected colours fall back to clActiveCaption for the background and clWhite for the
    // text.
    EXPECT_EQ(grid.CellSelectedColor(1, 1), clActiveCaption);
    grid.SelectedColorRow(1, clRed);
    EXPECT_EQ(grid.CellSelectedColor(1, 1), clRed);
    grid.SelectedColorRow(0, clBlue); // the selected colours skip the fixed layers, not the row layer
    EXPECT_EQ(grid.CellSelectedColor(0, 0), clBlue);
    EXPECT_EQ(grid.CellSelectedFontColor(1, 1), clWhite);

    // ColorRow feeds CellColor for every cell of row 2, while ColorCell reads back only the cell
    // layer set by SetColorCell.
    grid.ColorRow(2, RGB(1, 2, 3));
    EXPECT_EQ(grid.CellColor(3, 2), RGB(1, 2, 3));
    grid.SetColorCell(3, 2, RGB(4, 5, 6));
    EXPECT_EQ(grid.ColorCell(3, 2), RGB(4, 5, 6));
    EXPECT_EQ(grid.CellColor(0, 0), clBtnFace); // FixedBrush
    grid.SetFixedColor(clRed);
    EXPECT_EQ(grid.CellColor(0, 0), clRed);
}

// Fixed cells without a record of their own return the grid's FixedFont object itself, so changing
// the grid's Font leaves its name unchanged. A record created through FontFixedRow gets its font
// copied from the grid's Font at that moment.
TEST_F(GridModelTest, FixedCellsUseTheFixedFontEvenAfterTheGridFontChanges) {
    grid.Font().SetName("Verdana");
    grid.Font().SetHeight(-15);
    EXPECT_EQ(&grid.CellFont(0, 0), &grid.FixedFont());
    EXPECT_EQ(grid.CellFont(0, 0).Name(), "MS Sans Serif");
    EXPECT_EQ(&grid.CellFont(1, 1), &grid.Font());
    // A font created by an accessor is a copy of the grid's Font, also for fixed cells.
    EXPECT_EQ(grid.FontFixedRow(0).Name(), "Verdana");
    // Once row 0 has a fixed record with a font, CellFont of a fixed cell in that row returns that
    // record's font object.
    EXPECT_EQ(&grid.CellFont(2, 0), grid.FixedRowRecord(0)->Font());
}

// The brush's OnChange fires only on a real change: the first SetColor(clRed) counts one repaint,
// the second sets the colour it already has and counts none.
TEST_F(GridModelTest, SettingABrushToItsOwnColourRepaintsNothing) {
    int repaints = 0;
    TMyBrush& brush = grid.BrushRow(2);
    brush.OnChange = [&] { ++repaints; };
    brush.SetColor(clRed);
    brush.SetColor(clRed);
    EXPECT_EQ(repaints, 1);
}

TEST_F(GridModelTest, DeleteRowMovesTextsRecordsAndHintsUp) {
    TForm f;
    // A local grid keeps its default column count; with two rows only row 1 is non-fixed.
    TRoseColoredGrid small(&f);
    small.SetRowCount(2);
    small.SetCells(1, 1, "x");
    small.DeleteRow(1); // the last non-fixed row is never deleted
    EXPECT_EQ(small.RowCount(), 2);
    EXPECT_EQ(small.Cells(1, 1), "x");

    // Dropping row 5 leaves rows 0..4, so after DeleteRow(1) the indices run 0..3. The colour of
    // row 2, the alignment of cell (3,3) and the hint of (4,4) each move up one. The current row 3
    // becomes 2.
    grid.SetRowCount(5);
    grid.ColorRow(2, clRed);
    grid.AlignCell(3, 3, taCenter);
    grid.SetHintCell(4, 4, "hint");
    grid.SetRow(3);
    grid.DeleteRow(1);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells(0, 1), "0,2");
    EXPECT_EQ(grid.Cells(0, 3), "0,4");
    EXPECT_EQ(grid.CellColor(1, 1), clRed);
    EXPECT_EQ(grid.CellAlignment(3, 2), taCenter);
    EXPECT_EQ(grid.HintCell(4, 3), "hint");
    EXPECT_EQ(grid.HintCell(4, 4), "");
    EXPECT_EQ(grid.Row(), 2);
    grid.DeleteRow(0); // a fixed row is never deleted
    // Row 4 is past the last index after the delete, so this call leaves the count at 4.
    grid.DeleteRow(4);
    EXPECT_EQ(grid.RowCount(), 4);
}

// DeleteRowsFrom(2) must leave the same state as deleting rows 5, 4, 3 and 2 one at a time. Both
// grids are checked with the same expectations.
TEST_F(GridModelTest, DeletingTheTrailingRowsAtOnceEndsAsDeletingThemOneByOne) {
    TForm f;
    TRoseColoredGrid oneByOne(&f);
    for (TRoseColoredGrid* g : {&grid, &oneByOne}) {
        g->SetColCount(5);
        g->SetRowCount(6);
        for (int r = 0; r < 6; ++r) {
            g->SetCells(1, r, "t" + std::to_string(r));
            // The blue component is the row index, so each row's colour is distinct; row 1 gets
            // RGB(1, 2, 1).
            g->ColorRow(r, RGB(1, 2, static_cast<std::uint8_t>(r)));
            g->SetHintCell(2, r, "h");
            g->AlignCell(3, r, taCenter);
        }
        g->FixedAlignRow(4, taRightJustify);
        // Current row 5 is among the deleted rows, so both grids must end with the current row on
        // 1, the last row left.
        g->SetRow(5);
    }
    grid.DeleteRowsFrom(2);
    for (int r = 5; r >= 2; --r) {
        oneByOne.DeleteRow(r);
    }
    for (TRoseColoredGrid* g : {&grid, &oneByOne}) {
        EXPECT_EQ(g->RowCount(), 2);
        EXPECT_EQ(g->Cells(1, 1), "t1");
        EXPECT_EQ(g->Row(), 1);
        // Regrowing to six rows must show empty rows 2..5 without the old texts, row records, cell
        // records or hints, while the fixed row record of row 4 survives.
        g->SetRowCount(6);
        EXPECT_EQ(g->Cells(1, 4), "");
        EXPECT_EQ(g->RowRecord(4), nullptr);
        EXPECT_EQ(g->CellRecord(3, 4), nullptr);
        EXPECT_EQ(g->HintCell(2, 4), "");
        EXPECT_EQ(g->FixedRowRecord(4)->Alignment, taRightJustify) << "the fixed layer stays";
        EXPECT_EQ(g->CellColor(1, 1), RGB(1, 2, 1));
    }
    grid.SetRowCount(2);
    grid.DeleteRowsFrom(1); // the last non-fixed row stays
    EXPECT_EQ(grid.RowCount(), 2);
}

// Inserting at fixed row 0 puts the new empty row at 1 and shifts rows 1..5 to 2..6 with their row
// records. The fixed record of row 1 stays at index 1. The current row 2 becomes 3.
TEST_F(GridModelTest, InsertRowAtAFixedRowInsertsBelowItAndLeavesTheFixedLayer) {
    grid.FixedAlignRow(1, taCenter);
    grid.AlignRow(1, taRightJustify);
    grid.SetRow(2);
    grid.InsertRow(0);
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.Cells(0, 1), "");
    EXPECT_EQ(grid.Cells(0, 2), "0,1");
    EXPECT_EQ(grid.Cells(0, 6), "0,5");
    EXPECT_EQ(grid.RowRecord(1), nullptr);
    EXPECT_EQ(grid.RowRecord(2)->Alignment, taRightJustify);
    EXPECT_EQ(grid.FixedRowRecord(1)->Alignment, taCenter);
    EXPECT_EQ(grid.Row(), 3);
}

// InsertCol(2) shifts column 2's text, record and hint to column 3, while the fixed column record
// stays at 2 and current column 3 becomes 4. MoveColumn(3, 5) then takes that column to 5 and
// shifts columns 4 and 5 left, so the current column 4 becomes 3.
TEST_F(GridModelTest, InsertingAndMovingColumnsCarryTheirRecords) {
    grid.AlignCol(2, taCenter);
    grid.FixedAlignCol(2, taRightJustify);
    grid.SetHintCell(2, 3, "hint");
    grid.SetCol(3);
    grid.InsertCol(2);
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.Cells(2, 1), "");
    EXPECT_EQ(grid.Cells(3, 1), "2,1");
    EXPECT_EQ(grid.ColRecord(2), nullptr);
    EXPECT_EQ(grid.ColRecord(3)->Alignment, taCenter);
    EXPECT_EQ(grid.FixedColRecord(2)->Alignment, taRightJustify) << "the fixed layer stays";
    EXPECT_EQ(grid.HintCell(3, 3), "hint");
    EXPECT_EQ(grid.Col(), 4);

    grid.MoveColumn(3, 5);
    EXPECT_EQ(grid.Cells(5, 1), "2,1");
    EXPECT_EQ(grid.Cells(3, 1), "3,1");
    EXPECT_EQ(grid.CellAlignment(5, 1), taCenter);
    EXPECT_EQ(grid.HintCell(5, 3), "hint");
    EXPECT_EQ(grid.Col(), 3) << "the current column follows the move";
}

// Row heights and column widths travel with their row or column through the
// structural operations, as the toolkit's own move carries them; the new row
// or column has the default size.
TEST_F(GridModelTest, StructuralOperationsCarryRowHeightsAndColumnWidths) {
    // Heights and widths are recorded as 0 where they equal the default, so the expectations do
    // not depend on the toolkit's default sizes.
    struct Case {
        const char* name;
        std::function<void(TRoseColoredGrid&)> act;
        std::vector<int> heights;         // of every row afterwards; 0 for the default height
        std::vector<int> widths;          // of every column afterwards; 0 for the default width
        std::vector<std::string> column0; // the texts of column 0
        std::vector<std::string> row0;    // the texts of row 0
    };
    const std::vector<std::string> row0 = {"0,0", "1,0", "2,0", "3,0", "4,0"};
    const std::vector<std::string> column0 = {"0,0", "0,1", "0,2", "0,3", "0,4", "0,5"};
    // Rows start at heights 30..35 and columns at widths 50..90. InsertRow(5) on six rows inserts
    // before the last row, so height 35 and text "0,5" end at index 6.
    const Case cases[] = {
        {"InsertRow",
         [](auto& g) { g.InsertRow(2); },
         {30, 31, 0, 32, 33, 34, 35},
         {50, 60, 70, 80, 90},
         {"0,0", "0,1", "", "0,2", "0,3", "0,4", "0,5"},
         row0},
        {"InsertRow below the last",
         [](auto& g) { g.InsertRow(5); },
         {30, 31, 32, 33, 34, 0, 35},
         {50, 60, 70, 80, 90},
         {"0,0", "0,1", "0,2", "0,3", "0,4", "", "0,5"},
         row0},
        {"DeleteRow",
         [](auto& g) { g.DeleteRow(2); },
         {30, 31, 33, 34, 35},
         {50, 60, 70, 80, 90},
         {"0,0", "0,1", "0,3", "0,4", "0,5"},
         row0},
        {"DeleteRow of the first record",
         [](auto& g) { g.DeleteRow(1); },
         {30, 32, 33, 34, 35},
         {50, 60, 70, 80, 90},
         {"0,0", "0,2", "0,3", "0,4", "0,5"},
         row0},
        {"InsertCol",
         [](auto& g) { g.InsertCol(2); },
         {30, 31, 32, 33, 34, 35},
         {50, 60, 0, 70, 80, 90},
         column0,
         {"0,0", "1,0", "", "2,0", "3,0", "4,0"}},
        {"InsertCol at a fixed column inserts after it",
         [](auto& g) { g.InsertCol(0); },
         {30, 31, 32, 33, 34, 35},
         {50, 0, 60, 70, 80, 90},
         column0,
         {"0,0", "", "1,0", "2,0", "3,0", "4,0"}},
    };
    for (const Case& c : cases) {
        TForm f;
        f.SetClientSize(500, 300);
        TRoseColoredGrid g(&f);
        g.SetColCount(5);
        g.SetRowCount(6);
        for (int r = 0; r < 6; ++r) {
            g.SetRowHeights(r, 30 + r);
            for (int col = 0; col < 5; ++col) {
                g.SetCells(col, r, std::to_string(col) + "," + std::to_string(r));
            }
        }
        for (int col = 0; col < 5; ++col) {
            g.SetColWidths(col, 50 + 10 * col);
        }
        // The action runs only after all texts and sizes are set, so each expected vector shows
        // where every original row or column went.
        c.act(g);
        std::vector<int> heights, widths;
        std::vector<std::string> texts0, textsRow0;
        for (int r = 0; r < g.RowCount(); ++r) {
            heights.push_back(g.RowHeights(r) == g.DefaultRowHeight() ? 0 : g.RowHeights(r));
            texts0.push_back(g.Cells(0, r));
        }
        for (int col = 0; col < g.ColCount(); ++col) {
            widths.push_back(g.ColWidths(col) == g.DefaultColWidth() ? 0 : g.ColWidths(col));
            textsRow0.push_back(g.Cells(col, 0));
        }
        EXPECT_EQ(heights, c.heights) << c.name;
        EXPECT_EQ(widths, c.widths) << c.name;
        EXPECT_EQ(texts0, c.column0) << c.name;
        EXPECT_EQ(textsRow0, c.row0) << c.name;
    }
}

// A font has no colour in Qt, so a change of only the colour of the grid's
// Font must itself ask for the repaint of the normal cells.
TEST_F(GridModelTest, ChangingOnlyTheColourOfTheGridsFontRepaintsTheNormalCells) {
    // The form must be shown and active for paint events to reach OnDrawCell at all.
    test::ShowActive(form);
    int normalCellsPainted = 0;
    // Only normal cells are counted, because the test is about the Font used by non-fixed cells.
    grid.OnDrawCell = [&](int col, int row, const TRect&, TGridDrawState) {
        if (!grid.IsFixedCell(col, row)) {
            ++normalCellsPainted;
        }
    };
    // Waits for the paints that follow, as the event loop would run them.
    auto paints = [] {
        test::Settle();
        QTest::qWait(20);
        test::Settle();
    };
    // The first wait absorbs the paints caused by showing the form, and the second proves the grid
    // is idle before any change is made.
    paints();
    normalCellsPainted = 0;
    paints();
    ASSERT_EQ(normalCellsPainted, 0) << "nothing repaints by itself";
    grid.Invalidate();
    paints();
    ASSERT_GT(normalCellsPainted, 0) << "a repaint request paints the normal cells";

    normalCellsPainted = 0;
    // A change of only the font's colour must itself repaint the normal cells.
    grid.Font().SetColor(clRed);
    paints();
    EXPECT_GT(normalCellsPainted, 0) << "the colour change repaints";

    normalCellsPainted = 0;
    grid.Font().SetColor(clRed);
    paints();
    EXPECT_EQ(normalCellsPainted, 0) << "setting the colour it has is no change";

    // What is painted is the new colour: the text of a normal cell is red.
    const QImage image = test::Grab(test::InputWidget(grid));
    // The pixels of cell (1,1) are scanned to check that its "1,1" text is drawn in the new
    // colour.
    const TRect r = grid.CellRect(1, 1);
    int red = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            const TColor p = test::PixelColor(image, x, y);
            // TColor keeps red in the low byte, then green, then blue, as RGB builds it. A pixel
            // counts as red with red above 150 and green and blue below 100.
            red += (p & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100;
        }
    }
    // A few matching pixels are required, so a single stray pixel does not pass for red text.
    EXPECT_GT(red, 3);
}

// The editor is opened on cell (1,3). Deleting row 1 above it moves it to row 2, still on the
// record with text "1,3". Deleting row 2, its own row, hides it for good.
TEST_F(GridModelTest, AStructuralChangeBelowTheEditorHidesAndShowsItAgain) {
    test::ShowActive(form);
    grid.SetOptions(grid.Options() | goEditing);
    grid.SetCol(1);
    grid.SetRow(3);
    grid.ShowEditor();
    ASSERT_TRUE(grid.EditorVisible());
    grid.DeleteRow(1);
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.EditorRow(), 2);
    EXPECT_EQ(grid.InplaceEditor()->Text(), "1,3") << "the editor stays on its record";
    grid.DeleteRow(2); // the editor's own row: hidden, not shown again
    EXPECT_FALSE(grid.EditorVisible());
}

// Exchanging a row with itself changes nothing. Exchanging rows 1 and 4 swaps their texts and row
// records, and the current row 4 follows to 1.
TEST_F(GridModelTest, ExchangeRowsAndColumnsCarryTheirRecords) {
    grid.ExchangeRows(1, 1);
    EXPECT_EQ(grid.Cells(0, 1), "0,1");
    grid.ColorRow(1, clRed);
    grid.SetRow(4);
    grid.ExchangeRows(1, 4);
    EXPECT_EQ(grid.Cells(2, 1), "2,4");
    EXPECT_EQ(grid.Cells(2, 4), "2,1");
    EXPECT_EQ(grid.CellColor(2, 4), clRed);
    EXPECT_EQ(grid.Row(), 1);

    grid.AlignCol(1, taCenter);
    // The column record of column 1 travels to column 3, leaving column 1 at the default
    // alignment.
    grid.ExchangeCols(1, 3);
    EXPECT_EQ(grid.Cells(1, 2), "3,2");
    EXPECT_EQ(grid.CellAlignment(3, 2), taCenter);
    EXPECT_EQ(grid.CellAlignment(1, 2), taLeftJustify);
}

// MoveRow(1, 3) takes row 1 to 3 and shifts rows 2 and 3 up. The row record moves with the row;
// the fixed record stays at index 1.
TEST_F(GridModelTest, MovingARowCarriesItsRecordsButNotTheFixedLayer) {
    grid.ColorRow(1, clRed);
    grid.FixedAlignRow(1, taCenter);
    grid.MoveRow(1, 3);
    EXPECT_EQ(grid.Cells(0, 3), "0,1");
    EXPECT_EQ(grid.Cells(0, 1), "0,2");
    EXPECT_EQ(grid.CellColor(2, 3), clRed);
    EXPECT_EQ(grid.FixedRowRecord(1)->Alignment, taCenter);
}

// The record accessors throw EListError for negative indices without creating records as a side
// effect, as the nullptr checks on row 0 and cell (1,0) show; the lookups instead return the
// default.
TEST_F(GridModelTest, NegativeIndexRaisesTheListErrorAndChangesNothing) {
    EXPECT_THROW(grid.PropRow(-1), EListError);
    EXPECT_THROW(grid.PropCell(1, -2), EListError);
    EXPECT_THROW(grid.AlignCol(-1, taCenter), EListError);
    EXPECT_EQ(grid.RowRecord(0), nullptr);
    EXPECT_EQ(grid.CellRecord(1, 0), nullptr);
    EXPECT_EQ(grid.CellAlignment(-1, -1), taLeftJustify); // lookups treat it as no record
}

// Decorated mode switches a default selection colour to RGB(160, 0, 255), but a colour set
// beforehand, here clRed, is kept; turning the mode off clears the flag.
TEST_F(GridModelTest, DecoratedSwitchesTheThreeAndThePurpleSelection) {
    grid.SetDecorated(true);
    EXPECT_TRUE(grid.Decorated());
    EXPECT_EQ(grid.SelectedCellColor(), RGB(160, 0, 255));
    TForm f;
    TRoseColoredGrid red(&f);
    red.SetSelectedCellColor(clRed);
    red.SetDecorated(true);
    EXPECT_EQ(red.SelectedCellColor(), clRed);
    red.SetDecorated(false);
    EXPECT_FALSE(red.Decorated());
}

} // namespace
