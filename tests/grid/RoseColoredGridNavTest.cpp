#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UiDriver.h"
#include "grid/RoseColoredGrid.h"
#include "text/Cp950.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/QtBridge.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// A 4 × 4 grid with one fixed row and column (non-fixed cells 1..3 × 1..3)
// beside an edit that can take the focus away, shown and active.
class GridNavTest : public testing::Test {
protected:
    void SetUp() override {
        form.SetClientSize(500, 300);
        other.SetBounds(0, 0, 100, 24);
        grid.SetBounds(0, 30, 480, 260);
        grid.SetColCount(4);
        grid.SetRowCount(4);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                grid.SetCells(c, r, std::to_string(c) + std::to_string(r));
            }
        }
        grid.OnBeforeEdit = [this](auto&, int c, int r) { Log("before", c, r); };
        grid.OnAfterEdit = [this](auto&, int c, int r) { Log("after", c, r); };
        grid.OnCancelEdit = [this](auto&, int c, int r) { Log("cancel", c, r); };
        grid.OnValidateEdit = [this](auto& g, int c, int r, bool& result) {
            Log("validate", c, r);
            result = g.Cells(c, r) != "bad";
        };
        ShowActive(form);
        grid.SetFocus();
        Settle();
    }
    void Log(const char* what, int c, int r) {
        log.push_back(std::string(what) + " " + std::to_string(c) + "," + std::to_string(r));
    }
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = grid.EditorVisible() ? grid.InplaceEditor()->Widget() : grid.Widget();
        PressKey(target, qtKey, modifiers);
        Settle();
    }
    void Type(const std::string& utf8) {
        TypeText(grid.EditorVisible() ? grid.InplaceEditor()->Widget() : grid.Widget(), utf8);
        Settle();
    }
    void ClickCell(int c, int r) {
        const TRect rect = grid.CellRect(c, r);
        Click(InputWidget(grid), rect.Left + 5, rect.Top + 5);
        Settle();
    }
    // Opens the editor on a cell and types a text over it.
    void Edit(int c, int r, const std::string& text) {
        grid.FocusCell(c, r, true);
        Key(Qt::Key_F2);
        ASSERT_TRUE(grid.EditorVisible());
        Type(text);
    }
    TGridCoord Current() const { return {grid.Col(), grid.Row()}; }

    TForm form;
    TEdit other{&form};
    TRoseColoredGrid grid{&form};
    std::vector<std::string> log;
};

