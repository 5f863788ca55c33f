/*
 * Drives the Tran06 page of the main form through its widgets: importing and exporting fixed-width
 * tran06 and tran06e files, typing records, and adding, changing and deleting grid rows. Each test
 * starts on page 1, and every file choice and dialog answer goes through the scripted dialogs. A
 * file or answer has to be queued before the click that shows its dialog. Afterwards the texts
 * shown per dialog kind are read back, so tests can check messages, confirmations and the save
 * name proposed. Imported and exported files live in a temporary folder owned by the fixture.
 */
#include "Form1Fixture.h"
#include "TestFiles.h"

#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

class Tran06Test : public Form1Test {
protected:
    // The base SetUp runs first so that the form exists before tab 1 is clicked.
    void SetUp() override {
        Form1Test::SetUp();
        ClickTab(1);
    }
    TTran06Panel& P() { return form->Tran06; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        return folder.Write(name, bytes);
    }
    // The path is queued before the click so that the file dialog opened by the load button has it
    // to return.
    void Import(const std::filesystem::path& path) {
        dialogs.QueueFile(path);
        form->LoadBtn_Tran06.Click();
    }
    // Exports into a file and returns its bytes.
    std::string Export() {
        // The extension-less name follows the radio buttons: RadioButton3 checked gives "tran06",
        // otherwise "tran06e", so the export type matches the page's mode.
        const auto out = TypeNamedFile(folder.Path("out"), form->RadioButton3.Checked() ? "tran06" : "tran06e");
        dialogs.QueueFile(out);
        form->SaveBtn_Tran06.Click();
        return TempFolder::Read(out);
    }
    // Needs at least one save dialog shown, since back() is taken unchecked.
    std::string ProposedName() const { return dialogs.Texts(ScriptedDialogs::Kind::Save).back(); }
    std::vector<std::string> Messages() const { return dialogs.Texts(ScriptedDialogs::Kind::Message); }
    std::vector<std::string> Confirms() const { return dialogs.Texts(ScriptedDialogs::Kind::Confirm); }

    // A valid record typed as the user would.
    void TypeRecord(const std::string& seq = "A0001") {
        Type(P().Tran06_BrokerIDEdt, "9800");
        Type(P().Tran06_DealDateEdt, "1100923");
        Type(P().Tran06_DealSeqEdt, seq);
        Type(P().Tran06_CustomerIDEdt, "王小明");
        Type(P().Tran06_BondIDEdt, "A91104");
        Type(P().Tran06_HPEdt, "1.2345");
        Type(P().Tran06_LPEdt, "1.1");
        Type(P().Tran06_APEdt, "1.15");
        TypeAmount(P().Tran06_TotalDealGCEdt, "1234567.89", P().Tran06_BrokerIDEdt);
        TypeAmount(P().Tran06_TotalDealCCEdt, "1000000", P().Tran06_BrokerIDEdt);
        Type(P().Tran06_TotalDealCountEdt, "12");
        Type(P().Tran06_BrokerAccEdt, "12345");
    }
    // The OK button writes the typed fields to the grid; rejected records leave an error box or
    // message instead.
    void AddRecord(const std::string& seq) {
        TypeRecord(seq);
        P().Tran06_OKBTN.Click();
    }

    TempFolder folder;
};

