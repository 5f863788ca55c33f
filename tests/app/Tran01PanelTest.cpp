/*
 * Exercises the Tran01 entry panel the way a user would: fields typed or picked, then OKBTN,
 * ModifyBTN, DeleteBTN and CleanBTN clicked, with the grid, the error boxes and the scripted
 * dialogs read after each step. FEditRow is the grid row that Modify and Delete act on; an add or
 * a double-click sets it, and tests also set it directly to reach rows beyond the records. The
 * grid keeps headings in row 0, records from row 1 and one empty row after them, so a grid of one
 * record has three rows. Confirmation answers are queued before the click that asks.
 */
#include "Form1Fixture.h"

#include "TestFiles.h"

#include <fstream>

#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

class Tran01PanelTest : public Form1Test {
protected:
    TTran01Panel& P() { return form->Tran01; }
    void TypeAmount(TCurrencyEdit& edit, const std::string& text) {
        Form1Test::TypeAmount(edit, text, P().Tran01_BrokerIDEdt);
    }
    // A valid 買賣斷 record typed as the user would.
    void TypeOutright(const std::string& seq = "A0001") {
        Type(P().Tran01_BrokerIDEdt, "9800");
        Type(P().Tran01_DealDateEdt, "1100923");
        Type(P().Tran01_DealSeqEdt, seq);
        Type(P().Tran01_CustomerIDEdt, "王小明");
        Pick(P().Tran01_DealTypeCB, u8"買賣斷"_b5);
        Type(P().Tran01_BondIDEdt, "A91104");
        Type(P().Tran01_HPEdt, "1.2345");
        Type(P().Tran01_LPEdt, "1.1");
        Type(P().Tran01_APEdt, "1.15");
        // This amount lands unchanged in grid column 12.
        TypeAmount(P().Tran01_TotalDealGCEdt, "1234567.89");
        TypeAmount(P().Tran01_TotalDealCCEdt, "1000000");
        Type(P().Tran01_TotalDealCountEdt, "12");
    }
    // Every field a valid record needs but the category and the balances.
    void TypeWithoutCategory(const std::string& seq) {
        Type(P().Tran01_BrokerIDEdt, "9800");
        Type(P().Tran01_DealDateEdt, "1100923");
        Type(P().Tran01_DealSeqEdt, seq);
        Type(P().Tran01_BondIDEdt, "A91104");
        Type(P().Tran01_HPEdt, "1");
        Type(P().Tran01_LPEdt, "1");
        Type(P().Tran01_APEdt, "1");
        TypeAmount(P().Tran01_TotalDealGCEdt, "100");
        TypeAmount(P().Tran01_TotalDealCCEdt, "100");
        Type(P().Tran01_TotalDealCountEdt, "1");
    }
    // The process id keeps concurrent runs apart; callers remove the returned path's parent folder
    // after use.
    std::filesystem::path TempFile(const std::string& name) {
        return TypeNamedFile(std::filesystem::temp_directory_path() /
                             ("norvalt-panel-" + std::to_string(::getpid()) + name));
    }
};

// Before any category is picked: no deal type chosen, an empty side list, nine terms with none
// chosen, and a settlement list holding one blank item.
TEST_F(Tran01PanelTest, StartContentsOfTheLists) {
    EXPECT_EQ(P().Tran01_CTCB.Text(), u8"自營"_b5);
    EXPECT_EQ(P().Tran01_DealTypeCB.ItemIndex(), -1);
    EXPECT_TRUE(P().Tran01_BSCB.Items().empty());
    EXPECT_EQ(P().Tran01_DealDayCB.Items().size(), 9u);
    EXPECT_EQ(P().Tran01_DealDayCB.Items()[2], u8"2=2-10 天"_b5);
    EXPECT_EQ(P().Tran01_DealDayCB.ItemIndex(), -1);
    EXPECT_EQ(P().Tran01_PayDayCB.Items(), std::vector<std::string>{""});
    EXPECT_EQ(P().Tran01_BrokerIDEdt.MaxLength(), 4);
    EXPECT_EQ(P().Tran01_BuyPriceEdt.MaxLength(), 13);
}

