/*
 * Tests the form's undo history, sorting by heading, the close question, keyboard shortcuts and
 * opening files from outside the window. HistoryTest snapshots every cell as GridTexts. Its
 * ExpectUndoRedo runs one change and checks that undo, Ctrl+Shift+Z, undo and Ctrl+Y move the grid
 * exactly between the before and after snapshots. Changes are made the way a user makes them:
 * example files imported through the scripted file dialog, rows loaded into a panel by
 * double-click, typing, and button clicks with queued answers. OpenFromOutsideTest adds a
 * drag-and-drop helper so that drops and OpenFiles can be checked against the import button.
 */
#include "Form1Fixture.h"

#include "TestFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QMimeData>
#include <QUrl>
#include <functional>

#include "app/RecordOrder.h"
#include "media/MediaFile.h"
#include "toolkit/LongAction.h"
#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// NORVALT_SOURCE_DIR comes from the build, so the example files are read from the source tree.
const std::filesystem::path kExamples = std::filesystem::path(NORVALT_SOURCE_DIR) / "examples";

// Every cell of the grid, headings included, with the counts.
struct GridTexts {
    int cols = 0;
    std::vector<std::vector<std::string>> rows;
    // The defaulted equality compares the column count and every row's texts, so a change in any
    // cell or in the row count makes two snapshots differ.
    friend bool operator==(const GridTexts&, const GridTexts&) = default;
};

