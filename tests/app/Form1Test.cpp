/*
 * Drives a real TForm1 through the Form1Test fixture, using clicks, key presses and queued dialog
 * answers, and then reads the grid, the form's fields and grabbed pixels. A page switch asks the
 * switch question only when the grid holds records; Cancel keeps everything, and OK resets the
 * grid to the new page's column set. Other tests cover the double-click that loads a row into the
 * Tran01 panel, Enter moving the focus, row and selection colours, text alignment, scrolling a
 * focused field into view, the splitter, and clipboard paste and cut.
 */
#include "Form1Fixture.h"

#include "entry/GridRows.h"
#include "text/Literal.h"
#include "toolkit/Edit.h"

#include <QAbstractScrollArea>
#include <QApplication>

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// Keeps the switch question in one place for the tests that compare the shown texts against it.
const std::string& SwitchQuestion() {
    return u8"畫面中仍有資料，請問是否要切換分頁?(切換後會清空資料)"_b5;
}

// RowCount 2 is the heading row plus one empty record row, which is where FEditRow 1 points. The
// grid's top lies 3 pixels below the 449-pixel page control.
TEST_F(Form1Test, StartState) {
    EXPECT_EQ(form->Caption(), u8"Norvalt V4.00 (2021/09/24更新)"_b5);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(Grid().ColCount(), 19);
    EXPECT_EQ(Grid().ColWidths(0), 70);
    EXPECT_EQ(Grid().ColWidths(18), 137);
    EXPECT_EQ(Grid().DefaultRowHeight(), 24);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().FixedRows(), 1);
    EXPECT_EQ(Grid().FixedCols(), 0);
    EXPECT_EQ(Grid().Cells(4, 0), u8"客戶身分碼"_b5);
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(Grid().Cells(c, 1), "");
    }
    EXPECT_EQ(form->FEditRow, 1);
    EXPECT_EQ(form->FSelectedRow, 0);
    EXPECT_EQ(form->FPrevPageIndex, 0);
    EXPECT_EQ(form->PageControl1.Height(), 449);
    EXPECT_EQ(form->ClientWidth(), 1525);
    EXPECT_EQ(form->ClientHeight(), 730);
    EXPECT_EQ(form->DataGrid.Top(), 449 + 3);
}

// On the way back to page 0 the column set's values replace the resource's, so width 64 and row
// height 28 take the place of 70 and 24. Row 1 is then filled with single spaces, which still
// count as no records.
TEST_F(Form1Test, SwitchingWithAnEmptyGridAsksNothingAndAppliesTheColumnSet) {
    ClickTab(1);
    EXPECT_EQ(Grid().ColCount(), 22);
    EXPECT_EQ(Grid().Cells(21, 0), u8"陸資身分識別碼"_b5);
    EXPECT_EQ(Grid().ColWidths(21), 720);
    ClickTab(2);
    EXPECT_EQ(Grid().ColCount(), 7);
    EXPECT_EQ(Grid().Cells(6, 0), u8"成交殖利率/百元價"_b5);
    ClickTab(0); // row 1 holds blanks only: still no records
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Grid().ColCount(), 19);
    EXPECT_EQ(Grid().ColWidths(0), 64);
    EXPECT_EQ(Grid().DefaultRowHeight(), 28);
    EXPECT_EQ(Grid().RowCount(), 2);
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(Grid().Cells(c, 1), " ");
    }
    EXPECT_EQ(form->FPrevPageIndex, 0);
}

// PutRecords(3) makes 5 rows. With Cancel queued, the click must leave the page, the columns, the
// rows and FPrevPageIndex exactly as they were.
TEST_F(Form1Test, SwitchingWithRecordsAsksAndCancelKeepsEverything) {
    PutRecords(3);
    dialogs.QueueAnswer(mrCancel);
    ClickTab(2);
    EXPECT_EQ(Questions(), std::vector<std::string>{SwitchQuestion()});
    EXPECT_EQ(dialogs.ShownBoxes()[0].caption, u8"提示"_b5);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(Grid().ColCount(), 19);
    EXPECT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(Grid().Cells(18, 3), "r3c18");
    EXPECT_EQ(form->FPrevPageIndex, 0);
}