TEST_F(Tran01PanelTest, TheCategoryDecidesTheListsRatesAndBalances) {
    const std::string blank = u8"空白"_b5;
    struct Case {
        std::string category;
        std::vector<std::string> sides;
        std::size_t terms;
        std::string firstTerm;
        std::string firstCounterparty;
        std::size_t settlements;
        std::string rate;
        std::string balance;
    };
    // Each row: category, side list, number of terms, first term shown, first counterparty,
    // settlement count, rate fields and balances. 遠期買賣斷 offers 5 settlements and leaves rates and
    // balances empty; the others set both balances to 0, and 附條件-到期 also sets both rates to 0.
    const Case cases[] = {
        {u8"附條件-到期"_b5, {u8"買"_b5, u8"賣"_b5}, 1, blank, u8"債券自營商(銀行)"_b5, 1, "0", "0"},
        {u8"遠期買賣斷"_b5, {u8"買"_b5, u8"賣"_b5}, 1, blank, blank, 5, "", ""},
        {u8"RS融券-承作"_b5, {u8"買"_b5}, 8, u8"隔夜"_b5, u8"債券自營商(銀行)"_b5, 1, "", "0"},
        {u8"附條件-承作"_b5, {u8"買"_b5, u8"賣"_b5}, 8, u8"隔夜"_b5, u8"債券自營商(銀行)"_b5, 1, "", "0"},
    };
    for (const auto& c : cases) {
        Pick(P().Tran01_DealTypeCB, c.category);
        EXPECT_EQ(P().Tran01_BSCB.Items(), c.sides) << c.category;
        // The first side is selected after every pick.
        EXPECT_EQ(P().Tran01_BSCB.ItemIndex(), 0);
        EXPECT_EQ(P().Tran01_DealDayCB.Items().size(), c.terms);
        EXPECT_EQ(P().Tran01_DealDayCB.Text(), c.firstTerm);
        EXPECT_EQ(P().Tran01_DealPartnerCB.Text(), c.firstCounterparty);
        EXPECT_EQ(P().Tran01_DealPartnerCB.Items().back(), u8"陸資"_b5);
        EXPECT_EQ(P().Tran01_PayDayCB.Items().size(), c.settlements);
        EXPECT_EQ(P().Tran01_PayDayCB.Text(), blank);
        EXPECT_EQ(P().Tran01_HPEdt.Text(), c.rate);
        EXPECT_EQ(P().Tran01_APEdt.Text(), c.rate);
        EXPECT_EQ(P().Tran01_BuyPriceEdt.Text(), c.balance);
        EXPECT_EQ(P().Tran01_SellPriceEdt.Text(), c.balance);
    }
}

TEST_F(Tran01PanelTest, AddingAValidOutrightRecordIntoAnEmptyGrid) {
    TypeOutright();
    P().Tran01_OKBTN.Click();
    EXPECT_TRUE(ErrorBoxes().empty()) << (ErrorBoxes().empty() ? "" : ErrorBoxes()[0]);
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(0, 1), "9800");
    EXPECT_EQ(Grid().Cells(4, 1), u8"王小明"_b5);
    EXPECT_EQ(Grid().Cells(6, 1), u8"買賣斷"_b5);
    // Columns 8 and 16, which the outright record leaves untyped, hold "--"; column 17, the buy
    // balance, holds 0.
    EXPECT_EQ(Grid().Cells(8, 1), "--");
    EXPECT_EQ(Grid().Cells(12, 1), "1234567.89");
    EXPECT_EQ(Grid().Cells(15, 1), u8"債券自營商(銀行)"_b5);
    EXPECT_EQ(Grid().Cells(16, 1), "--");
    EXPECT_EQ(Grid().Cells(17, 1), "0");
    EXPECT_EQ(Grid().Cells(2, 2), "");
    // The add makes the new row the edit row.
    EXPECT_EQ(form->FEditRow, 1);

    // A second record with the same sequence number is refused.
    P().Tran01_OKBTN.Click();
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(ErrorBoxes()[0], u8"「序號」不可重複\r\n"_b5);
    EXPECT_EQ(Grid().RowCount(), 3);
}

TEST_F(Tran01PanelTest, ASixDigitDateIsExportedWithSevenAndLoadsBackAsTyped) {
    TypeOutright();
    Type(P().Tran01_DealDateEdt, "991231");
    P().Tran01_OKBTN.Click();
    // The grid keeps the six digits as typed; the export pads the date to seven, seen in bytes 4
    // to 10 of the written line.
    EXPECT_EQ(Grid().Cells(1, 1), "991231");
    const auto out = TempFile("date");
    dialogs.QueueFile(out);
    form->SaveBtn_Tran01.Click();
    const std::string bytes = TempFolder::Read(out);
    std::filesystem::remove_all(out.parent_path());
    EXPECT_EQ(bytes.substr(4, 7), "0991231");
    Grid().SetCells(1, 1, "0991231"); // as an import of that file would hold it
    // Clean first, so the fields read after the double-click come from the row and not from what
    // was typed.
    P().Tran01_CleanBTN.Click();
    const TRect cell = Grid().CellRect(1, 1);
    DoubleClick(InputWidget(Grid()), cell.Left + 5, cell.Top + 5);
    EXPECT_EQ(P().Tran01_DealDateEdt.Text(), "991231");
    EXPECT_EQ(P().Tran01_TotalDealGCEdt.Text(), "1234567.89");
    EXPECT_EQ(P().Tran01_DealTypeCB.Text(), u8"買賣斷"_b5);
    EXPECT_EQ(P().Tran01_BuyPriceEdt.Text(), "0");
}