// The file name is matched without regard to case: "Tran06E" checks RadioButton4 and "tRAN06"
// checks RadioButton3, and the proposed save name follows.
TEST_F(Tran06Test, TheFilesNameSetsTheRadioButtonsAndTheProposedName) {
    EXPECT_TRUE(form->RadioButton3.Checked());
    const std::string line = Tran06Line();
    Import(Write("Tran06E", line + "\r\n"));
    EXPECT_TRUE(form->RadioButton4.Checked());
    EXPECT_EQ(Grid().ColCount(), 22);
    // Column 16 keeps the leading spaces the file had, which lets the export reproduce the line
    // byte for byte.
    EXPECT_EQ(Grid().Cells(16, 1), "  12345");
    EXPECT_EQ(Export(), line + "\r\n");
    EXPECT_EQ(ProposedName(), "tran06e");

    // A second import over existing records asks first, so the answer is queued before it.
    dialogs.QueueAnswer(mrOk); // replace the records
    Import(Write("tRAN06", line + "\r\n"));
    EXPECT_TRUE(form->RadioButton3.Checked());
    Export();
    EXPECT_EQ(ProposedName(), "tran06");

    // From the Tran01 page, the name switches the page first.
    dialogs.QueueAnswer(mrOk);
    ClickTab(0);
    dialogs.QueueFile(Write("tran06e", line + "\r\n"));
    form->LoadBtn_Tran01.Click();
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
    EXPECT_TRUE(form->RadioButton4.Checked());
}

// The middle line's rate is out of range, so only lines one and three take rows: heading, two
// records and the trailing empty row give 4.
TEST_F(Tran06Test, ARateOutOfRangeTakesNoRow) {
    TTran06LineParts rate;
    rate.shared.high = "9.9E+10";
    TTran06LineParts third;
    third.shared.dealer = "3333";
    Import(Write("tran06", Tran06Line() + "\r\n" + Tran06Line(rate) + "\r\n" + Tran06Line(third) + "\r\n"));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5});
    EXPECT_EQ(Grid().Cells(0, 1), "1234");
    EXPECT_EQ(Grid().Cells(0, 2), "3333");
    EXPECT_EQ(Grid().RowCount(), 4);
    // ParseTran06Line returns whether the line was accepted, and FormatTran06Line rebuilds a row's
    // line, so a parsed row round-trips to the same text.
    EXPECT_TRUE(form->ParseTran06Line(Tran06Line(third), 2));
    EXPECT_FALSE(form->ParseTran06Line(Tran06Line(rate), 2));
    EXPECT_EQ(form->FormatTran06Line(2), Tran06Line(third));
}

// Clean resets the deal type and DB type lists to their start texts and the amounts to 0.00, but
// leaves the China ID type as it was picked.
TEST_F(Tran06Test, StartAndCleanedLists) {
    EXPECT_EQ(P().Tran06_DealTypeCB.Items().size(), 3u);
    EXPECT_EQ(P().Tran06_DealDayCB.Text(), u8"空白"_b5);
    EXPECT_EQ(P().Tran06_DealPartnerCB.Items().size(), 11u);
    EXPECT_EQ(P().Tran06_ChinaIDTypeCB.Items().size(), 9u);
    EXPECT_EQ(P().Tran06_ChinaIDTypeCB.Text(), u8"空白"_b5);
    EXPECT_EQ(P().Tran06_PartnerIDEdt.MaxLength(), 4);
    EXPECT_EQ(P().Tran06_HPEdt.MaxLength(), 8);

    TypeRecord();
    Pick(P().Tran06_ChinaIDTypeCB, u8"取得我國居留證之大陸地區自然人"_b5);
    Pick(P().Tran06_DealTypeCB, u8"附條件-到期"_b5);
    Pick(P().Tran06_DBTyperCB, u8"未使用集保帳號撥轉"_b5);
    P().Tran06_CleanBTN.Click();
    EXPECT_EQ(P().Tran06_ChinaIDTypeCB.Text(), u8"取得我國居留證之大陸地區自然人"_b5);
    EXPECT_EQ(P().Tran06_DealTypeCB.Text(), u8"買賣斷"_b5);
    EXPECT_EQ(P().Tran06_DBTyperCB.Text(), u8"使用集保帳號撥轉"_b5);
    EXPECT_EQ(P().Tran06_BrokerAccEdt.Text(), "");
    EXPECT_EQ(P().Tran06_TotalDealGCEdt.DisplayedText(), "0.00");
    EXPECT_EQ(P().Tran06_TotalDealCCEdt.DisplayedText(), "0.00");
}