TEST_F(GridNavTest, NextCellAtTheEdgesForEveryDirectionAndAfterLastMode) {
    struct Edge {
        T_nextcell direction;
        TGridCoord last;     // the walk's last cell
        TGridCoord wrapFrom; // a cell at the end of a line
        TGridCoord wrapTo;   // where the walk goes on
        TGridCoord first;    // lc_first
        TGridCoord grown;    // lc_newcolrow
        int cols, rows;      // the counts after growing
        bool newRow;         // lc_newcolrow added a row (else a column)
        int inserted;        // at this index
    };
    const Edge edges[] = {
        {nc_rightdown, {3, 3}, {3, 1}, {1, 2}, {1, 1}, {1, 4}, 4, 5, true, 4},
        {nc_downright, {3, 3}, {1, 3}, {2, 1}, {1, 1}, {4, 1}, 5, 4, false, 4},
        {nc_leftdown, {1, 3}, {1, 1}, {3, 2}, {3, 1}, {3, 4}, 4, 5, true, 4},
        {nc_downleft, {1, 3}, {3, 3}, {2, 1}, {3, 1}, {1, 1}, 5, 4, false, 1},
        {nc_leftup, {1, 1}, {1, 3}, {3, 2}, {3, 3}, {3, 1}, 4, 5, true, 1},
        {nc_upleft, {1, 1}, {3, 1}, {2, 3}, {3, 3}, {1, 3}, 5, 4, false, 1},
        {nc_rightup, {3, 1}, {3, 3}, {1, 2}, {1, 3}, {1, 1}, 4, 5, true, 1},
        {nc_upright, {3, 1}, {1, 1}, {2, 3}, {1, 3}, {4, 3}, 5, 4, false, 4},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(testing::Message() << "direction " << e.direction);
        TGridCoord at = e.wrapFrom;
        grid.NextCell(e.direction, lc_stop, at.X, at.Y);
        EXPECT_EQ(at, e.wrapTo);

        const struct {
            T_lastcell mode;
            TGridCoord expected;
            int cols, rows;
        } modes[] = {
            {lc_stop, {-1, -1}, 4, 4},
            {lc_first, e.first, 4, 4},
            {lc_exit, {-1, -1}, 4, 4},
            {lc_newcolrow, e.grown, e.cols, e.rows},
        };
        for (const auto& m : modes) {
            SCOPED_TRACE(testing::Message() << "after-last mode " << m.mode);
            grid.SetFocus();
            Settle();
            at = e.last;
            grid.NextCell(e.direction, m.mode, at.X, at.Y);
            EXPECT_EQ(at, m.expected);
            EXPECT_EQ(grid.ColCount(), m.cols);
            EXPECT_EQ(grid.RowCount(), m.rows);
            if (m.mode == lc_newcolrow) {
                // The new line is empty where it was put, and the cells
                // (texts "cr") that stood there from it on moved one further.
                const int lines = e.newRow ? grid.ColCount() : grid.RowCount();
                for (int i = 0; i < lines; ++i) {
                    const int c = e.newRow ? i : e.inserted, r = e.newRow ? e.inserted : i;
                    EXPECT_EQ(grid.Cells(c, r), "") << "cell " << c << "," << r;
                }
                if (e.inserted < 4) {
                    const TGridCoord moved = e.newRow ? TGridCoord{2, e.inserted + 1} : TGridCoord{e.inserted + 1, 2};
                    const TGridCoord was = e.newRow ? TGridCoord{2, e.inserted} : TGridCoord{e.inserted, 2};
                    EXPECT_EQ(grid.Cells(moved.X, moved.Y), std::to_string(was.X) + std::to_string(was.Y));
                }
            }
            Settle();
            EXPECT_EQ(other.Focused(), m.mode == lc_exit);
            grid.SetColCount(4);
            grid.SetRowCount(4);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    grid.SetCells(c, r, std::to_string(c) + std::to_string(r));
                }
            }
        }
    }
}

TEST_F(GridNavTest, TabAndShiftTabWalkTheTabStopsAndStartAgainAtTheEnds) {
    grid.SetOptions(grid.Options() | goTabs);
    std::vector<int> keysSeen; // the user's OnKeyDown still runs, after the grid took the key
    grid.OnKeyDown = [&](TControl&, int& key, TShiftState) { keysSeen.push_back(key); };
    grid.FocusCell(3, 3, true);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    EXPECT_EQ(keysSeen, std::vector<int>{0});
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Current(), (TGridCoord{3, 3}));

    grid.SetTabStops(2, false);
    grid.FocusCell(1, 2, true);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), (TGridCoord{3, 2}));
    grid.InsertCol(1); // the column that is no tab stop moves on to 3
    EXPECT_TRUE(grid.TabStops(2));
    EXPECT_FALSE(grid.TabStops(3));
    grid.SetColCount(4);
    grid.SetTabStops(3, true);
    grid.NextCellTab = nc_downright;
    grid.AfterLastCellTab = lc_stop;
    grid.FocusCell(3, 3, true);
    Key(Qt::Key_Tab); // past the end with lc_stop: stays
    EXPECT_EQ(Current(), (TGridCoord{3, 3}));
}