class HistoryTest : public Form1Test {
protected:
    // Reads rows 0 to RowCount-1, so the heading row and the trailing empty row are part of the
    // snapshot.
    GridTexts Texts() {
        GridTexts t;
        t.cols = Grid().ColCount();
        for (int r = 0; r < Grid().RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < t.cols; ++c) {
                row.push_back(Grid().Cells(c, r));
            }
            t.rows.push_back(std::move(row));
        }
        return t;
    }
    // Every key press and heading click in these tests goes to the grid's input widget.
    QWidget* Keys() { return InputWidget(Grid()); }
    void Undo() { PressKey(Keys(), Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { PressKey(Keys(), Qt::Key_Y, Qt::ControlModifier); }
    // Ctrl+Shift+Z is a second redo key, checked alongside Ctrl+Y.
    void RedoShiftZ() { PressKey(Keys(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // Runs a change of the records and checks that undo brings back every
    // byte and the row count, and redo the change, with FEditRow untouched.
    void ExpectUndoRedo(const std::string& what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        const GridTexts before = Texts();
        change();
        const GridTexts after = Texts();
        ASSERT_NE(before, after) << "the change changed nothing";
        // diff reports both row counts and, for each row that differs, column 2's text in both
        // snapshots, for example "5/5 row 2:A2~Z9999".
        auto diff = [](const GridTexts& a, const GridTexts& b) {
            std::string d = std::to_string(a.rows.size()) + "/" + std::to_string(b.rows.size());
            for (std::size_t r = 0; r < std::min(a.rows.size(), b.rows.size()); ++r) {
                if (a.rows[r] != b.rows[r]) {
                    d += " row " + std::to_string(r) + ":" + a.rows[r][2] + "~" + b.rows[r][2];
                }
            }
            return d;
        };
        // FEditRow is read after the change, so undo must leave whatever edit row the change left.
        const int editRow = form->FEditRow;
        Undo();
        EXPECT_EQ(Texts(), before) << diff(Texts(), before);
        EXPECT_EQ(form->FEditRow, editRow);
        // Redoing with Ctrl+Shift+Z, then undoing and redoing with Ctrl+Y, checks both redo keys
        // and a second round trip over the same step.
        RedoShiftZ();
        EXPECT_EQ(Texts(), after);
        Undo();
        EXPECT_EQ(Texts(), before);
        Redo();
        EXPECT_EQ(Texts(), after);
    }
    // More than 4 rows means the heading, the empty row and at least three records.
    void ImportExample(const std::string& name, TButton& button) {
        dialogs.QueueFile(kExamples / name);
        button.Click();
        ASSERT_GT(Grid().RowCount(), 4);
    }
    // The row is scrolled into view first, because a hidden row's cell rect has no height and the
    // click would miss it.
    void DoubleClickRow(int row) {
        Grid().MakeRowVisible(row);
        ASSERT_GT(Grid().CellRect(1, row).Height(), 0);
        DoubleClickCell(1, row);
    }
    void ClickHeading(int col) {
        const TRect cell = Grid().CellRect(col, 0);
        Click(Keys(), cell.Left + 5, cell.Top + 5);
    }
    // Whether closing the window now asks (the question is answered Cancel).
    bool CloseAsks() {
        // Earlier boxes are cleared so only what FormCloseQuery shows is counted. canClose is not
        // read afterwards.
        dialogs.ClearShown();
        bool canClose = true;
        form->FormCloseQuery(canClose);
        return !dialogs.ShownBoxes().empty();
    }
    // A temporary folder for written input files and exports.
    TempFolder folder;
};

TEST_F(HistoryTest, Tran01PanelStepsPasteAndCutUndoAndRedo) {
    ImportExample("tran01", form->LoadBtn_Tran01);
    TTran01Panel& p = form->Tran01;
    ExpectUndoRedo("修改", [&] {
        DoubleClickRow(2);
        Type(p.Tran01_TotalDealCountEdt, "99");
        // The modify asks for confirmation, so Yes is queued before the click.
        dialogs.QueueAnswer(mrYes);
        p.Tran01_ModifyBTN.Click();
    });
    ExpectUndoRedo("新增", [&] {
        DoubleClickRow(3);
        Type(p.Tran01_DealSeqEdt, "Z9999");
        p.Tran01_OKBTN.Click();
    });
    ExpectUndoRedo("刪除", [&] {
        DoubleClickRow(1);
        dialogs.QueueAnswer(mrYes);
        p.Tran01_DeleteBTN.Click();
    });
    // The panel's fields are saved here so the last check can show that the clipboard steps and
    // their undo and redo never reloaded the panel.
    const std::string fields = p.Tran01_DealSeqEdt.Text() + "|" + p.Tran01_BondIDEdt.Text();
    ExpectUndoRedo("paste into the empty row", [&] {
        // One row of three cells with a trailing tab, pasted over columns 0 to 2 of the empty last
        // row.
        Application().SetClipboardText("9800\t1100923\tP0001\t");
        const int last = Grid().RowCount() - 1;
        Grid().SetSelection({0, last, 2, last});
        Grid().SendClipboardRequest(crPaste);
    });
    ExpectUndoRedo("paste in the middle", [&] {
        // Two rows of two cells each, pasted over the block of columns 3 to 4 and rows 2 to 3.
        Application().SetClipboardText("x\ty\r\nu\tv\r\n");
        Grid().SetSelection({3, 2, 4, 3});
        Grid().SendClipboardRequest(crPaste);
    });
    ExpectUndoRedo("cut of the last records", [&] {
        // RowCount-1 is the empty row, so last is the final record and the cut takes the last two
        // records.
        const int last = Grid().RowCount() - 2;
        Grid().SetSelection({0, last - 1, Grid().ColCount() - 1, last});
        Grid().SendClipboardRequest(crCut);
    });
    EXPECT_EQ(p.Tran01_DealSeqEdt.Text() + "|" + p.Tran01_BondIDEdt.Text(), fields)
        << "undo leaves the panel's fields alone";
}

TEST_F(HistoryTest, Tran06PanelStepsUndoAndRedo) {
    ClickTab(1);
    ImportExample("tran06e", form->LoadBtn_Tran06);
    TTran06Panel& p = form->Tran06;
    ExpectUndoRedo("修改", [&] {
        DoubleClickRow(2);
        Type(p.Tran06_TotalDealCountEdt, "77");
        dialogs.QueueAnswer(mrYes);
        p.Tran06_ModifyBTN.Click();
    });
    ExpectUndoRedo("新增", [&] {
        DoubleClickRow(3);
        Type(p.Tran06_DealSeqEdt, "Z9998");
        p.Tran06_OKBTN.Click();
    });
    ExpectUndoRedo("刪除 in the middle", [&] {
        DoubleClickRow(4);
        dialogs.QueueAnswer(mrYes);
        p.Tran06_DeleteBTN.Click();
    });
}

TEST_F(HistoryTest, Tran11PanelStepsUndoAndRedo) {
    ClickTab(2);
    ImportExample("tran11", form->btOpenT11);
    TTran11Panel& p = form->Tran11;
    // Here 修改 and 新增 only open the fields for typing; the row is written by 確認.
    ExpectUndoRedo("修改 and 確認", [&] {
        DoubleClickRow(2);
        p.btModify11.Click();
        Type(p.edtRateT11, "4.25");
        p.btConfirm11.Click();
    });
    ExpectUndoRedo("新增 and 確認 into a new row", [&] {
        p.btAdd11.Click();
        Type(p.edtBrokerIDT11, "9800");
        Type(p.edtBondIDT11, "A91104");
        // The first item of ComboBox1 is picked by its index, not by its text.
        PickItem(p.ComboBox1.Widget(), 0);
        Type(p.edtDateT11, "990101");
        TypeAmount(p.edtTotalPAmountT11, "1234.5", p.edtBrokerIDT11);
        TypeAmount(p.edtTotalAmountT11, "1000000", p.edtBrokerIDT11);
        Type(p.edtRateT11, "3.5");
        p.btConfirm11.Click();
    });
    ExpectUndoRedo("刪除", [&] {
        DoubleClickRow(1);
        dialogs.QueueAnswer(mrYes);
        p.btDel11.Click();
    });
}

TEST_F(HistoryTest, AStepThatChangesNothingLeavesNoStep) {
    ImportExample("tran01", form->LoadBtn_Tran01);
    // The step count is taken after the import, which is a step of its own.
    const std::size_t steps = form->History().Position();
    DoubleClickRow(2);
    dialogs.QueueAnswer(mrYes);
    form->Tran01.Tran01_ModifyBTN.Click(); // the row rewritten as it was
    // Typing -100 into the HP field makes the add that follows refuse to write the row.
    Type(form->Tran01.Tran01_HPEdt, "-100");
    form->Tran01.Tran01_OKBTN.Click(); // refused at writing
    EXPECT_EQ(form->History().Position(), steps);
    EXPECT_FALSE(form->HasUnexportedChanges());
}

TEST_F(HistoryTest, TheHistoryKeepsOnlyTheLastFewWholeGrids) {
    // Each import keeps the grid it replaced; six imports keep the last four.
    for (int i = 0; i < 6; ++i) {
        // From the second import on, the grid holds records, so each import asks first and OK is
        // queued for it.
        if (form->GridHoldsRecords()) {
            dialogs.QueueAnswer(mrOk);
        }
        ImportExample("tran01", form->LoadBtn_Tran01);
    }
    int undone = 0;
    // The cap of 10 keeps the loop finite even if CanUndo never turns false.
    while (form->History().CanUndo() && undone < 10) {
        Undo();
        ++undone;
    }
    // Four undos from the sixth import reach the second import's grid, not the empty start.
    EXPECT_EQ(undone, 4);
    EXPECT_TRUE(form->GridHoldsRecords()) << "the oldest grid kept is the second import's";
}

TEST_F(HistoryTest, UndoingAnImportOrAPageSwitchBringsBackRecordsColumnSetAndPage) {
    ImportExample("tran01", form->LoadBtn_Tran01);
    DoubleClickRow(2);
    Type(form->Tran01.Tran01_DealSeqEdt, "Z9999");
    form->Tran01.Tran01_OKBTN.Click();
    const GridTexts records = Texts();
    // Column 0's width and the row height depend on the column set, so checking them shows that
    // the Tran01 set came back.
    const int width = Grid().ColWidths(0);
    const int height = Grid().DefaultRowHeight();

    // A page switch with consent.
    dialogs.QueueAnswer(mrOk);
    ClickTab(2);
    ASSERT_EQ(Grid().ColCount(), 7);
    Undo();
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(form->FPrevPageIndex, 0);
    EXPECT_EQ(Texts(), records);
    EXPECT_EQ(Grid().ColWidths(0), width);
    EXPECT_EQ(Grid().DefaultRowHeight(), height);
    Redo();
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
    EXPECT_EQ(Grid().ColCount(), 7);
    // 80 is the width the seven-column set gives column 0.
    EXPECT_EQ(Grid().ColWidths(0), 80);
    Undo();
    ASSERT_EQ(Texts(), records);

    // OK to the import question, then the dialog cancelled.
    dialogs.QueueAnswer(mrOk);
    // A nullopt file answer cancels the dialog after the records have already been cleared, as
    // RowCount 2 shows, so the clear is a step that undo restores.
    dialogs.QueueFile(std::nullopt);
    form->LoadBtn_Tran01.Click();
    EXPECT_EQ(Grid().RowCount(), 2);
    Undo();
    EXPECT_EQ(Texts(), records);

    // A wrong name.
    dialogs.QueueAnswer(mrOk);
    // The content is a valid tran01 line, but the name tran01.txt is refused after the grid has
    // been cleared.
    dialogs.QueueFile(folder.Write("tran01.txt", Tran01Line() + "\r\n"));
    form->LoadBtn_Tran01.Click();
    EXPECT_EQ(Grid().RowCount(), 2);
    Undo();
    EXPECT_EQ(Texts(), records);

    // A Tran06E file from the Tran01 page: page, radio buttons and records back.
    dialogs.QueueAnswer(mrOk);
    dialogs.QueueFile(kExamples / "tran06e");
    form->LoadBtn_Tran01.Click();
    ASSERT_EQ(form->PageControl1.ActivePageIndex(), 1);
    const GridTexts tran06 = Texts();
    EXPECT_TRUE(form->RadioButton4.Checked());
    Undo();
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(Texts(), records);
    EXPECT_TRUE(form->RadioButton3.Checked());
    Redo();
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
    EXPECT_EQ(Texts(), tran06);
    EXPECT_TRUE(form->RadioButton4.Checked());
}

TEST_F(HistoryTest, TheCloseQuestionFollowsTheHistory) {
    ImportExample("tran01", form->LoadBtn_Tran01);
    EXPECT_FALSE(CloseAsks());
    // A click on heading 12 sorts the grid by that column.
    ClickHeading(12);
    EXPECT_TRUE(CloseAsks()) << "a sort counts as a change";
    Undo();
    EXPECT_FALSE(CloseAsks()) << "back at the imported records";
    Redo();
    EXPECT_TRUE(CloseAsks());
    dialogs.QueueFile(TypeNamedFile(folder.Dir() / "out"));
    form->SaveBtn_Tran01.Click();
    // The export marks the current history position. The close question then asks only when undo
    // or redo moves away from that position, as the checks below step through.
    ASSERT_TRUE(std::filesystem::exists(folder.Dir() / "out" / "tran01"));
    EXPECT_FALSE(CloseAsks()) << "exported";
    DoubleClickRow(1);
    dialogs.QueueAnswer(mrYes);
    form->Tran01.Tran01_DeleteBTN.Click();
    EXPECT_TRUE(CloseAsks());
    Undo();
    EXPECT_FALSE(CloseAsks()) << "undone to the exported state";
    Undo();
    EXPECT_TRUE(CloseAsks()) << "undone past the export";
    Redo();
    EXPECT_FALSE(CloseAsks());
    Redo();
    EXPECT_TRUE(CloseAsks()) << "redone past the export";
}

TEST_F(HistoryTest, AThousandStepsUndoBackToTheStart) {
    ImportExample("tran01", form->LoadBtn_Tran01);
    const GridTexts start = Texts();
    for (int i = 0; i < 1000; ++i) {
        // BeforeRowsChange(row, 1) and RecordsChanged around each direct cell write make one step.
        // Step 23, for example, writes "23" at column 23 % 19 = 4, row 1 + 23 % 5 = 4.
        form->BeforeRowsChange(1 + i % 5, 1);
        Grid().SetCells(i % 19, 1 + i % 5, std::to_string(i));
        form->RecordsChanged();
    }
    GridTexts end = Texts();
    // All 1000 undos must succeed, so these row steps are not capped like the whole-grid steps of
    // the imports above.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(form->History().Undo());
    }
    EXPECT_EQ(Texts(), start);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(form->History().Redo());
    }
    EXPECT_EQ(Texts(), end);
}

// Rows 1 to 4: 成交序號 A1 to A4, 總成交金額 100, 9.5, 20, 9.5 (a number column),
// 債券代號 B2, A1, B2, A10 and 客戶身分碼 (text columns).
TEST_F(HistoryTest, HeadingsSortNumbersAndTextsBothWaysStably) {
    ClickTab(1);
    ClickTab(0); // the Tran01 column set, rows 28 pixels high
    // Rows 1 to 4 take the records and row 5 is the empty row, 6 rows in all.
    Grid().SetRowCount(6);
    const char* seq[] = {"A1", "A2", "A3", "A4"};
    const char* amount[] = {"100", "9.5", "20", "9.5"};
    const char* bond[] = {"B2", "A1", "B2", "A10"};
    // Texts alike in their first eight bytes, and a Chinese one (high bytes).
    const std::string customer[] = {"ABCDEFGHJ", "ABCDEFGH", u8"王"_b5, "ABCDEFGHJ"};
    for (int r = 1; r <= 4; ++r) {
        Grid().SetCells(2, r, seq[r - 1]);
        Grid().SetCells(12, r, amount[r - 1]);
        Grid().SetCells(7, r, bond[r - 1]);
        Grid().SetCells(4, r, customer[r - 1]);
    }
    // Row 5 gets empty strings, the empty row each sort must keep last.
    for (int c = 0; c < 19; ++c) {
        Grid().SetCells(c, 5, "");
    }
    form->FEditRow = 1; // the record A1
    auto order = [&] {
        std::string s;
        for (int r = 1; r <= 4; ++r) {
            s += Grid().Cells(2, r) + " ";
        }
        return s;
    };
    const GridTexts unsorted = Texts();
    struct Case {
        int col;
        bool ascending;
        std::string order;
        int editRow;
    };
    // A new column sorts ascending, and a second click reverses it. Ties keep their current order.
    // Sorting by 12 gives 9.5 (A2), 9.5 (A4), 20 (A3), 100 (A1), by number and not by text, so A1
    // moves to row 4. Sorting by 4 from A1 A3 A4 A2 gives ABCDEFGH (A2), then ABCDEFGHJ (A1, A4),
    // then 王 (A3): texts compare past the eighth byte, and high bytes sort after ASCII.
    const Case cases[] = {
        {12, true, "A2 A4 A3 A1 ", 4},
        {12, false, "A1 A3 A2 A4 ", 1},
        {7, true, "A2 A4 A1 A3 ", 3},
        {7, false, "A1 A3 A4 A2 ", 1},
        {4, true, "A2 A1 A4 A3 ", 2},
        {4, false, "A3 A1 A4 A2 ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ClickHeading(c.col);
        EXPECT_EQ(form->SortColumn(), c.col);
        EXPECT_EQ(form->SortAscending(), c.ascending);
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(Grid().Cells(2, form->FEditRow), "A1") << "FEditRow follows its record";
        EXPECT_EQ(form->FEditRow, c.editRow);
        EXPECT_EQ(Grid().RowCount(), 6);
        for (int col = 0; col < 19; ++col) {
            EXPECT_EQ(Grid().Cells(col, 5), "") << "the empty row stays last";
        }
    }
    // The sorts undone: the rows as they were, the arrow as before each.
    Undo();
    EXPECT_EQ(order(), "A2 A1 A4 A3 ");
    EXPECT_EQ(form->SortColumn(), 4);
    EXPECT_TRUE(form->SortAscending());
    EXPECT_EQ(Grid().Cells(2, form->FEditRow), "A1") << "FEditRow follows its record through undo";
    Undo();
    EXPECT_EQ(order(), "A1 A3 A4 A2 ");
    EXPECT_EQ(form->SortColumn(), 7);
    EXPECT_FALSE(form->SortAscending());
    EXPECT_EQ(form->FEditRow, 1);
    Redo();
    EXPECT_EQ(order(), "A2 A1 A4 A3 ");
    EXPECT_EQ(Grid().Cells(2, form->FEditRow), "A1") << "and through redo";
    // After the redo, one undo and then four more undo all six sorts; SortColumn -1 means no sort.
    Undo();
    for (int i = 0; i < 4; ++i) {
        Undo();
    }
    EXPECT_EQ(Texts(), unsorted);
    EXPECT_EQ(form->FEditRow, 1);
    EXPECT_EQ(form->SortColumn(), -1);
}

TEST_F(HistoryTest, ACancelledSortGivesNoOrder) {
    PutRecords(5000);
    // Cancels every visible progress dialog. The zero-delay timer runs it from the event loop
    // while the sort is running.
    auto cancelProgress = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
                progress->cancel();
            }
        }
    };
    for (bool numbers : {false, true}) {
        // Both the text comparison and the number comparison must stop on cancel and return no
        // order.
        TLongAction action("sort", 100000, std::chrono::milliseconds(0));
        QTimer::singleShot(0, cancelProgress);
        EXPECT_FALSE(RecordOrder(Grid(), 2, 1, 5000, numbers, true, &action).has_value());
        EXPECT_TRUE(action.Cancelled());
    }
    // Without a long action, the descending text order puts row 9 first, since 'r9c2' compares
    // above every other 'r…c2' text byte by byte.
    const auto order = RecordOrder(Grid(), 2, 1, 5000, false, false, nullptr);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->front(), 9) << "r9c2 is the largest text by its bytes";
}