// Enter moves on in tab order, also from one group to the next, but not from
// the dealer code.
TEST_F(Tran06Test, EnterMovesToTheNextFieldInTabOrder) {
    // The last pair maps the broker ID edit to itself, so Enter there must leave focus in place.
    const std::pair<TControl*, TControl*> steps[] = {
        {&P().Tran06_DealSeqEdt, &P().Tran06_CTCB},
        {&P().Tran06_BSCB, &P().Tran06_DealTypeCB},
        {&P().Tran06_PartnerIDEdt, &P().Tran06_PartnerAccEdt},
        {&P().Tran06_DATyperCB, &P().Tran06_ChinaIDTypeCB},
        {&P().Tran06_BrokerIDEdt, &P().Tran06_BrokerIDEdt},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].first->SetFocus();
        // Settling before the key press lets the focus change land; settling after lets the move
        // happen before Focused() is read.
        Settle();
        PressKey(steps[i].first->Widget(), Qt::Key_Return);
        Settle();
        EXPECT_TRUE(steps[i].second->Focused()) << "step " << i;
    }
}

TEST_F(Tran06Test, AddingTwiceRefusesTheRepeatedSequence) {
    Pick(P().Tran06_ChinaIDTypeCB, u8"取得我國居留證之大陸地區自然人"_b5);
    AddRecord("A0001");
    EXPECT_TRUE(ErrorBoxes().empty()) << (ErrorBoxes().empty() ? "" : ErrorBoxes()[0]);
    // Three rows: heading, the new record and the empty row kept after the records.
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(4, 1), u8"王小明"_b5);
    EXPECT_EQ(Grid().Cells(8, 1), "--");
    EXPECT_EQ(Grid().Cells(12, 1), "1234567.89");
    EXPECT_EQ(Grid().Cells(16, 1), "12345");
    EXPECT_EQ(Grid().Cells(17, 1), "");
    EXPECT_EQ(Grid().Cells(21, 1), u8"取得我國居留證之大陸地區自然人"_b5);
    EXPECT_TRUE(form->HasUnexportedChanges());
    // The 21 bytes from offset 94 hold the broker account right-aligned in 7 characters ("
    // 12345"), then 11 spaces, then "114": 7 + 11 + 3 = 21.
    EXPECT_EQ(form->FormatTran06Line(1).substr(94, 21), "  12345" + std::string(11, ' ') + "114");

    // The fields still hold sequence A0001, so the second add repeats it and is refused without
    // adding a row.
    P().Tran06_OKBTN.Click();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{u8"「序號」不可重複\r\n"_b5});
    EXPECT_EQ(Grid().RowCount(), 3);
}

// The field check accepts -100, so no error box appears, but writing the row fails with the rate
// format message and the grid keeps its single blank row.
TEST_F(Tran06Test, ARateOfMinus100PassesTheCheckButIsRefusedAtWriting) {
    TypeRecord();
    Type(P().Tran06_HPEdt, "-100");
    P().Tran06_OKBTN.Click();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5});
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), " ") << "row 1 as the page switch left it";
}

// FEditRow points at row 1 until a double-click, so 修改 confirms with row 1's sequence even though
// the fields were typed for the second record.
TEST_F(Tran06Test, ModifyBeforeAnyDoubleClickActsOnRowOne) {
    AddRecord("A0001");
    AddRecord("B0002");
    ASSERT_EQ(Grid().RowCount(), 4);
    Type(P().Tran06_BondIDEdt, "NEW");
    P().Tran06_ModifyBTN.Click(); // answered No
    EXPECT_EQ(Confirms(), std::vector<std::string>{u8"確定修改本筆資料？\r\n序號: A0001"_b5});
    EXPECT_EQ(Grid().Cells(7, 1), "A91104");
    dialogs.QueueAnswer(mrYes);
    P().Tran06_ModifyBTN.Click();
    EXPECT_EQ(Grid().Cells(7, 1), "NEW");
    // The field's sequence B0002 is written to row 1 without the duplicate check, so rows 1 and 2
    // both hold B0002.
    EXPECT_EQ(Grid().Cells(2, 1), "B0002") << "changing writes the sequence unchecked";
    EXPECT_EQ(Grid().Cells(7, 2), "A91104");
}