TEST_F(GridNavTest, EventOrderOfEnterEscapeAClickElsewhereAndLeavingTheGrid) {
    grid.SetOptions(grid.Options() | goEditing);
    Edit(1, 1, "x");
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid.EditorVisible());
    EXPECT_EQ(grid.Cells(1, 1), "x");
    EXPECT_EQ(log, (std::vector<std::string>{"before 1,1", "validate 1,1", "after 1,1"}));

    log.clear();
    Edit(2, 1, "y");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorVisible());
    EXPECT_EQ(grid.Cells(2, 1), "21");
    EXPECT_EQ(log, (std::vector<std::string>{"before 2,1", "cancel 2,1"}));

    log.clear();
    Edit(1, 2, "z");
    ClickCell(3, 3);
    EXPECT_EQ(grid.Cells(1, 2), "z");
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.EditorCol(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"before 1,2", "before 3,3", "validate 1,2", "after 1,2"}));

    log.clear();
    Type("w");
    other.SetFocus();
    Settle();
    EXPECT_FALSE(grid.EditorVisible());
    EXPECT_EQ(grid.Cells(3, 3), "w");
    EXPECT_EQ(log, (std::vector<std::string>{"validate 3,3", "after 3,3"}));
    EXPECT_TRUE(other.Focused());
}

TEST_F(GridNavTest, MovingTheEditorOntoACellThatCannotBeEditedEndsTheEditWithTheTypedText) {
    grid.SetOptions(grid.Options() | goEditing | goTabs);
    grid.EditCell(2, 1, false);
    grid.EditCell(1, 2, false);
    grid.EditCell(3, 3, false);
    const struct {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"Tab", [&] { Key(Qt::Key_Tab); }},        // onto (2, 1)
        {"Down", [&] { Key(Qt::Key_Down); }},      // onto (1, 2)
        {"click", [&] { ClickCell(3, 3); }},       // onto (3, 3)
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        log.clear();
        Edit(1, 1, m.name);
        m.move();
        EXPECT_FALSE(grid.EditorVisible());
        EXPECT_EQ(grid.Cells(1, 1), m.name);
        EXPECT_EQ(log, (std::vector<std::string>{"before 1,1", "validate 1,1", "after 1,1"}));
    }

    // Rejected, the edit comes back to its cell with the text typed.
    log.clear();
    Edit(1, 1, "bad");
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), "bad");
    EXPECT_EQ(std::count(log.begin(), log.end(), "after 1,1"), 0);
}

TEST_F(GridNavTest, EnterWithTheEditorAlwaysShownStoresTheTextBeforeValidatingIt) {
    grid.SetOptions(grid.Options() | goEditing | goAlwaysShowEditor);
    grid.FocusCell(1, 1, true);
    Settle();
    ASSERT_TRUE(grid.EditorVisible());
    const struct {
        const char* typed;
        std::vector<std::string> log;
    } cases[] = {
        // The validation saw the text typed: refused, the edit begins again.
        {"bad", {"validate 1,1", "before 1,1"}},
        {"good", {"validate 1,1", "after 1,1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        grid.InplaceEditor()->SetSelection(0, -1);
        Type(c.typed);
        log.clear();
        Key(Qt::Key_Return);
        EXPECT_EQ(grid.Cells(1, 1), c.typed);
        EXPECT_EQ(log, c.log);
        EXPECT_TRUE(grid.EditorVisible());
    }
}

TEST_F(GridNavTest, ARejectedEditReturnsTheEditorToItsCellAndKeepsTheFocus) {
    grid.SetOptions(grid.Options() | goEditing);
    Edit(1, 1, "bad");
    Key(Qt::Key_Return);
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "after 1,1"), 0);

    ClickCell(3, 2); // elsewhere: validated when the editor moves, and back it comes
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.EditorCol(), 1);
    EXPECT_EQ(grid.EditorRow(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after 1,1"), 0);

    other.SetFocus(); // leaving the grid: the focus stays in it
    Settle();
    EXPECT_FALSE(other.Focused());
    EXPECT_TRUE(grid.GridFocused());
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(std::count(log.begin(), log.end(), "after 1,1"), 0);

    Type("ok");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 1), "ok");
    EXPECT_EQ(log.back(), "after 1,1");
}