TEST_F(HistoryTest, TheSortedHeadingShowsItsDirection) {
    ImportExample("tran01", form->LoadBtn_Tran01);
    // Dark pixels of the arrow in the heading cell: rows of the triangle,
    // their widths from top to bottom.
    auto arrowRows = [&] {
        const QImage image = Grab(Keys());
        const TRect cell = Grid().CellRect(12, 0);
        std::vector<int> widths;
        for (int y = cell.Top; y < cell.Bottom; ++y) {
            int n = 0;
            // The arrow is looked for in the rightmost 16 pixels of the heading, counting the
            // pixels of its colour on each scan line.
            for (int x = cell.Right - 16; x < cell.Right; ++x) {
                n += PixelColor(image, x, y) == RGB(64, 64, 64);
            }
            if (n > 0) {
                widths.push_back(n);
            }
        }
        return widths;
    };
    EXPECT_TRUE(arrowRows().empty());
    ClickHeading(12);
    const auto up = arrowRows();
    ASSERT_GE(up.size(), 3u);
    // A narrow top row and a wide bottom row mean the point is upward; the second click must turn
    // it down.
    EXPECT_LT(up.front(), up.back()) << "ascending: the point is on top";
    ClickHeading(12);
    const auto down = arrowRows();
    ASSERT_GE(down.size(), 3u);
    EXPECT_GT(down.front(), down.back());
}