// The confirmation quotes the sequence in the field (ZZZ), while the row removed is FEditRow, here
// 2; the fields are cleared afterwards.
TEST_F(Tran06Test, DeleteAsksWithTheFieldsSequenceAndRemovesTheEditRow) {
    AddRecord("A0001");
    AddRecord("B0002");
    AddRecord("C0003");
    DoubleClickCell(4, 2);
    EXPECT_EQ(form->FEditRow, 2);
    EXPECT_EQ(P().Tran06_DealSeqEdt.Text(), "B0002");
    Type(P().Tran06_DealSeqEdt, "ZZZ");
    dialogs.QueueAnswer(mrYes);
    P().Tran06_DeleteBTN.Click();
    EXPECT_EQ(Confirms(), std::vector<std::string>{u8"確定刪除本筆資料？\r\n序號: ZZZ"_b5});
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Grid().Cells(2, 1), "A0001");
    EXPECT_EQ(Grid().Cells(2, 2), "C0003");
    EXPECT_EQ(P().Tran06_BrokerIDEdt.Text(), "");

    // On a grid of two rows, row 1 is emptied whatever FEditRow holds.
    form->ClearGrid();
    // After ClearGrid the grid has two rows; a record typed there lets delete run, and row 1 is
    // emptied rather than removed even with FEditRow at 7.
    Grid().SetCells(2, 1, "X");
    TypeRecord();
    form->FEditRow = 7;
    dialogs.QueueAnswer(mrYes);
    P().Tran06_DeleteBTN.Click();
    EXPECT_EQ(Grid().Cells(2, 1), "");
    EXPECT_EQ(Grid().RowCount(), 2);
}

// 修改 and 刪除 need a record row: not -1 (after the Tran11 page's 新增) and not
// the empty row after the records.
TEST_F(Tran06Test, ModifyAndDeleteWithoutARecordRowSayWhatToDo) {
    AddRecord("A0001");
    AddRecord("B0002");
    // -1 is the value after the Tran11 page's 新增, 0 is the heading, 3 is the empty row after two
    // records, and 9 lies beyond the grid.
    for (int row : {-1, 0, 3, 9}) {
        form->FEditRow = row;
        dialogs.ClearShown();
        P().Tran06_ModifyBTN.Click();
        P().Tran06_DeleteBTN.Click();
        EXPECT_EQ(Messages(), (std::vector<std::string>{u8"請先在表格中雙擊要修改的資料，再按修改。"_b5,
                                                        u8"請先在表格中雙擊要刪除的資料，再按刪除。"_b5}))
            << row;
        EXPECT_TRUE(Confirms().empty());
        EXPECT_TRUE(ErrorBoxes().empty());
        EXPECT_EQ(Grid().RowCount(), 4);
        EXPECT_EQ(P().Tran06_BrokerIDEdt.Text(), "9800") << "the fields stay";
    }
}