TEST_F(GridNavTest, EnterWithAutoEditNextCellOpensTheNextEditableCellAndGrowsTheGrid) {
    grid.SetOptions(grid.Options() | goEditing);
    grid.AutoEditNextCell = true;
    grid.EditCell(2, 1, false);
    Edit(1, 1, "a");
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), (TGridCoord{3, 1})); // (2, 1) is not editable
    EXPECT_TRUE(grid.EditorVisible());

    grid.FocusCell(3, 3, true);
    ASSERT_TRUE(grid.EditorVisible());
    Type("z");
    Key(Qt::Key_Return); // the last cell: a row is appended, the editor opens in its first cell
    EXPECT_EQ(grid.Cells(3, 3), "z");
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(Current(), (TGridCoord{1, 4}));
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.EditorRow(), 4);
}

TEST_F(GridNavTest, WithNoEditableCellAutoEditNextCellStopsAfterOneWalkOrOneNewRow) {
    const struct {
        T_lastcell afterLast;
        int rows;
        TGridCoord stop;
    } cases[] = {{lc_first, 4, {2, 2}}, {lc_newcolrow, 5, {1, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "after-last mode " << c.afterLast);
        grid.SetRowCount(4);
        grid.SetOptions(grid.Options() | goEditing);
        grid.AutoEditNextCell = true;
        grid.AfterLastCellEdit = c.afterLast;
        bool editable = true;
        grid.OnInquireCellEditable = [&](auto&, int, int, bool& result) { result = editable; };
        Edit(2, 2, "q");
        editable = false;
        Key(Qt::Key_Return);
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(Current(), c.stop);
        EXPECT_FALSE(grid.EditorVisible());
        grid.OnInquireCellEditable = nullptr;
    }
}

TEST_F(GridNavTest, AutoSwitchEditingOpensTheEditorForOneEdit) {
    grid.AutoSwitchEditing = true;
    grid.FocusCell(2, 2, true);
    Type("債"); // typed through the input: the editor opens and gets the character
    ASSERT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), u8"債"_b5);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(2, 2), u8"債"_b5);
    EXPECT_FALSE(grid.Options() & goEditing);

    const TRect rect = grid.CellRect(1, 3);
    DoubleClick(InputWidget(grid), rect.Left + 5, rect.Top + 5);
    Settle();
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_TRUE(grid.Options() & goEditing);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid.Options() & goEditing);

    grid.EditCell(3, 3, false); // a cell that is not editable does not switch editing on
    grid.FocusCell(3, 3, true);
    Type("x");
    EXPECT_FALSE(grid.EditorVisible());
    EXPECT_FALSE(grid.Options() & goEditing);

    // An arrow ends the one edit: the next cell's edit never begins.
    grid.FocusCell(2, 1, true);
    log.clear();
    Type("y");
    ASSERT_TRUE(grid.EditorVisible());
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), (TGridCoord{2, 2}));
    EXPECT_FALSE(grid.EditorVisible());
    EXPECT_FALSE(grid.Options() & goEditing);
    EXPECT_EQ(grid.Cells(2, 1), "y");
    EXPECT_EQ(log, (std::vector<std::string>{"before 2,1", "validate 2,1", "after 2,1"}));
}

TEST_F(GridNavTest, TheEditorTakesTheCellsLookAndSelectsItsTextOnlyWithSelectEditText) {
    grid.SetOptions(grid.Options() | goEditing);
    grid.AlignCell(2, 2, taRightJustify);
    grid.SetColorCell(2, 2, RGB(10, 20, 30));
    grid.FontCell(2, 2).SetColor(RGB(200, 0, 0));
    grid.FocusCell(2, 2, true);
    Key(Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(grid.InplaceEditor()->Widget());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->alignment() & Qt::AlignRight);
    EXPECT_EQ(line->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(200, 0, 0));
    EXPECT_EQ(line->selectedText(), "22");
    Key(Qt::Key_Escape);

    grid.PropCell(3, 2).TextBorder = RGB(0, 0, 255); // outlined: the outline colour on the font's colour
    grid.SelectEditText = false;
    grid.FocusCell(3, 2, true);
    Key(Qt::Key_F2);
    EXPECT_TRUE(line->alignment() & Qt::AlignLeft);
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_FALSE(line->hasSelectedText());
}