// OK clears the records down to the heading row and one blank row of the 22-column set, and
// FPrevPageIndex follows the new page.
TEST_F(Form1Test, SwitchingWithRecordsAndOkResetsToTheNewSet) {
    PutRecords(3);
    dialogs.QueueAnswer(mrOk);
    ClickTab(1);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
    EXPECT_EQ(Grid().ColCount(), 22);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), " ");
    EXPECT_EQ(form->FPrevPageIndex, 1);
}

// Four records make 6 rows; ClearGrid brings the count back to 2 and keeps row 0's headings.
TEST_F(Form1Test, ClearGridLeavesTheHeadingsAndOneEmptyRow) {
    PutRecords(4);
    form->ClearGrid();
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(3, 0), u8"業務別"_b5);
    EXPECT_EQ(Grid().Cells(3, 1), "");
}

// A double-click on an empty cell still selects its row (FSelectedRow 2) but does not make it the
// edit row.
TEST_F(Form1Test, DoubleClickOnAnEmptyCellDoesNothing) {
    PutRecords(2);
    Grid().SetCells(5, 2, "");
    Grid().SetCells(12, 2, "100"); // the amounts load into the amount controls
    Grid().SetCells(13, 2, "100");
    // FEditRow is set here so the first check can show that the empty-cell click left it alone.
    form->FEditRow = 1;
    const TRect empty = Grid().CellRect(5, 2);
    DoubleClick(InputWidget(Grid()), empty.Left + 5, empty.Top + 5);
    EXPECT_EQ(form->FEditRow, 1);
    EXPECT_EQ(form->FSelectedRow, 2);
    // A double-click on a filled cell loads row 2 into the Tran01 panel and makes it the edit row.
    const TRect full = Grid().CellRect(4, 2);
    DoubleClick(InputWidget(Grid()), full.Left + 5, full.Top + 5);
    EXPECT_EQ(form->FEditRow, 2);
    EXPECT_EQ(form->Tran01.Tran01_CustomerIDEdt.Text(), "r2c4");

    // A row whose amount is not a number stops the loading; FEditRow stays.
    Grid().SetCells(12, 1, "abc");
    // Row 1's amount column now holds text that is not a number, so the load stops with an Error
    // dialog carrying the exact conversion text.
    const TRect first = Grid().CellRect(4, 1);
    DoubleClick(InputWidget(Grid()), first.Left + 5, first.Top + 5);
    EXPECT_EQ(form->FEditRow, 2);
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error),
              std::vector<std::string>{"'abc' is not a valid floating point value"});
    EXPECT_EQ(form->Tran01.Tran01_CustomerIDEdt.Text(), "r1c4") << "the fields loaded before it stay";
}