// The steps this page shares with the Tran01 page: a written record is
// scrolled into view, the question before a change is captioned Confirm, and
// the export asks before leaving out rows after an empty sequence number.
TEST_F(Tran06Test, WrittenRecordsShowAndTheExportAsksBeforeLeavingRowsOut) {
    // Sixty records fill rows 1 to 60, so the added record lands on row 61, far below the top row.
    PutRecords(60);
    Grid().SetTopRow(1);
    AddRecord("Z9999");
    ASSERT_EQ(Grid().Cells(2, 61), "Z9999");
    EXPECT_GT(Grid().TopRow() + Grid().VisibleRowCount(), 61) << "the new record shows";
    Grid().SetTopRow(30);
    form->FEditRow = 3;
    dialogs.QueueAnswer(mrYes);
    P().Tran06_ModifyBTN.Click();
    EXPECT_EQ(dialogs.ShownBoxes().front().caption, "Confirm");
    ASSERT_EQ(Grid().Cells(2, 3), "Z9999");
    // The changed row 3 is scrolled to the top of the view, even though the view started at row
    // 30.
    EXPECT_EQ(Grid().TopRow(), 3);

    form->ClearGrid();
    Import(Write("tran06", Tran06Line() + "\r\n" + Tran06Line() + "\r\n" + Tran06Line() + "\r\n"));
    // Emptying row 2's sequence makes the export stop there; one record row follows it, which the
    // question counts.
    Grid().SetCells(2, 2, "");
    // Cancel ends the export before the save dialog, so no save name is proposed.
    dialogs.QueueAnswer(mrCancel);
    form->SaveBtn_Tran06.Click();
    EXPECT_EQ(Questions().back(),
              u8"第 2 列的「成交序號」是空的，匯出會停在這一列，其後還有 1 列資料不會寫入檔案。\r\n"
              u8"確定要匯出嗎？"_b5);
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Save).empty());
    dialogs.QueueAnswer(mrOk);
    // With OK the file holds only row 1, the row before the empty sequence.
    EXPECT_EQ(Export(), Tran06Line() + "\r\n");
}

TEST_F(Tran06Test, LoadingARowTakesDashesAsBlanks) {
    std::string line = Tran06Line();
    // Bytes 94 to 114 become 18 spaces and "12 ", blanking the broker account and the field that
    // follows it.
    line.replace(94, 21, std::string(18, ' ') + "12 ");
    Import(Write("tran06", line + "\r\n"));
    for (int c : {16, 17, 18}) {
        // Dashes in columns 16 to 18 load into the fields as a single space each, and the lists
        // fall back to their blank or start items.
        Grid().SetCells(c, 1, "--");
    }
    Pick(P().Tran06_ChinaIDTypeCB, u8"取得我國居留證之大陸地區自然人"_b5);
    DoubleClickCell(4, 1);
    EXPECT_EQ(P().Tran06_BrokerAccEdt.Text(), " ");
    EXPECT_EQ(P().Tran06_PartnerIDEdt.Text(), " ");
    EXPECT_EQ(P().Tran06_PartnerAccEdt.Text(), " ");
    EXPECT_EQ(P().Tran06_ChinaIDTypeCB.Text(), u8"空白"_b5);
    EXPECT_EQ(P().Tran06_DealDayCB.Text(), u8"空白"_b5);
    EXPECT_EQ(P().Tran06_DATyperCB.Text(), u8"未使用集保帳號撥轉"_b5);
    EXPECT_EQ(P().Tran06_TotalDealGCEdt.Text(), "1234567.89");

    dialogs.QueueAnswer(mrYes);
    P().Tran06_ModifyBTN.Click();
    EXPECT_TRUE(ErrorBoxes().empty()) << (ErrorBoxes().empty() ? "" : ErrorBoxes()[0]);
    EXPECT_EQ(Grid().Cells(16, 1), " ");
    // Writing the row back and exporting it gives the same line as the import, so the dashes did
    // not reach the file.
    EXPECT_EQ(Export(), line + "\r\n");

    // A text that is no item leaves the list as it was.
    Pick(P().Tran06_ChinaIDTypeCB, u8"取得我國居留證之大陸地區自然人"_b5);
    // Row 1's China ID text matches no list item, so the double-click leaves the earlier pick.
    Grid().SetCells(21, 1, "no such item");
    DoubleClickCell(4, 1);
    EXPECT_EQ(P().Tran06_ChinaIDTypeCB.Text(), u8"取得我國居留證之大陸地區自然人"_b5);
}

} // namespace