TEST_F(GridNavTest, ChineseFromTheInputMethodOpensTheEditorWithTheComposedText) {
    grid.SetOptions(grid.Options() | goEditing);
    grid.FocusCell(1, 3, true);
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("債券"));
    QApplication::sendEvent(grid.Widget(), &composed);
    Settle();
    ASSERT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), u8"債券"_b5);
}

TEST_F(GridNavTest, ReenteringAGridThatAlwaysShowsItsEditorReshowsItWithTheSavedSelection) {
    grid.SetOptions(grid.Options() | goEditing | goAlwaysShowEditor);
    grid.FocusCell(2, 1, true);
    Settle();
    ASSERT_TRUE(grid.EditorVisible());
    grid.InplaceEditor()->SetSelection(1, 1);
    other.SetFocus();
    Settle();
    EXPECT_FALSE(grid.EditorVisible());
    grid.SetFocus();
    Settle();
    ASSERT_TRUE(grid.EditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->SelStart(), 1);
    EXPECT_EQ(grid.InplaceEditor()->SelLength(), 1);
}

// ---- sorting -------------------------------------------------------------------

TEST_F(GridNavTest, SortMovesRowsWithTheirRecordsAndHintsAndKeepsEqualRowsInOrder) {
    grid.SetRowCount(5);
    const char* texts[] = {"b", "a", "c", "a"};
    for (int r = 1; r <= 4; ++r) {
        grid.SetCells(1, r, texts[r - 1]);
        grid.SetCells(2, r, std::to_string(r));
        grid.SetHintCell(2, r, "hint " + std::to_string(r));
        grid.ColorRow(r, RGB(static_cast<std::uint8_t>(r), 0, 0));
    }
    grid.FocusCell(2, 3, true); // the "c" row
    grid.Sort(1, 1, 4, true, true);
    const std::vector<std::string> order = {"2", "4", "1", "3"}; // the two "a" rows in their order
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const std::string& from = order[static_cast<std::size_t>(r - 1)];
        EXPECT_EQ(grid.Cells(2, r), from);
        EXPECT_EQ(grid.HintCell(2, r), "hint " + from);
        EXPECT_EQ(grid.CellColor(3, r), RGB(static_cast<std::uint8_t>(std::stoi(from)), 0, 0));
    }
    EXPECT_EQ(grid.Row(), 4); // the current row went with its record

    grid.Sort(1, 1, 4, true, false);
    EXPECT_EQ(grid.Cells(1, 1), "c");
    EXPECT_EQ(grid.Cells(2, 3), "2"); // descending, equal rows still in their order
    EXPECT_EQ(grid.Cells(2, 4), "4");

    // Columns by a row: each column's texts, records and hints go along.
    const char* keys[] = {"z", "m", "a"};
    for (int c = 1; c <= 3; ++c) {
        grid.SetCells(c, 0, keys[c - 1]);
        grid.SetCells(c, 2, "col " + std::to_string(c));
        grid.SetHintCell(c, 2, "hint " + std::to_string(c));
        grid.ColorCol(c, RGB(0, static_cast<std::uint8_t>(c), 0));
    }
    grid.Sort(0, 1, 3, false, true);
    const int columnFrom[] = {3, 2, 1}; // a, m, z
    for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        const int from = columnFrom[c - 1];
        EXPECT_EQ(grid.Cells(c, 0), keys[from - 1]);
        EXPECT_EQ(grid.Cells(c, 2), "col " + std::to_string(from));
        EXPECT_EQ(grid.HintCell(c, 2), "hint " + std::to_string(from));
        EXPECT_EQ(grid.CellColor(c, 2), RGB(0, static_cast<std::uint8_t>(from), 0));
    }
}