TEST_F(HistoryTest, ShortcutsRunTheActivePagesButtonsAndSwitchPages) {
    dialogs.QueueFile(kExamples / "tran01");
    // Ctrl+O and Ctrl+S run the active page's import and export, and the shortcut's export must
    // write the same bytes as the button's.
    PressKey(Keys(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_GT(Grid().RowCount(), 4);
    const auto out = folder.Dir() / "tran01";
    dialogs.QueueFile(out);
    PressKey(Keys(), Qt::Key_S, Qt::ControlModifier);
    const auto byButton = TypeNamedFile(folder.Dir() / "by-button");
    dialogs.QueueFile(byButton);
    form->SaveBtn_Tran01.Click();
    EXPECT_EQ(TempFolder::Read(out), TempFolder::Read(byButton));
    // The save dialog is offered tran01 as the file's name.
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Save).front(), "tran01");

    dialogs.QueueAnswer(mrCancel);
    PressKey(Keys(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Questions().back(), u8"畫面中仍有資料，請問是否要切換分頁?(切換後會清空資料)"_b5);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0) << "refused";
    dialogs.QueueAnswer(mrOk);
    // Ctrl+Tab and Ctrl+PageDown go to the next page, and Ctrl+Shift+Backtab and Ctrl+PageUp to
    // the previous one, wrapping at both ends.
    PressKey(Keys(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
    EXPECT_EQ(Grid().ColCount(), 22);
    // The switch with OK left the grid empty, so these switches ask nothing.
    PressKey(Keys(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
    PressKey(Keys(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0) << "past the last page, the first";
    PressKey(Keys(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
    PressKey(Keys(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
    EXPECT_EQ(Grid().ColCount(), 22);

    // While a Tran11 record is typed, its 匯入檔案 is disabled, and so is Ctrl+O.
    PressKey(Keys(), Qt::Key_Tab, Qt::ControlModifier);
    // From page 1, the Ctrl+Tab above reaches the Tran11 page, where 新增 starts a record.
    form->Tran11.btAdd11.Click();
    dialogs.ClearShown();
    PressKey(Keys(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.ShownBoxes().empty());
}

class OpenFromOutsideTest : public HistoryTest {
protected:
    // Sends a drag-enter and then a drop carrying the files' URLs to the window's centre. The
    // enter must be accepted, since a widget that refuses it gets no drop in a real drag.
    void Drop(const std::vector<std::filesystem::path>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& p : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p.string())));
        }
        data.setUrls(urls);
        QWidget* w = form->Widget();
        const QPointF at(w->width() / 2, w->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
    }
    std::vector<std::string> Messages() const { return dialogs.Texts(ScriptedDialogs::Kind::Message); }
};

TEST_F(OpenFromOutsideTest, AFileFromTheCommandLineOrADropImportsAsTheButtonWould) {
    // Two records: the default line carries dealer 1234 and the second one 5678.
    const auto tran01 = folder.Write("TRAN01", Tran01Line() + "\r\n" + Tran01Line({.dealer = "5678"}) + "\r\n");
    // `norvalt FILE` posts this call once the window shows.
    form->OpenFiles({tran01});
    EXPECT_TRUE(Questions().empty()) << "an empty grid asks nothing";
    // Two records, the heading row and the empty row make 4 rows.
    ASSERT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Grid().Cells(0, 2), "5678");
    EXPECT_FALSE(form->HasUnexportedChanges());

    // With records: the question first; Cancel keeps them.
    std::filesystem::create_directory(folder.Dir() / "b");
    const auto other = folder.Write("b/tran01", Tran01Line({.dealer = "4321"}) + "\r\n");
    dialogs.QueueAnswer(mrCancel);
    Drop({other});
    EXPECT_EQ(Questions().back(), u8"畫面中仍有資料，請問是否要匯入檔案?(匯入後會清空資料)"_b5);
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Grid().Cells(0, 1), "1234");
    // OK replaces them, and undo brings them back.
    dialogs.QueueAnswer(mrOk);
    Drop({other});
    // One record makes 3 rows.
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(0, 1), "4321");
    // Undo brings back the two records, and redo returns to the dropped file before the next open.
    Undo();
    EXPECT_EQ(Grid().Cells(0, 2), "5678");
    Redo();

    // A tran11 file switches the page as the import does.
    dialogs.QueueAnswer(mrOk);
    // A tran11 file moves to page 2 and its seven-column set.
    form->OpenFiles({kExamples / "tran11"});
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
    EXPECT_EQ(Grid().ColCount(), 7);
}

TEST_F(OpenFromOutsideTest, AWrongNameTwoFilesOrAFolderAreRefused) {
    form->OpenFiles({kExamples / "tran01"});
    const GridTexts records = Texts();

    // A wrong name: the page's message after the question, as the button does.
    dialogs.QueueAnswer(mrOk);
    Drop({folder.Write("tran01.txt", Tran01Line() + "\r\n")});
    EXPECT_EQ(Messages().back(), u8"載入資料檔明有誤！請確認是否為Tran01/Tran06/Tran06e/Tran11\r\n"_b5);
    EXPECT_EQ(Grid().RowCount(), 2);
    Undo();
    EXPECT_EQ(Texts(), records);

    // Two files, or a folder: a message, no question, nothing changed.
    dialogs.ClearShown();
    // Two dropped files, two files passed to OpenFiles, and a dropped folder are each refused with
    // one Message box and no question.
    Drop({kExamples / "tran01", kExamples / "tran11"});
    form->OpenFiles({kExamples / "tran01", kExamples / "tran11"});
    Drop({folder.Dir()});
    const auto shown = dialogs.ShownBoxes();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Message);
    }
    // The first box refuses more than one file, and the third names the folder.
    EXPECT_NE(shown[0].text.find(u8"一次只能開啟一個檔案"_b5), std::string::npos);
    EXPECT_NE(shown[2].text.find(u8"資料夾"_b5), std::string::npos);
    EXPECT_EQ(Texts(), records);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
}

} // namespace