TEST_F(Tran01PanelTest, AfterCleanTheBalancesAreEmptyUntilTypedAgain) {
    TypeOutright();
    P().Tran01_CleanBTN.Click();
    // Clean keeps the picked category but empties the balances.
    EXPECT_EQ(P().Tran01_DealTypeCB.Text(), u8"買賣斷"_b5);
    EXPECT_EQ(P().Tran01_BuyPriceEdt.Text(), "");
    TypeWithoutCategory("1");
    P().Tran01_OKBTN.Click();
    // Empty balances fail both checks a non-forward record has, one error line each.
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(ErrorBoxes()[0], u8"非遠期交易 買進餘額須 = 0\r\n非遠期交易 賣出餘額須 = 0\r\n"_b5);
    Type(P().Tran01_BuyPriceEdt, "0");
    Type(P().Tran01_SellPriceEdt, "0");
    P().Tran01_OKBTN.Click();
    // Still one box: the second add passed and wrote the record.
    EXPECT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(Grid().RowCount(), 3);
}

TEST_F(Tran01PanelTest, ARecordAddedBeforeAnyCategoryIsExportedAsCode5) {
    TypeWithoutCategory("7");
    Type(P().Tran01_BuyPriceEdt, "0");
    Type(P().Tran01_SellPriceEdt, "0");
    P().Tran01_OKBTN.Click();
    ASSERT_TRUE(ErrorBoxes().empty()) << ErrorBoxes()[0];
    // No category leaves column 6 empty, yet the formatted line carries code 5 at index 29, and
    // sequence 7 is padded to six digits from index 11.
    EXPECT_EQ(Grid().Cells(6, 1), "");
    EXPECT_EQ(form->FormatTran01Line(1)[29], '5');
    EXPECT_EQ(form->FormatTran01Line(1).substr(11, 6), "000007");
}

TEST_F(Tran01PanelTest, ModifyChangesTheEditRowAfterTheQuestion) {
    TypeOutright();
    P().Tran01_OKBTN.Click();
    TypeOutright("B0002");
    P().Tran01_OKBTN.Click();
    ASSERT_EQ(Grid().RowCount(), 4);
    Type(P().Tran01_BondIDEdt, "NEW");
    // No to the confirmation leaves row 1 as it was.
    dialogs.QueueAnswer(mrNo);
    P().Tran01_ModifyBTN.Click();
    EXPECT_EQ(Grid().Cells(7, 1), "A91104");
    dialogs.QueueAnswer(mrYes);
    P().Tran01_ModifyBTN.Click();
    // The question names the row's own sequence, A0001, while the fields hold B0002, which is
    // written over it unchecked, so rows 1 and 2 then share B0002.
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Confirm).back(), u8"確定修改本筆資料？\r\n序號: A0001"_b5);
    EXPECT_EQ(dialogs.ShownBoxes().back().caption, "Confirm");
    EXPECT_EQ(Grid().Cells(7, 1), "NEW");
    EXPECT_EQ(Grid().Cells(2, 1), "B0002") << "changing writes the sequence number unchecked";
    EXPECT_EQ(Grid().Cells(7, 2), "A91104");
}