TEST_F(GridNavTest, SortTakesNLogNComparisonsOnSortedReversedAndEqualInputAndIsStable) {
    const int n = 4096;
    const struct {
        const char* name;
        std::function<std::string(int)> key;
    } inputs[] = {
        {"sorted", [](int i) { return std::to_string(100000 + i); }},
        {"reversed", [](int i) { return std::to_string(200000 - i); }},
        {"all equal", [](int) { return std::string("same"); }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        grid.SetRowCount(n + 1);
        for (int r = 1; r <= n; ++r) {
            grid.SetCells(1, r, input.key(r));
            grid.SetCells(2, r, std::to_string(r));
        }
        long long comparisons = 0;
        grid.OnCompareCol = [&](TRoseColoredGrid& g, int col, int a, int b) {
            ++comparisons;
            return g.CompareCells(col, a, col, b);
        };
        grid.Sort(1, 1, n, true, true);
        EXPECT_LE(comparisons, 12LL * n); // n log2 n, not n² / 2
        for (int r = 2; r <= n; ++r) {
            const std::string prev = grid.Cells(1, r - 1), cur = grid.Cells(1, r);
            ASSERT_LE(prev, cur) << r;
            if (prev == cur) {
                ASSERT_LT(std::stoi(grid.Cells(2, r - 1)), std::stoi(grid.Cells(2, r))) << r;
            }
        }
    }
}

// ---- clipboard -------------------------------------------------------------------

TEST_F(GridNavTest, CopyGivesSeparatedLinesAndPasteFillsTheRangeGrowingTheGrid) {
    grid.SetCells(1, 1, "x");
    grid.SetCells(2, 1, "y");
    grid.SetCells(1, 2, "u");
    grid.SetCells(2, 2, "v");
    const std::string text = grid.CopyToStream('\t', {1, 1, 2, 2});
    EXPECT_EQ(text, "x\ty\t\r\nu\tv\t\r\n");
    EXPECT_EQ(grid.CopyToStream(';', {3, 3, -1, -1}), "33;\r\n"); // to the last column and row

    grid.PasteFromStream(text, '\t', {3, 1, 3, 1}); // one cell: the first field only
    EXPECT_EQ(grid.Cells(3, 1), "x");
    EXPECT_EQ(grid.Cells(3, 2), "32");

    // Unbounded from (2, 2): CR LF, LF and CR lines, a row and a column added.
    grid.PasteFromStream("a\tb\tc\r\nd\ne\tf\rg", '\t', {2, 2, -1, -1});
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Cells(4, 2), "c");
    EXPECT_EQ(grid.Cells(2, 3), "d");
    EXPECT_EQ(grid.Cells(3, 3), "33"); // a line's missing fields leave cells alone
    EXPECT_EQ(grid.Cells(3, 4), "f");
    EXPECT_EQ(grid.Cells(2, 5), "g");
    EXPECT_EQ(grid.Cells(1, 5), "");

    // A range that starts beyond the grid's end writes nothing and adds nothing.
    grid.PasteFromStream("far\tout\r\n", '\t', {1, 2000000000, -1, -1});
    grid.PasteFromStream("far\tout\r\n", '\t', {2000000000, 1, -1, -1});
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.ColCount(), 5);

    // A large paste (filled into memory made ready for it) reads back whole.
    std::string large;
    for (int i = 0; i < 30000; ++i) {
        large += "row" + std::to_string(i) + "\t" + std::string(40, 'x') + "\t\r\n";
    }
    grid.PasteFromStream(large, '\t', {1, 1, -1, -1});
    EXPECT_EQ(grid.RowCount(), 30001);
    EXPECT_EQ(grid.Cells(1, 30000), "row29999");
    EXPECT_TRUE(grid.CopyToStream('\t', {1, 1, 2, -1}) == large); // (no diff of a megabyte printed)
}

