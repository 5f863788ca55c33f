/*
 * Tests the grid stack from the bottom up: first the CellStore's texts through resizes, moves,
 * erasures, whole-row reads and reserved bulk loading, then TStringGrid's sizing, navigation,
 * selection, geometry, painting and in-place editing, then the canvas, an extended in-place editor
 * and the popup list. The GridTest fixture builds a fresh form with a client-aligned grid for each
 * test. Its Fill gives every cell a text naming its own position. Input reaches the widgets
 * through helpers such as PressKey, TypeText, Click, DoubleClick and Grab. Subclasses override the
 * toolkit's virtual hooks to record or change what they are handed, and the tests compare those
 * records with the sequence they expect.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QPainter>
#include <QTest>
#include <set>

#include "UiDriver.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/CellStore.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/PopupList.h"
#include "toolkit/StringGrid.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// Set and Get take the column first, then the row, and Resize takes the column count, then the row
// count: after Resize(3, 4), Get(5, 1) names column 5 of three, so it reads empty, as does the
// negative row below.
TEST(CellStore, KeepsTextsThroughResizesMovesAndErasures) {
    CellStore store;
    store.Resize(3, 4);
    store.Set(0, 1, "a");
    store.Set(2, 1, u8"債券"_b5);
    store.Set(1, 2, "b");
    EXPECT_EQ(store.Get(2, 1), u8"債券"_b5);
    EXPECT_EQ(store.Get(1, 1), "");
    EXPECT_EQ(store.Get(5, 1), ""); // outside the store
    EXPECT_EQ(store.Get(0, -1), "");

    // MoveRow(1, 3) takes row 1 out and puts it back at index 3, so the "b" of old row 2 now reads
    // at (1, 1) and the "a" of old row 1 at (0, 3).
    store.MoveRow(1, 3); // rows 2 and 3 move up
    EXPECT_EQ(store.Get(1, 1), "b");
    EXPECT_EQ(store.Get(0, 3), "a");
    // Erasing row 1 removes the "b" and shifts the rows below it up by one, so the "a" from row 3
    // reads at row 2 and the count falls from 4 to 3.
    store.EraseRow(1);
    EXPECT_EQ(store.RowCount(), 3);
    EXPECT_EQ(store.Get(0, 2), "a");
    // Moving column 0 to index 2 shifts columns 1 and 2 left: the Chinese text from column 2 lands
    // in column 1 and the "a" from column 0 in column 2, both still on row 2.
    store.MoveCol(0, 2);
    EXPECT_EQ(store.Get(1, 2), u8"債券"_b5);
    EXPECT_EQ(store.Get(2, 2), "a");

    store.Resize(2, 3); // shrinking drops column 2; growing back gives it empty
    store.Resize(3, 3);
    EXPECT_EQ(store.Get(2, 2), "");
    EXPECT_EQ(store.Get(1, 2), u8"債券"_b5);

    // 70000 exceeds 65535, the largest 16-bit value; reading "tail" back from the next cell shows
    // that the cell after the long text still reads right.
    const std::string longText(70000, 'x'); // past 16-bit offsets
    store.Set(0, 0, longText);
    store.Set(1, 0, "tail");
    EXPECT_EQ(store.Get(0, 0), longText);
    EXPECT_EQ(store.Get(1, 0), "tail");
}

// SetRow takes one view per column in order; GetRow writes as many views as both the output and
// the column count allow and returns that number, here 4 into six slots and 2 into two. Rows
// outside the store, -1 and 3, still fill the four slots with what Get returns for them.
TEST(CellStore, ARowReadAtOnceIsItsCellsOneByOne) {
    CellStore store;
    store.Resize(4, 3);
    const std::string line = "abcdefgh";
    const std::string_view text(line);
    // Views that lie back to back in one text, and views that do not.
    const std::string_view adjacent[] = {text.substr(0, 1), text.substr(1, 3), {}, text.substr(4, 4)};
    // The scattered views run out of text order and cover only three of the four columns, so
    // column 3 of row 1 reads whatever the store gives a cell that was never set.
    const std::string_view scattered[] = {text.substr(5, 2), {}, text.substr(0, 2)};
    store.SetRow(0, adjacent);
    store.SetRow(1, scattered);
    std::string_view row[6];
    for (int r = -1; r <= 3; ++r) {
        // Refilling the marker on each pass lets the check on slot 4 show that GetRow writes
        // nothing past the column count.
        std::fill(std::begin(row), std::end(row), "untouched");
        ASSERT_EQ(store.GetRow(r, row), 4u);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(row[c], store.Get(c, r)) << c << "," << r;
        }
        EXPECT_EQ(row[4], "untouched") << "past the columns out is left alone";
    }
    // The empty view in slot 2 of the adjacent row leaves column 2 empty, while column 3 still
    // reads "efgh"; the scattered row's third view, text.substr(0, 2), becomes column 2's "ab".
    EXPECT_EQ(store.Get(1, 0), "bcd");
    EXPECT_EQ(store.Get(3, 0), "efgh");
    EXPECT_EQ(store.Get(2, 1), "ab");
    std::string_view two[2];
    EXPECT_EQ(store.GetRow(0, two), 2u);
    EXPECT_EQ(two[1], "bcd");
}

// A reservation may be short, long or given up early; the texts are the same.
TEST(CellStore, AReservedStoreHoldsWhatItIsGivenWhateverTheEstimate) {
    // Each row's texts derive from its index, "row r" and r % 50 copies of x, so the checks
    // rebuild the expected texts rather than keeping 60000 rows of them; the second cell ranges
    // from empty to 49 bytes.
    auto cells = [](int r) {
        return std::array<std::string, 2>{"row " + std::to_string(r),
                                          std::string(static_cast<std::size_t>(r % 50), 'x')};
    };
    // Both estimates are far from the real total: each row holds at most 9 bytes of label and on
    // average 24.5 bytes of x, roughly 2 MB over 60000 rows, against 4096 bytes on one side and 64
    // MiB on the other.
    for (const std::size_t estimate : {std::size_t{4096}, std::size_t{64} << 20}) {
        CellStore store;
        const int rows = 60000;
        store.Resize(2, rows);
        // The store is sized before Reserve, and every row is written through SetRow between
        // Reserve and EndReserve.
        store.Reserve(static_cast<std::size_t>(rows), estimate);
        for (int r = 0; r < rows; ++r) {
            const auto texts = cells(r);
            const std::string_view views[] = {texts[0], texts[1]};
            store.SetRow(r, views);
        }
        store.EndReserve();
        // Stepping by 997 samples 61 rows spread over the whole range, from 0 to 59820.
        for (int r = 0; r < rows; r += 997) {
            EXPECT_EQ(store.Get(0, r), cells(r)[0]);
            EXPECT_EQ(store.Get(1, r), cells(r)[1]);
        }
    }
    // Filled again after clearing, a store takes the blocks it gave back
    // rather than fresh memory.
    std::size_t mapped = 0;
    CellStore again;
    const std::string text(100, 'y');
    const std::string_view views[] = {text};
    // Each round writes 40000 rows of 100 bytes, 4,000,000 bytes of text against an estimate of
    // 40000 × 120 = 4,800,000, then clears every row.
    again.Resize(1, 40000);
    for (int round = 0; round < 3; ++round) {
        again.Reserve(40000, 40000 * 120);
        for (int r = 0; r < 40000; ++r) {
            again.SetRow(r, views);
        }
        again.EndReserve();
        if (round == 0) {
            // The mapped size after the first fill is the baseline; the last round, checked after
            // its clearing, must end at exactly this figure, so refilling maps no more and
            // clearing gives none of it back.
            mapped = again.MappedBytes();
        }
        for (int r = 0; r < 40000; ++r) {
            again.ClearRow(r);
        }
    }
    EXPECT_EQ(again.MappedBytes(), mapped);
    // Its only check is that destroying a store still reserved, with a 256 MiB estimate and no row
    // ever set, ends the test normally.
    CellStore abandoned; // destroyed while still reserved, before any use
    abandoned.Reserve(1000, std::size_t{256} << 20);
}

// Each test gets a 420 by 260 form whose grid fills the client area, paints its own cells and is
// shown active so keys and focus reach it. The grid member is declared after the form, so it is
// destroyed before the form.
class GridTest : public testing::Test {
protected:
    void SetUp() override {
        form.SetClientSize(420, 260);
        grid = std::make_unique<TStringGrid>(&form);
        grid->SetAlign(alClient);
        grid->DefaultDrawing = true;
        ShowActive(form);
    }
    // Gives every cell its own text, column then row, so cell (2, 5) reads "2:5" and a misplaced
    // or lost cell shows up in any comparison.
    void Fill(int cols, int rows) {
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
            }
        }
    }
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        PressKey(grid->Widget(), qtKey, modifiers);
    }

    TForm form;
    std::unique_ptr<TStringGrid> grid;
};

// Cell (1, 2) survives both cuts, since only rows from 3 and columns from 2 were dropped; column 3
// and row 4 come back empty, and the regrown column takes the default width.
TEST_F(GridTest, GrowingAddsEmptyRowsAndColumnsShrinkingDropsThem) {
    Fill(4, 6);
    grid->SetRowCount(3);
    grid->SetColCount(2);
    grid->SetRowCount(6);
    grid->SetColCount(4);
    EXPECT_EQ(grid->Cells(1, 2), "1:2");
    EXPECT_EQ(grid->Cells(3, 2), "");
    EXPECT_EQ(grid->Cells(1, 4), "");
    EXPECT_EQ(grid->ColWidths(3), grid->DefaultColWidth());
}

// The steps run in order, each from where the last left off, starting on (1, 1): Home, Ctrl+Home
// and Left never go below column 1 or row 1, because column 0 and row 0 are fixed.
TEST_F(GridTest, KeyboardNavigationLandsOnTheExpectedCells) {
    Fill(6, 40);
    grid->SetFocus();
    struct Step {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int col, row;
    };
    // Read before any step, since PageDown moves by the visible row count: from row 1 it lands on
    // row 1 + page.
    const int page = grid->VisibleRowCount();
    const Step steps[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, 1, 2},
        {"right", Qt::Key_Right, Qt::NoModifier, 2, 2},
        {"up", Qt::Key_Up, Qt::NoModifier, 2, 1},
        {"up at the first row stays", Qt::Key_Up, Qt::NoModifier, 2, 1},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, 2, 1 + page},
        {"end", Qt::Key_End, Qt::NoModifier, 5, 1 + page},
        {"home", Qt::Key_Home, Qt::NoModifier, 1, 1 + page},
        {"ctrl end", Qt::Key_End, Qt::ControlModifier, 5, 39},
        {"down at the last row stays", Qt::Key_Down, Qt::NoModifier, 5, 39},
        {"ctrl home", Qt::Key_Home, Qt::ControlModifier, 1, 1},
        {"left at the first column stays", Qt::Key_Left, Qt::NoModifier, 1, 1},
        {"tab without the tabs option does nothing", Qt::Key_Tab, Qt::NoModifier, 1, 1},
    };
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        EXPECT_EQ(grid->Col(), s.col) << s.name;
        EXPECT_EQ(grid->Row(), s.row) << s.name;
        // CellRect gives an empty rect for a cell off screen, so a positive width shows that the
        // grid scrolled to the current cell, as after Ctrl+End to row 39.
        const TRect r = grid->CellRect(grid->Col(), grid->Row());
        EXPECT_GT(r.Width(), 0) << s.name << ": the current cell is scrolled into view";
    }
    // With goTabs set, Tab from the last column, (5, 1), wraps to column 1 of the next row.
    grid->SetOptions(grid->Options() | goTabs);
    grid->SetCol(5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
}

// From (1, 1), Shift+Down and Shift+Right grow the selection to the rect from (1, 1) to (2, 2),
// given as left, top, right, bottom; a plain Down then moves to (2, 3) and the selection shrinks
// to that one cell.
TEST_F(GridTest, ShiftExtendsTheSelectionWithRangeSelect) {
    Fill(6, 10);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
}

TEST_F(GridTest, RefusedSelectCellKeepsTheCurrentCell) {
    Fill(5, 10);
    // Refuses every cell on row 3 and allows every other, including the SetRow(2) that follows.
    grid->OnSelectCell = [](int, int row, bool& canSelect) { canSelect = row != 3; };
    grid->SetRow(2);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    const TRect target = grid->CellRect(2, 3);
    // The click on (2, 3) is refused just as the key was: neither its row nor its column is taken,
    // so the current cell stays at (1, 2).
    Click(InputWidget(*grid), target.Left + 3, target.Top + 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
}

// The rects asserted here follow from 64 by 24 pixel cells with a one-pixel line after each: the
// fixed cell (0, 0) spans 0 to 64 and 0 to 24, so after scrolling to column 20 and row 150 that
// cell starts at 65 and 25, right beside the fixed ones.
TEST_F(GridTest, FixedRowsAndColumnsStayInViewWhenScrolling) {
    Fill(30, 200);
    grid->SetTopRow(150);
    grid->SetLeftCol(20);
    EXPECT_EQ(grid->TopRow(), 150);
    EXPECT_EQ(grid->CellRect(0, 0), (TRect{0, 0, 64, 24}));
    // Column 3 is neither fixed nor on screen once column 20 is the leftmost, so even on the fixed
    // row its rect is empty.
    EXPECT_EQ(grid->CellRect(3, 0), (TRect{}));
    EXPECT_EQ(grid->CellRect(0, 150), (TRect{0, 25, 64, 49})); // fixed column, scrolled row
    EXPECT_EQ(grid->CellRect(20, 0), (TRect{65, 0, 129, 24})); // fixed row, scrolled column
    EXPECT_EQ(grid->CellRect(20, 150), (TRect{65, 25, 129, 49}));
    EXPECT_EQ(grid->CellRect(5, 150), (TRect{})); // scrolled out of view
    // The point (70, 30) lies within 65 to 129 across and 25 to 49 down, so it maps to column 20,
    // row 150.
    const TGridCoord cell = grid->MouseToCell(70, 30);
    EXPECT_EQ(cell, (TGridCoord{20, 150}));
}

// Thirty fixed columns of 1,141,900,865 pixels would sum to about 3.4e10, far past INT_MAX,
// 2,147,483,647; each size is instead cut to kMaxCellSize, and negative sizes further down are cut
// to 0.
TEST_F(GridTest, SizesOutsideTheirRangeAreCutSoThatTheGeometryNeverOverflows) {
    // A window's stream can carry any number for a size; a width of a
    // thousand million pixels once overflowed the scroll range's sum.
    Fill(40, 40);
    grid->SetFixedCols(30);
    grid->SetFixedRows(30);
    const int huge = 1'141'900'865;
    grid->SetDefaultColWidth(huge);
    grid->SetDefaultRowHeight(huge);
    grid->SetGridLineWidth(huge);
    EXPECT_EQ(grid->ColWidths(39), TStringGrid::kMaxCellSize);
    EXPECT_EQ(grid->RowHeights(39), TStringGrid::kMaxCellSize);
    EXPECT_EQ(grid->GridLineWidth(), TStringGrid::kMaxCellSize);
    grid->SetLeftCol(39);
    grid->SetTopRow(39);
    // Even after scrolling to it, cell (39, 39) has no rect, while (0, 0) spans exactly one cut
    // width and height from the origin.
    EXPECT_EQ(grid->CellRect(39, 39), (TRect{}));
    EXPECT_EQ(grid->CellRect(0, 0), (TRect{0, 0, TStringGrid::kMaxCellSize, TStringGrid::kMaxCellSize}));
    EXPECT_EQ(grid->MouseToCell(5, 5), (TGridCoord{0, 0}));
    (void)Grab(grid->Widget());

    // A negative column width, default row height and line width each read back as 0, and row 3
    // follows the new default height.
    grid->SetColWidths(3, -7);
    grid->SetDefaultRowHeight(-1);
    grid->SetGridLineWidth(-2);
    EXPECT_EQ(grid->ColWidths(3), 0);
    EXPECT_EQ(grid->RowHeights(3), 0);
    EXPECT_EQ(grid->GridLineWidth(), 0);
}

// Only cells on screen may be drawn: the fixed row 0 plus about one screen of rows from 50000,
// bounded here by 12, and columns below 8, since 65-pixel columns across a 420-pixel grid give
// between six and seven of them.
TEST_F(GridTest, DrawCellIsCalledOnlyForVisibleCells) {
    Fill(22, 100000);
    grid->SetTopRow(50000);
    std::set<std::pair<int, int>> drawn;
    grid->OnDrawCell = [&](int col, int row, const TRect&, TGridDrawState) { drawn.insert({col, row}); };
    (void)Grab(InputWidget(*grid));
    ASSERT_FALSE(drawn.empty());
    for (const auto& [col, row] : drawn) {
        EXPECT_TRUE(row == 0 || (row >= 50000 && row < 50000 + 12)) << row;
        EXPECT_LT(col, 8);
        EXPECT_GT(grid->CellRect(col, row).Width(), 0);
    }
    // Both the fixed corner and the first scrollable cell of the top row must really be drawn, so
    // a paint that skips either part cannot pass.
    EXPECT_TRUE(drawn.count({0, 0}));
    EXPECT_TRUE(drawn.count({1, 50000}));
}

// With DefaultDrawing off the handler paints every cell itself: pink for (1, 2), white elsewhere,
// and the cell's text in black from 2 pixels inside the corner.
TEST_F(GridTest, PaintedCellShowsItsBackgroundAndTextInsideItsRect) {
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetColWidths(1, 120);
    grid->SetCells(1, 2, "WWWW");
    grid->SetRow(1);
    grid->DefaultDrawing = false;
    const TColor pink = RGB(250, 200, 210);
    grid->OnDrawCell = [&](int col, int row, const TRect& rect, TGridDrawState) {
        TCanvas& canvas = *grid->Canvas();
        canvas.Brush().SetColor(col == 1 && row == 2 ? pink : clWhite);
        canvas.FillRect(rect);
        canvas.Font().SetColor(clBlack);
        canvas.TextOut(rect.Left + 2, rect.Top + 2, grid->Cells(col, row));
    };
    const QImage image = Grab(InputWidget(*grid));
    const TRect r = grid->CellRect(1, 2);
    int ink = 0, background = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            const TColor c = PixelColor(image, x, y);
            if (c == pink) {
                ++background;
            } else if ((c & 0xFF) < 120 && ((c >> 8) & 0xFF) < 120) {
                ++ink;
            }
        }
    }
    // Text covers only part of the cell, so more than half of its pixels must still be the pink
    // background.
    EXPECT_GT(background, r.Width() * r.Height() / 2);
    EXPECT_GT(ink, 10) << "the text's pixels are inside the cell";
    // Three pixels left of the cell lie in column 0, which the handler fills white, so pink there
    // would mean the fill went past the cell's rect.
    EXPECT_EQ(PixelColor(image, r.Left - 3, r.Top + 5), clWhite) << "the colour stays inside the cell";
}

// F2 opens the editor on the current cell (1, 1) with its text; the typed character replaces all
// of "1:1", Down writes it back and moves to row 2 with the editor still open, and Escape there
// drops the typed "x" and closes it, leaving "1:2".
TEST_F(GridTest, InplaceEditorTakesTheCellTextAndStoresItBack) {
    Fill(4, 5);
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorVisible());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "1:1");
    TypeText(grid->InplaceEditor()->Widget(), "債");
    PressKey(grid->InplaceEditor()->Widget(), Qt::Key_Down); // navigation goes back to the grid
    EXPECT_EQ(grid->Cells(1, 1), u8"債"_b5);
    EXPECT_EQ(grid->Row(), 2);
    ASSERT_TRUE(grid->EditorVisible()); // editing goes on in the new cell
    TypeText(grid->InplaceEditor()->Widget(), "x");
    PressKey(grid->InplaceEditor()->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorVisible());
    EXPECT_EQ(grid->Cells(1, 2), "1:2");
}

TEST_F(GridTest, DoubleClickAndColumnSizingWithTheMouse) {
    Fill(4, 5);
    int doubleClicks = 0;
    grid->OnDblClick = [&] { ++doubleClicks; };
    const TRect cell = grid->CellRect(2, 3);
    // The double-click fires OnDblClick once, and its press also makes (2, 3) the current cell.
    DoubleClick(InputWidget(*grid), cell.Left + 5, cell.Top + 5);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);

    grid->SetOptions(grid->Options() | goColSizing);
    QWidget* view = InputWidget(*grid);
    // The press starts one pixel past column 1's right edge; dragging 30 pixels to the right
    // widens column 1 from 64 to 94.
    const int border = grid->CellRect(1, 0).Right + 1;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(border, 10));
    QTest::mouseMove(view, QPoint(border + 30, 10));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(border + 30, 10));
    EXPECT_EQ(grid->ColWidths(1), 94);
}

// A grid that records its hooks.
class HookedGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // One entry per hook in call order: mouse entries give the button's value and mark a
    // double-click, the other hooks a fixed word.
    std::vector<std::string> calls;

protected:
    // Records, then passes the press on so the grid still selects and sizes as usual.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        calls.push_back("down " + std::to_string(button) + ((shift & ssDouble) ? " double" : ""));
        TStringGrid::MouseDown(button, shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        calls.push_back("up " + std::to_string(button));
        TStringGrid::MouseUp(button, shift, x, y);
    }
    // These four only record; the base versions are never called.
    void TopLeftChanged() override { calls.push_back("top-left"); }
    void ColWidthsChanged() override { calls.push_back("widths"); }
    void RowHeightsChanged() override { calls.push_back("heights"); }
    void ScrollBarsChanged(TScrollStyle which, bool&, bool&) override {
        calls.push_back("bars " + std::to_string(which));
    }
};

// A grid that records the steps the toolkit hands it.
class KeyStepGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // The key and character handlers pass the event on after recording; the clipboard and focus
    // hooks below only record.
    std::vector<std::string> steps;
    void KeyDown(int& key, TShiftState shift) override {
        steps.push_back("key " + std::to_string(key));
        TStringGrid::KeyDown(key, shift);
    }
    void KeyPress(std::string& ch) override {
        steps.push_back("char " + ch);
        TStringGrid::KeyPress(ch);
    }

protected:
    // Any request other than cut or copy is recorded as paste.
    void ClipboardRequest(TClipboardRequest request) override {
        steps.push_back(request == crCut ? "cut" : request == crCopy ? "copy" : "paste");
    }
    void DoEnter() override { steps.push_back("enter"); }
    void DoExit() override { steps.push_back("exit"); }
};

TEST(StringGridHooks, KeysCharactersClipboardRequestsAndFocusCrossings) {
    TForm form;
    form.SetClientSize(420, 260);
    TEdit other(&form);
    KeyStepGrid grid(&form);
    grid.SetBounds(0, 40, 400, 200);
    grid.SetOptions(grid.Options() | goEditing);
    grid.SetCells(1, 1, "old");
    ShowActive(form);
    other.SetFocus();
    Settle();
    // Focus sat on the other edit and the steps are cleared here, so the "enter" expected below
    // comes from the grid's own SetFocus.
    grid.steps.clear();

    grid.SetFocus();
    Settle();
    // Ctrl+C arrives as key 67, the code of C, and becomes a copy request with no character step.
    PressKey(grid.Widget(), Qt::Key_C, Qt::ControlModifier);
    TypeText(grid.Widget(), "債"); // opens the editor, typed through its own key handling
    ASSERT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), u8"債"_b5);
    // What is typed into the open editor reaches none of the grid's recorded hooks; only its
    // Return, key 13, is handed back to the grid.
    TypeText(grid.InplaceEditor()->Widget(), "a");
    EXPECT_EQ(grid.InplaceEditor()->Text(), u8"債a"_b5);
    PressKey(grid.InplaceEditor()->Widget(), Qt::Key_Return); // the editor hides; the focus stays inside
    // The "exit" step comes only now, when focus goes to the other edit after Return has hidden
    // the editor.
    other.SetFocus();
    Settle();
    // Built step by step: Clang 14 cannot compile a list mixing plain and converted literals.
    std::vector<std::string> expected = {"enter", "key 67", "copy"};
    expected.push_back("char " + u8"債"_b5);
    expected.push_back("key 13");
    expected.push_back("exit");
    EXPECT_EQ(grid.steps, expected);
    // Return stored the editor's text in cell (1, 1), in place of "old".
    EXPECT_EQ(grid.Cells(1, 1), u8"債a"_b5);

    // Columns are tab stops unless cleared, and clearing one leaves its neighbour set.
    EXPECT_TRUE(grid.TabStops(3));
    grid.SetTabStops(3, false);
    EXPECT_FALSE(grid.TabStops(3));
    EXPECT_TRUE(grid.TabStops(2));
}

// Each action adds its hooks in order: the right click a press and release of button 1, the
// double-click two presses of button 0 with only the first release recorded and the second press
// marked double, each size change one entry, the new row count one scroll-bar entry and SetTopRow
// one top-left entry.
TEST(StringGridHooks, MouseSizesScrollingAndScrollBars) {
    TForm form;
    form.SetClientSize(300, 200);
    HookedGrid grid(&form);
    grid.SetAlign(alClient);
    ShowActive(form);
    Settle();
    grid.calls.clear(); // what laying out the window brought
    const TRect cell = grid.CellRect(2, 2);
    QWidget* view = InputWidget(grid);
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(cell.Left + 3, cell.Top + 3));
    DoubleClick(view, cell.Left + 3, cell.Top + 3);
    grid.SetColWidths(1, 90);
    grid.SetColCount(6); // a count is no width change
    grid.SetRowHeights(1, 30);
    grid.SetRowCount(100); // the vertical bar is needed now
    grid.SetTopRow(5);
    const std::vector<std::string> expected = {
        "down 1", "up 1", "down 0", "up 0", "down 0 double", "widths", "heights", "bars 2", "top-left",
    };
    EXPECT_EQ(grid.calls, expected);
    EXPECT_TRUE(grid.VertScrollBarVisible());
    EXPECT_EQ(grid.Row(), 2) << "the right button selects nothing";
}

// Draws into a 40 by 20 white image in four 10-pixel squares: a clear brush, a horizontal hatch, a
// raised edge on all four sides and a sunken edge on the left and bottom only.
TEST(Canvas, BrushStylesEdgesAndTextMeasure) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in a block so that it is destroyed, ending the painting, before any
        // pixel is read.
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Brush().SetColor(clRed);
        canvas.Brush().SetStyle(bsClear);
        canvas.FillRect({0, 0, 10, 10});
        canvas.Brush().SetStyle(bsHorizontal);
        canvas.FillRect({10, 0, 20, 10});
        canvas.DrawEdge({20, 0, 30, 10}, esRaisedInner, bfRect);
        canvas.DrawEdge({30, 0, 40, 10}, esSunkenInner, bfLeft | bfBottom);
    }
    EXPECT_EQ(PixelColor(image, 5, 5), clWhite) << "bsClear fills nothing";
    int red = 0;
    for (int y = 0; y < 10; ++y) {
        red += PixelColor(image, 15, y) == clRed;
    }
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 10) << "a hatch leaves gaps";
    // The raised inner edge is light on its left column, x = 20, and shadowed on its right, x =
    // 29; the sunken one is dark on its left, x = 30, and light on its bottom row, y = 9.
    EXPECT_EQ(PixelColor(image, 20, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelColor(image, 29, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelColor(image, 30, 5), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelColor(image, 35, 9), ColorToRGB(cl3DLight));
    EXPECT_EQ(PixelColor(image, 35, 0), clWhite) << "only the sides asked for";

    TFont font;
    const TPoint one = MeasureText(font, "abc");
    EXPECT_GT(one.X, 0);
    // Width is that of the widest line, and height is one line's height times the line count;
    // "\r\n" counts as one break and a lone "\n" or "\r" as one each, so "abc\nabc\rabc" is three
    // lines.
    EXPECT_EQ(MeasureText(font, "abc\r\nabc").X, one.X);
    EXPECT_EQ(MeasureText(font, "abc\nabc\rabc").Y, 3 * one.Y);
    EXPECT_EQ(MeasureText(font, ""), (TPoint{0, 0}));
}

} // namespace

// ---- extending the in-place editor --------------------------------------------------

// An editor whose filters change and drop keys, with a red button area that
// records its mouse input.
class FilterEdit : public TInplaceEdit {
public:
    using TInplaceEdit::TInplaceEdit;
    // Presses and releases seen in the button area, with positions in the editor's own
    // coordinates.
    std::vector<std::string> mouse;

protected:
    // The base handler is not called; the key is only changed in place: Q to 0, which also drops
    // its character, and Insert to Home, while others pass unchanged.
    void KeyDown(int& key, TShiftState) override {
        if (key == 'Q') {
            key = 0; // consumed, and its character with it
        } else if (key == VK_INSERT) {
            key = VK_HOME;
        }
    }
    // Clearing the character drops it, and replacing it types the new one instead.
    void KeyPress(std::string& ch) override {
        if (ch == "x") {
            ch.clear();
        } else if (ch == "a") {
            ch = "b";
        }
    }
    void PaintButton(TCanvas& canvas, const TRect& rect) override {
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(rect);
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override {
        mouse.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override {
        mouse.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
};

class FilterEditGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;

protected:
    // Every editor this grid opens is a FilterEdit, which the test's static_cast relies on.
    std::unique_ptr<TInplaceEdit> CreateEditor() override { return std::make_unique<FilterEdit>(*this); }
};

TEST(InplaceEditExtension, KeyFiltersByteSelectionButtonAreaAndMultilineMode) {
    TForm form;
    form.SetClientSize(420, 260);
    FilterEditGrid grid(&form);
    grid.SetBounds(0, 0, 400, 200);
    grid.SetColWidths(1, 120);
    grid.SetOptions(grid.Options() | goEditing);
    ShowActive(form);
    grid.SetFocus();
    Settle();
    PressKey(grid.Widget(), Qt::Key_F2);
    ASSERT_TRUE(grid.EditorVisible());
    auto& editor = static_cast<FilterEdit&>(*grid.InplaceEditor());
    QWidget* w = editor.Widget();

    // "a" becomes "b", "x" is dropped, "c" passes and Q is consumed in KeyDown, leaving "bc".
    TypeText(w, "axcQ");
    EXPECT_EQ(editor.Text(), "bc");
    PressKey(w, Qt::Key_Insert); // Home put in its place
    EXPECT_EQ(editor.SelStart(), 0);

    editor.SetText(u8"債a"_b5);
    editor.SetSelection(2, 1); // bytes: the "a" after the two-byte character
    EXPECT_EQ(editor.SelStart(), 2);
    EXPECT_EQ(editor.SelLength(), 1);
    // The typed "c" replaces the selected "a" and leaves the two bytes of the Chinese character
    // before it untouched.
    TypeText(w, "c");
    EXPECT_EQ(editor.Text(), u8"債c"_b5);

    editor.SetButtonWidth(16);
    // The button takes the rightmost 16 pixels over the editor's whole height.
    EXPECT_EQ(editor.ButtonRect(), (TRect{editor.Width() - 16, 0, editor.Width(), editor.Height()}));
    editor.SetText(std::string(60, 'W')); // long text stays left of the button
    // With the caret at the end of sixty wide letters the text reaches toward the right edge, yet
    // the button's middle pixel, Width() - 8, and the top-right corner must still be red.
    editor.SetSelection(60, 0);
    Settle();
    const QImage image = Grab(w);
    EXPECT_EQ(PixelColor(image, editor.Width() - 8, editor.Height() / 2), clRed);
    EXPECT_EQ(PixelColor(image, editor.Width() - 1, 1), clRed);
    EXPECT_EQ(editor.ButtonWidget()->cursor().shape(), Qt::ArrowCursor);
    // Clicked at (3, 4) inside the button widget, the hooks see x as the button's left edge,
    // Width() - 16, plus 3, so positions are given in the editor's coordinates.
    Click(editor.ButtonWidget(), 3, 4);
    const std::string x = std::to_string(editor.Width() - 16 + 3);
    EXPECT_EQ(editor.mouse, (std::vector<std::string>{"down " + x + ",4", "up " + x + ",4"}));
    PressKey(w, Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorVisible());

    // Multiline takes effect at the next opening, which gets a different widget; in it Return adds
    // a line break, Up moves within the text, and Escape leaves the editor open on row 2.
    editor.SetMultiline(true);
    grid.SetCells(1, 2, "p");
    grid.FocusCell(1, 2, true);
    PressKey(grid.Widget(), Qt::Key_F2);
    ASSERT_TRUE(grid.EditorVisible());
    QWidget* memo = editor.Widget();
    EXPECT_NE(memo, w);
    PressKey(memo, Qt::Key_End);
    PressKey(memo, Qt::Key_Return);
    TypeText(memo, "r");
    PressKey(memo, Qt::Key_Up);
    PressKey(memo, Qt::Key_Escape);
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.Row(), 2);
    // The line break is kept as "\r\n", and after Up the caret sits after "p" on the first line,
    // at byte offset 1.
    EXPECT_EQ(editor.Text(), "p\r\nr");
    EXPECT_EQ(editor.SelStart(), 1) << "Up went to the first line";
    // HideEditor writes the two-line text back into the cell.
    grid.HideEditor();
    EXPECT_EQ(grid.Cells(1, 2), "p\r\nr");
}

// A list that drops the character "z" and records the releases over it.
class RecordingList : public TPopupList {
public:
    // Each character handed to the list and each release over it, in order.
    std::vector<std::string> seen;

protected:
    // Records every character, then clears "z" so the list ignores it; others go on unchanged.
    void KeyPress(std::string& ch) override {
        seen.push_back("char " + ch);
        if (ch == "z") {
            ch.clear();
        }
    }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override {
        seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
};

// The list is a parentless, stay-on-top window placed at the given screen point with exactly the
// size set, and showing it leaves the focus on the edit.
TEST(PopupList, ShowsAtAScreenPointWithoutTakingTheFocusAndTakesHandedKeys) {
    TForm form;
    form.SetClientSize(200, 100);
    TEdit edit(&form);
    ShowActive(form);
    edit.SetFocus();
    Settle();
    RecordingList list;
    list.SetItems({"one", "two", "three", "four"});
    list.SetItemHeight(11);
    // The list may raise the item height above the 11 asked for, so the size below is built from
    // what it reports, leaving room for two items.
    EXPECT_GE(list.ItemHeight(), 11);
    list.SetSize(80, 2 * list.ItemHeight() + 4);
    list.ShowAt({30, 40});
    Settle();
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(list.ScreenRect(), (TRect{30, 40, 110, 40 + 2 * list.ItemHeight() + 4}));
    EXPECT_TRUE(edit.Focused());
    EXPECT_TRUE(list.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(list.Widget()->parentWidget(), nullptr);
    EXPECT_EQ(list.VisibleItems(), 2);

    EXPECT_EQ(list.ItemIndex(), -1);
    // Keys step from no item, -1: Down takes the first, PageDown moves by the two visible items to
    // index 2, and End goes to the last, index 3.
    list.SendKey(VK_DOWN, 0);
    EXPECT_EQ(list.ItemIndex(), 0);
    list.SendKey(VK_NEXT, 0);
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SendKey(VK_END, 0);
    EXPECT_EQ(list.ItemIndex(), 3);
    // From "four" at index 3 the search for "t" wraps to the top and finds "two", index 1, before
    // "three".
    list.SendChar("t");
    EXPECT_EQ(list.ItemIndex(), 1); // the next item beginning with it, from the top again
    list.SendChar("z");
    EXPECT_EQ(list.ItemIndex(), 1);
    // The press at (5, 3) selects the item under that point; only the release reaches the
    // recording override, since MouseDown is not overridden.
    list.SendMouseDown(mbLeft, 0, 5, 3);
    EXPECT_EQ(list.ItemAt({5, 3}), list.ItemIndex());
    list.SendMouseUp(mbLeft, 0, 5, 3);
    EXPECT_EQ(list.seen, (std::vector<std::string>{"char t", "char z", "up 5,3"}));
    list.Hide();
    EXPECT_FALSE(list.Visible());
    EXPECT_GT(TPopupList::ScrollBarWidth(), 0);
    EXPECT_GT(TPopupList::ScreenBottomAt({0, 0}), 0);
}