TEST_F(Tran01PanelTest, ModifyAndDeleteActOnlyOnARecordRow) {
    TypeOutright();
    P().Tran01_OKBTN.Click();
    const std::string modifyFirst = u8"請先在表格中雙擊要修改的資料，再按修改。"_b5;
    const std::string noRecord = u8"要修改的這一列沒有資料；請在表格中雙擊要修改的資料，再按修改。"_b5;
    const std::string deleteFirst = u8"請先在表格中雙擊要刪除的資料，再按刪除。"_b5;
    // Beyond the grid, and the empty row after the records (there, but
    // holding no record): nothing is asked or written, and the message box
    // carries the program's title.
    for (int row : {5, 2}) {
        dialogs.ClearShown();
        form->FEditRow = row;
        P().Tran01_ModifyBTN.Click();
        P().Tran01_DeleteBTN.Click();
        EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Confirm).empty()) << row;
        EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
                  (std::vector{row == 2 ? noRecord : modifyFirst, deleteFirst}))
            << row;
        EXPECT_EQ(dialogs.ShownBoxes().back().caption, "Norvalt");
        EXPECT_EQ(Grid().RowCount(), 3);
        EXPECT_EQ(Grid().Cells(0, 2), "");
        EXPECT_EQ(Grid().Cells(2, 1), "A0001");
    }

    // The blank row a page switch leaves is no record either: a change written
    // there would be overwritten by the next 新增.
    form->PageControl1.SetActivePageIndex(1);
    form->PageControl1Change(); // the question is refused: the records stay
    ASSERT_EQ(Grid().RowCount(), 3);
    // After clearing, a switch to page 1 and back leaves row 1 holding a single space, which
    // Modify must not take for a record.
    form->ClearGrid();
    form->PageControl1.ClickTab(1);
    form->PageControl1.ClickTab(0);
    ASSERT_EQ(Grid().Cells(2, 1), " ");
    form->FEditRow = 1;
    dialogs.ClearShown();
    P().Tran01_ModifyBTN.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message), std::vector{noRecord});
    EXPECT_EQ(Grid().Cells(0, 1), " ");
}

TEST_F(Tran01PanelTest, ARecordWhoseSequenceNumberWasEmptiedCanStillBeChanged) {
    TypeOutright();
    P().Tran01_OKBTN.Click();
    TypeOutright("B0002");
    P().Tran01_OKBTN.Click();
    form->FEditRow = 1;
    // The sequence field is emptied directly and the change confirmed, so row 1's sequence becomes
    // empty.
    P().Tran01_DealSeqEdt.SetText("");
    dialogs.QueueAnswer(mrYes);
    P().Tran01_ModifyBTN.Click();
    ASSERT_EQ(Grid().Cells(2, 1), "");
    // The row is still reached through FEditRow: the confirmation shows its empty sequence and
    // C0003 is written.
    Type(P().Tran01_DealSeqEdt, "C0003");
    dialogs.QueueAnswer(mrYes);
    P().Tran01_ModifyBTN.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Confirm).back(), u8"確定修改本筆資料？\r\n序號: "_b5);
    EXPECT_EQ(Grid().Cells(2, 1), "C0003");
}

TEST_F(Tran01PanelTest, AWrittenRecordIsScrolledIntoView) {
    PutRecords(60);
    // Sixty records with the view at the top; the new record lands in row 61, below the view.
    Grid().SetTopRow(1);
    TypeOutright("Z9999");
    P().Tran01_OKBTN.Click();
    ASSERT_EQ(Grid().Cells(2, 61), "Z9999");
    EXPECT_LE(Grid().TopRow(), 61);
    EXPECT_GT(Grid().TopRow() + Grid().VisibleRowCount(), 61) << "the new record shows";

    // Modify on row 3 while the view starts at row 30 scrolls back so row 3 is the top row.
    Grid().SetTopRow(30);
    form->FEditRow = 3;
    dialogs.QueueAnswer(mrYes);
    P().Tran01_ModifyBTN.Click();
    ASSERT_EQ(Grid().Cells(2, 3), "Z9999");
    EXPECT_EQ(Grid().TopRow(), 3);
}

TEST_F(Tran01PanelTest, Delete) {
    P().Tran01_DeleteBTN.Click(); // both codes empty
    EXPECT_TRUE(dialogs.ShownBoxes().empty());

    TypeOutright();
    P().Tran01_OKBTN.Click();
    TypeOutright("B0002");
    P().Tran01_OKBTN.Click();
    form->FEditRow = 1;
    dialogs.QueueAnswer(mrYes);
    P().Tran01_DeleteBTN.Click();
    // The confirmation names the fields' sequence, B0002, yet row 1's record, A0001, is removed,
    // B0002 moves up and the fields are cleared.
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Confirm).back(), u8"確定刪除本筆資料？\r\n序號: B0002"_b5);
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(2, 1), "B0002");
    EXPECT_EQ(P().Tran01_BrokerIDEdt.Text(), "");
    P().Tran01_DeleteBTN.Click(); // the fields are empty now
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Confirm).size(), 1u);

    // On a grid of 2 rows, row 1 is emptied whatever FEditRow holds.
    form->ClearGrid();
    Grid().SetCells(2, 1, "X");
    TypeOutright();
    form->FEditRow = 7;
    dialogs.QueueAnswer(mrYes);
    P().Tran01_DeleteBTN.Click();
    EXPECT_EQ(Grid().Cells(2, 1), "");
    EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(Tran01PanelTest, ANegativeRatePassesTheCheckButIsRefusedAtWriting) {
    TypeOutright();
    Type(P().Tran01_HPEdt, "-150");
    P().Tran01_OKBTN.Click();
    // No error box: the field check accepts -150; the write then fails with one message and the
    // grid keeps only its empty row.
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
              std::vector<std::string>{u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5});
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), "");
}