// The clipboard holds the conversion of the copied text as a whole, however
// the copy makes it (cell by cell, or the whole text at once for a separator
// a second byte could be), and a paste of it gives back every cell the
// system's code page reads: Chinese, the user-defined areas where it reads
// them (Windows does), long texts beyond the room first made.
TEST_F(GridNavTest, ClipboardHoldsTheCopiedTextConvertedAndPasteGivesItBack) {
    std::string longText;
    for (int i = 0; i < 3000; ++i) {
        longText += i % 3 ? u8"許"_b5 : "x";
    }
    const struct {
        const char* name;
        std::string cell;
    } cases[] = {
        {"ascii", "A123 ,;"},
        {"chinese", u8"王小明"_b5 + "\xB3\x5C"},
        {"user-defined 0x8140 area", "\x81\x40\x8E\xFE\xA0\xFE"},
        {"user-defined 0xFA40 area", "\xFA\x40\xFE\xFE"},
        {"long, beyond the first room", longText},
        {"lone first byte at the end", "A\xA4"},
        {"bytes that do not decode", "\x80x\xFF"},
    };
    grid.SetColCount(2);
    grid.SetRowCount(static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        grid.SetCells(0, static_cast<int>(i), "");
        grid.SetCells(1, static_cast<int>(i), cases[i].cell);
    }
    const TGridRect ranges[] = {{0, 0, -1, -1}, {1, 4, 1, 4}, {1, 5, 1, 6}};
    for (const char separator : {'\t', ';', 'A'}) {
        for (const TGridRect& range : ranges) {
            grid.CopyToClipboard(separator, range);
            const QString held = QApplication::clipboard()->text();
            EXPECT_TRUE(held == ToQString(grid.CopyToStream(separator, range)))
                << "separator " << separator << ", rows " << range.Top << ".." << range.Bottom;
        }
    }
    grid.CopyToClipboard('\t', {1, 0, 1, -1});
    grid.SetColCount(3);
    grid.PasteFromClipboard('\t', {2, 0, -1, -1});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (IsValidCp950(cases[i].cell)) {
            EXPECT_TRUE(grid.Cells(2, static_cast<int>(i)) == cases[i].cell) << cases[i].name;
        }
    }
}

// The clipboard's text as it was taken before it was converted by table:
// the whole text through UTF-8 when code page 950 holds all of it, else
// character by character (a high surrogate with the unit after it), leaving
// out each that it cannot hold.
std::string ClipboardTextAsThroughUtf8(const QString& text) {
    if (auto whole = TryUtf8ToCp950(text.toStdString())) {
        return *whole;
    }
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (auto converted = TryUtf8ToCp950(text.mid(i, length).toStdString())) {
            out += *converted;
        }
        i += length - 1;
    }
    return out;
}

// Every cell of a grid, row by row.
std::vector<std::vector<std::string>> AllCells(const TRoseColoredGrid& g) {
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(g.RowCount()));
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c) {
            rows[static_cast<std::size_t>(r)].push_back(g.Cells(c, r));
        }
    }
    return rows;
}