TEST_F(Form1Test, EnterInABoundEditMovesTheFocusToTheNextControl) {
    TEdit bound(&form->Page01.EntryArea), next(&form->Page01.EntryArea), unbound(&form->Page01.EntryArea);
    bound.SetBounds(10, 10, 80, 20);
    next.SetBounds(10, 40, 80, 20);
    unbound.SetBounds(10, 70, 80, 20);
    // Only this edit is wired to the form's key handler, so Return on the unbound edit must not
    // move the focus.
    bound.OnKeyDown = [this](TControl& s, int& k, TShiftState sh) { form->edtAccountKeyDown(s, k, sh); };
    bound.SetFocus();
    Settle();
    PressKey(bound.Widget(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(next.Focused());
    unbound.SetFocus();
    Settle();
    PressKey(unbound.Widget(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(unbound.Focused());
}

TEST_F(Form1Test, RowsAlternateBetweenTheTwoColours) {
    PutRecords(3);
    // Emptying row 1's first cell shows that a row gets its colour whatever its content holds.
    Grid().SetCells(0, 1, "");
    (void)Grab(InputWidget(Grid())); // the first paint gives each row its brush
    // This second grab is the one measured. Rows 1 and 3 share one colour and row 2 has the other.
    const QImage image = Grab(InputWidget(Grid()));
    const TRect r1 = Grid().CellRect(1, 1), r2 = Grid().CellRect(1, 2), r3 = Grid().CellRect(1, 3);
    EXPECT_EQ(PixelColor(image, r1.Left + 2, r1.Top + 2), RGB(155, 136, 149));
    EXPECT_EQ(PixelColor(image, r2.Left + 2, r2.Top + 2), RGB(178, 163, 174));
    EXPECT_EQ(PixelColor(image, r3.Left + 2, r3.Top + 2), RGB(155, 136, 149));
}

TEST_F(Form1Test, TextsAreCentredInColumnsUpTo18AndLeftAlignedBeyond) {
    ClickTab(1);
    PutRecords(2);
    for (int c = 0; c < 22; ++c) {
        Grid().SetCells(c, 2, "88");
    }
    // Making row 1 current keeps row 2 in the plain row colour. Scrolling to column 14 brings
    // columns 14 to 20 into view, so their cell rects have a width.
    Grid().SetRow(1);
    Grid().SetLeftCol(14);
    (void)Grab(InputWidget(Grid()));
    const QImage image = Grab(InputWidget(Grid()));
    for (int c : {14, 18, 19, 20}) {
        const TRect cell = Grid().CellRect(c, 2);
        ASSERT_GT(cell.Width(), 0) << c;
        // The text "88" is measured against row 2's background colour.
        const TRect ink = InkBounds(image, cell, RGB(178, 163, 174));
        ASSERT_GT(ink.Width(), 0) << c;
        const int leftGap = ink.Left - cell.Left, rightGap = cell.Right - ink.Right;
        // Centred means the left and right gaps differ by at most 3 pixels. Left-aligned means the
        // text starts within 6 pixels of the cell's left edge.
        if (c <= 18) {
            EXPECT_LE(std::abs(leftGap - rightGap), 3) << "column " << c << " is centred";
        } else {
            EXPECT_LE(leftGap, 6) << "column " << c << " is left-aligned";
        }
    }
    const TRect heading = Grid().CellRect(14, 0);
    const TRect ink = InkBounds(image, heading, clBtnFace == 0 ? 0 : RGB(240, 240, 240));
    EXPECT_LE(std::abs((ink.Left - heading.Left) - (heading.Right - ink.Right)), 4) << "headings are centred";
}

TEST_F(Form1Test, SelectedCellsShowTheSelectedColours) {
    PutRecords(3);
    Grid().SetSelection({1, 1, 3, 2}); // current cell (3, 2), the others selected
    Grid().SetFocus();                 // the current cell shows the focus colour only then
    Settle();
    (void)Grab(InputWidget(Grid()));
    const QImage image = Grab(InputWidget(Grid()));
    const TRect selected = Grid().CellRect(1, 1);
    const TRect focused = Grid().CellRect(3, 2);
    EXPECT_EQ(PixelColor(image, selected.Left + 2, selected.Top + 2), RGB(192, 180, 189));
    EXPECT_EQ(PixelColor(image, focused.Left + 2, focused.Top + 2), RGB(255, 255, 170));
    const TRect ink = InkBounds(image, selected, RGB(192, 180, 189));
    ASSERT_GT(ink.Width(), 0);
    // The lowest byte of each pixel inside the text's box is scanned; a minimum under 40 means the
    // text is drawn dark, not in a light colour.
    unsigned darkest = 255;
    for (int y = ink.Top; y < ink.Bottom; ++y) {
        for (int x = ink.Left; x < ink.Right; ++x) {
            darkest = std::min(darkest, PixelColor(image, x, y) & 0xFF);
        }
    }
    EXPECT_LT(darkest, 40u) << "selected text is black";

    // Moving the focus to a panel edit keeps the selection but takes the focus colour away from
    // the current cell.
    form->Tran01.Tran01_BrokerIDEdt.SetFocus();
    Settle();
    const QImage unfocused = Grab(InputWidget(Grid()));
    EXPECT_EQ(PixelColor(unfocused, focused.Left + 2, focused.Top + 2), RGB(192, 180, 189))
        << "without the focus the current cell is one of the selected";
}

TEST_F(Form1Test, AFieldThatGetsTheFocusScrollsIntoView) {
    // At 1024x700 the scroll box is too narrow to show the buy price edit.
    form->SetClientSize(1024, 700);
    Settle();
    auto* box = qobject_cast<QAbstractScrollArea*>(form->Page01.Box.Widget());
    ASSERT_NE(box, nullptr);
    // A field counts as shown only if its whole rectangle, mapped into the scroll box's viewport,
    // lies inside that viewport.
    auto shows = [&](TControl& field) {
        QWidget* w = field.Widget();
        const QRect at(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
        return box->viewport()->rect().contains(at);
    };
    TEdit& buy = form->Tran01.Tran01_BuyPriceEdt;
    ASSERT_FALSE(shows(buy)) << "the window is narrow enough to hide the forward balances";
    form->Tran01.Tran01_TotalDealCountEdt.SetFocus();
    Settle();
    // Three Tabs from the total deal count reach the buy price edit. The box must scroll to it,
    // and then back to the broker ID edit when that edit takes the focus.
    PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    PressKey(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    ASSERT_TRUE(buy.Focused());
    EXPECT_TRUE(shows(buy));
    form->Tran01.Tran01_BrokerIDEdt.SetFocus();
    Settle();
    EXPECT_TRUE(shows(form->Tran01.Tran01_BrokerIDEdt));
}

TEST_F(Form1Test, TheSplitterIsWhereThePointerFindsIt) {
    // The point one pixel below the splitter's top, at x 200, must hit the splitter widget itself
    // rather than a control laid over it.
    const QPoint middle(200, form->Splitter1.Top() + 1);
    QWidget* at = form->Widget()->childAt(middle);
    ASSERT_EQ(at, form->Splitter1.Widget());
    EXPECT_EQ(at->cursor().shape(), Qt::SplitVCursor);
}

} // namespace

namespace {

TEST_F(Form1Test, PasteAndCutLeaveOneEmptyRowAfterTheRecordsAndMarkTheGridChanged) {
    PutRecords(2); // rows 1 and 2, then the empty row 3
    const int last = Grid().ColCount() - 1;
    Grid().SetSelection({0, 1, last, 2});
    Grid().SendClipboardRequest(crCopy); // copy changes nothing
    // Two records, the heading row and the trailing empty row make 4 rows.
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_FALSE(form->HasUnexportedChanges());

    Grid().SetSelection({0, 3, last, 3}); // the empty last row
    // Shift+Insert pastes into the one-row selection, so only row 3 takes the first copied row. A
    // new empty row 4 then follows, giving 5 rows.
    PressKey(Grid().Widget(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Grid().Cells(0, 3), "r1c0");
    EXPECT_EQ(Grid().Cells(last, 3), "r1c" + std::to_string(last));
    EXPECT_EQ(Grid().RowCount(), 5);
    EXPECT_FALSE(RowHoldsText(Grid(), 4));
    EXPECT_TRUE(form->HasUnexportedChanges());

    Grid().SetSelection({0, 2, last, 3});
    // Shift+Delete cuts rows 2 and 3. The rows close up, and RowCount 3 leaves row 2 as the only
    // empty row after r1.
    PressKey(Grid().Widget(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(0, 1), "r1c0");
    EXPECT_FALSE(RowHoldsText(Grid(), 2));
}

} // namespace