TEST_F(Tran01PanelTest, AForwardTradesBalanceIsTidiedInTheField) {
    TypeOutright();
    Pick(P().Tran01_DealTypeCB, u8"遠期買賣斷"_b5);
    Type(P().Tran01_HPEdt, "1");
    Type(P().Tran01_LPEdt, "1");
    Type(P().Tran01_APEdt, "1");
    Type(P().Tran01_TotalDealCountEdt, "0");
    P().Tran01_TotalDealGCEdt.SetValue(0);
    P().Tran01_TotalDealCCEdt.SetValue(0);
    // Leading zeros typed in the buy balance are dropped both in the field and in grid column 17.
    Type(P().Tran01_BuyPriceEdt, "00500");
    Type(P().Tran01_SellPriceEdt, "0");
    P().Tran01_OKBTN.Click();
    EXPECT_TRUE(ErrorBoxes().empty()) << (ErrorBoxes().empty() ? "" : ErrorBoxes()[0]);
    EXPECT_EQ(P().Tran01_BuyPriceEdt.Text(), "500");
    EXPECT_EQ(Grid().Cells(17, 1), "500");
}

TEST_F(Tran01PanelTest, ClosingWithUnexportedChangesAsks) {
    bool canClose = true;
    form->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose) << "nothing typed: no question";
    EXPECT_TRUE(Questions().empty());

    TypeOutright();
    P().Tran01_OKBTN.Click();
    form->FormCloseQuery(canClose); // answered by its safe button, 取消
    EXPECT_FALSE(canClose);
    const auto closeQuestions = [&] { return dialogs.Texts(ScriptedDialogs::Kind::Ask).size(); };
    ASSERT_EQ(closeQuestions(), 1u);
    EXPECT_EQ(dialogs.ShownBoxes().back().caption, u8"提示"_b5);

    const auto out = TempFile("close");
    dialogs.QueueFile(out);
    form->SaveBtn_Tran01.Click();
    std::filesystem::remove_all(out.parent_path());
    canClose = true;
    form->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose) << "exported since: no question";
    EXPECT_EQ(closeQuestions(), 1u);

    // Records given up at a page switch need no question either.
    TypeOutright("B0002");
    P().Tran01_OKBTN.Click();
    // Ok answers the page switch's question, giving up the typed record.
    dialogs.QueueAnswer(mrOk);
    form->PageControl1.ClickTab(2);
    form->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(Questions().size(), 1u) << "only the page switch asked";
    EXPECT_EQ(closeQuestions(), 1u);
}

TEST_F(Tran01PanelTest, ClosingAsksOnlyWhileTypedRecordsAreStillInTheGrid) {
    // True when this close query showed an Ask box, counted before and after; the canClose result
    // is not used.
    auto asks = [&] {
        const std::size_t before = dialogs.Texts(ScriptedDialogs::Kind::Ask).size();
        bool canClose = true;
        form->FormCloseQuery(canClose);
        return dialogs.Texts(ScriptedDialogs::Kind::Ask).size() > before;
    };
    // Records given up at the import question, and the open dialog cancelled.
    TypeOutright();
    P().Tran01_OKBTN.Click();
    ASSERT_TRUE(asks());
    // Ok gives up the records at the import question and the cancelled open dialog reads no file,
    // so nothing typed remains.
    dialogs.QueueAnswer(mrOk);
    dialogs.QueueFile(std::nullopt);
    form->LoadBtn_Tran01.Click();
    EXPECT_FALSE(asks());

    // 刪除 on an empty grid of two rows deletes nothing.
    TypeOutright();
    dialogs.QueueAnswer(mrYes);
    P().Tran01_DeleteBTN.Click();
    EXPECT_FALSE(asks());

    // A record added and deleted again leaves nothing to lose.
    TypeOutright();
    P().Tran01_OKBTN.Click();
    // The added record is made the edit row and deleted, leaving row 1 empty.
    form->FEditRow = 1;
    dialogs.QueueAnswer(mrYes);
    P().Tran01_DeleteBTN.Click();
    ASSERT_EQ(Grid().Cells(2, 1), "");
    EXPECT_FALSE(asks());
}

} // namespace