// A text from outside the program pastes as the same cells as the CP950 text
// it was taken as before: Chinese, the user-defined areas, characters the
// code page cannot hold (left out), halves of surrogate pairs, every line end;
// and every character of the basic plane alone among ASCII takes the same.
TEST_F(GridNavTest, PasteFromTheClipboardGivesTheCellsOfItsTextAsItWasTaken) {
    auto u16 = [](std::u16string_view units) {
        return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
    };
    // Long texts, beyond any room taken in one step, of every kind of piece.
    QString mixed, mixedRefused;
    for (int i = 0; i < 6000; ++i) {
        const QString pieces[] = {u16(u"\u50B5\u5238"), QString(i % 23, QChar(u'a' + i % 26)), u16(u"\t"),
                                  u16(u"\r\n"), u16(u"\uE000\uEEB8"), u16(u"\r"), u16(u"\u3000\u20AC")};
        mixed += pieces[i % 7];
        mixedRefused += pieces[i % 7] + (i % 101 == 0 ? u16(u"\u00E9") : QString());
    }
    const struct {
        const char* name;
        QString text;
        std::optional<std::string> cp950; // where the code page's answer is the same everywhere
    } cases[] = {
        {"empty", QString(), ""},
        {"ASCII with CR, LF and CR LF", u16(u"a\tb\rc\td\ne\r\nf\t\r\n"), "a\tb\rc\td\ne\r\nf\t\r\n"},
        {"Chinese", u16(u"\u50B5\u5238\t\u4EA4\u6613\u5546\r\n\u3000x"), u8"債券\t交易商\r\n　x"_b5},
        {"the user-defined areas", u16(u"x\uE000\uF848\ty\uEEB8\uF6B0\r\n"), std::nullopt},
        {"characters code page 950 cannot hold", u16(u"\u00E9A\t\u00A2\u4E2D\r\n\u00E9"), u8"A\t中\r\n"_b5},
        {"a character beyond the basic plane", u16(u"A\U0001F600\tB\U00020000"), "A\tB"},
        {"a lone high surrogate before ASCII", u16(u"A\xD83D" u"B\tC"), "A?B\tC"},
        {"a lone high surrogate at the end", u16(u"A\tB\xD83D"), "A\tB?"},
        {"a lone low surrogate", u16(u"A\xDE00\tB"), "A?\tB"},
        {"two high surrogates before a low one", u16(u"A\xD83D\xD83D\xDE00\tB"), std::nullopt},
        {"a lone surrogate among characters not held", u16(u"\u00E9\xD83D\u4E2D\xDE00\u00E9\xD83D" u"B\tC\xD83D"),
         std::nullopt},
        {"long, of every kind of piece", mixed, std::nullopt},
        {"long, with characters not held", mixedRefused, std::nullopt},
    };
    // Every unit of the basic plane, a half of a surrogate pair included.
    std::size_t differ = 0;
    for (char32_t u = 0x80; u < 0x10000; ++u) {
        const QString text = QStringLiteral("A") + QChar(static_cast<char16_t>(u)) + QStringLiteral("B");
        if (FromQStringLeavingOut(text) != ClipboardTextAsThroughUtf8(text) && ++differ <= 10) {
            ADD_FAILURE() << std::hex << static_cast<unsigned>(u);
        }
    }
    EXPECT_EQ(differ, 0u);
    TRoseColoredGrid fromText(&form);
    for (const auto& c : cases) {
        const std::string taken = ClipboardTextAsThroughUtf8(c.text);
        if (c.cp950) {
            EXPECT_EQ(taken, *c.cp950) << c.name;
        }
        QApplication::clipboard()->setText(c.text);
        EXPECT_EQ(Application().ClipboardText(), taken) << c.name;
        for (TRoseColoredGrid* g : {&grid, &fromText}) {
            g->SetColCount(1);
            g->SetRowCount(1);
            g->SetCells(0, 0, "");
        }
        grid.PasteFromClipboard('\t', {0, 0, -1, -1});
        fromText.PasteFromStream(taken, '\t', {0, 0, -1, -1});
        EXPECT_EQ(AllCells(grid), AllCells(fromText)) << c.name;
    }
}

TEST_F(GridNavTest, CutCopyAndPasteRequestsFromTheKeyboard) {
    grid.SetOptions(grid.Options() | goRangeSelect);
    grid.EditCell(2, 2, false);
    int edits = 0;
    grid.OnClipboardEdit = [&](auto&) { ++edits; };
    grid.SetSelection({1, 1, 2, 2});
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Application().ClipboardText(), "11\t21\t\r\n12\t22\t\r\n");
    EXPECT_EQ(edits, 0);

    Key(Qt::Key_Delete, Qt::ShiftModifier); // cut: every cell, editable or not
    EXPECT_EQ(grid.Cells(1, 1), "");
    EXPECT_EQ(grid.Cells(2, 2), "");
    EXPECT_EQ(grid.Cells(3, 3), "33");
    EXPECT_EQ(edits, 1);

    grid.SetSelection({2, 3, 3, 3});
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.Cells(2, 3), "11");
    EXPECT_EQ(grid.Cells(3, 3), "21");
    EXPECT_EQ(edits, 2);

    Application().SetClipboardText(u8"債\t券\r\n"_b5);
    grid.SetSelection({1, 1, 1, 1});
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid.Cells(1, 1), u8"債"_b5);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Application().ClipboardText(), u8"債\t\r\n"_b5);
}

} // namespace
