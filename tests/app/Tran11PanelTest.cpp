/*
 * Drives the Tran11 page, tab 2, through a mode kept in FTran11Mode. The panel is Idle at start
 * and goes to Adding after 新增 or Changing after 修改. 確認 or 取消 returns it to Idle, while a failing
 * check keeps the mode and leaves the fields open. Fields are locked while Idle, and leaving the
 * page and coming back locks them again without changing the mode. Buttons() packs the enabled
 * flags into one number so each state compares as a single value. Other tests import and export
 * lines of 54 bytes, and check that no file opens while a record is being typed on the page.
 */
#include "Form1Fixture.h"

#include "TestFiles.h"
#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// A record line: firm 9800, bond A91104, type 1, 24 September 2021, face 1234.5,
// amount 0, rate 3.5.
std::string Line(const std::string& bond = "A91104 ", const std::string& rate = "0035000") {
    // The parts are 4 + 7 + 1 + 7 + 14 + 14 + 7 = 54 bytes, so bond and rate arguments must keep
    // their 7-byte widths for the line to parse.
    return "9800" + bond + "1" + "1100924" + "00000000123450" + "00000000000000" + rate;
}

class Tran11PanelTest : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        ClickTab(2);
    }
    TTran11Panel& P() { return form->Tran11; }
    // Every amount typed here passes the broker ID edit as the base helper's third argument.
    void TypeAmount(TCurrencyEdit& edit, const std::string& text) {
        Form1Test::TypeAmount(edit, text, P().edtBrokerIDT11);
    }
    // A valid code-1 record typed as the user would.
    void TypeRecord(const std::string& bond = "A91104", const std::string& rate = "3.5") {
        Type(P().edtBrokerIDT11, "9800");
        Type(P().edtBondIDT11, bond);
        PickItem(P().ComboBox1.Widget(), 0);
        Type(P().edtDateT11, "990101");
        TypeAmount(P().edtTotalPAmountT11, "1234.5");
        TypeAmount(P().edtTotalAmountT11, "1000000");
        Type(P().edtRateT11, rate);
    }
    // 新增 comes first because typing only takes effect once the panel is in Adding mode.
    void Add(const std::string& bond = "A91104", const std::string& rate = "3.5") {
        P().btAdd11.Click();
        TypeRecord(bond, rate);
        P().btConfirm11.Click();
    }
    // The double-click lands 5 pixels inside the row's column 1 cell, so it hits that row and not
    // a border.
    void DoubleClickRow(int row) {
        const TRect cell = Grid().CellRect(1, row);
        DoubleClick(InputWidget(Grid()), cell.Left + 5, cell.Top + 5);
    }
    void Import(const std::string& bytes) {
        dialogs.QueueFile(folder.Write("tran11", bytes));
        form->btOpenT11.Click();
    }
    // Which of 新增, 修改, 刪除, 確認, 取消, 匯出檔案, 匯入檔案 are enabled, as a bit set.
    unsigned Buttons() {
        unsigned set = 0;
        unsigned bit = 1;
        for (TButton* b : {&P().btAdd11, &P().btModify11, &P().btDel11, &P().btConfirm11, &P().btCancel11,
                           &form->btSaveT11, &form->btOpenT11}) {
            set |= b->Enabled() ? bit : 0;
            bit <<= 1;
        }
        return set;
    }
    // Fields count as editable only when the broker and total amount edits are writable, the type
    // combo is enabled and the rate edit is white.
    bool Editable() {
        return !P().edtBrokerIDT11.ReadOnly() && !P().edtTotalAmountT11.ReadOnly() &&
               P().ComboBox1.Enabled() && P().edtRateT11.Color() == clWhite;
    }
    // Reads the first seven columns, which is all one record line fills.
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < 7; ++c) {
            cells.push_back(Grid().Cells(c, row));
        }
        return cells;
    }
    TempFolder folder;
};

TEST_F(Tran11PanelTest, StatesEnableTheirFieldsAndButtons) {
    EXPECT_EQ(Buttons(), 103u);
    EXPECT_FALSE(Editable());
    // When idle the date edit is greyed with this color as well as locked.
    EXPECT_EQ(P().edtDateT11.Color(), RGB(231, 231, 231));
    P().btAdd11.Click();
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Adding);
    EXPECT_EQ(form->FEditRow, -1);
    EXPECT_EQ(Buttons(), 24u);
    EXPECT_TRUE(Editable());
    P().btCancel11.Click();
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Idle);
    EXPECT_EQ(Buttons(), 103u);
    EXPECT_FALSE(Editable());

    // A page switch away and back locks the fields again without a state change.
    P().btAdd11.Click();
    TypeRecord();
    ClickTab(0);
    ClickTab(2);
    EXPECT_EQ(Buttons(), 103u);
    EXPECT_FALSE(Editable());
    EXPECT_EQ(P().edtBondIDT11.Text(), "A91104") << "the fields keep their texts";
}

TEST_F(Tran11PanelTest, AddedRecordsTakeTheBlankRowThenGrowTheGrid) {
    Add();
    // The row holds the formatted values: bond padded to 7, date to 7 digits, amounts to two
    // decimals and the rate to four.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"9800", "A91104 ", "1", "0990101", "1234.50", "1000000.00",
                                                "3.5000"}));
    // The first record fills the blank row 1, so the grid keeps two rows; only later adds grow it.
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(form->FEditRow, 1);
    EXPECT_EQ(Buttons(), 103u);
    EXPECT_FALSE(Editable());
    EXPECT_EQ(P().edtBondIDT11.Text(), "A91104") << "the typed values stay visible";
    Add("B2");
    EXPECT_EQ(Grid().Cells(1, 2), "B2     ");
    EXPECT_EQ(Grid().RowCount(), 3);

    // After an import the new record takes the empty row after the records.
    dialogs.QueueAnswer(mrOk);
    // Three imported lines give heading, three records and the empty row, 5 in all; the next add
    // fills row 4 without growing the grid.
    Import(Line() + "\r\n" + Line() + "\r\n" + Line() + "\r\n");
    ASSERT_EQ(Grid().RowCount(), 5);
    Add("C3");
    EXPECT_EQ(Grid().Cells(1, 4), "C3     ");
    EXPECT_EQ(Grid().RowCount(), 5);
}

TEST_F(Tran11PanelTest, AFailingCheckKeepsTheFieldsOpenAndARefusedRateStillEndsIdle) {
    P().btAdd11.Click();
    TypeRecord();
    // This date is refused by the check, so the mode stays Adding with the fields open and the 確認
    // and 取消 buttons enabled.
    Type(P().edtDateT11, "1100229");
    P().btConfirm11.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
              std::vector<std::string>{u8"成交日期錯誤\r\n"_b5});
    EXPECT_EQ(dialogs.ShownBoxes().back().caption, "Norvalt") << "the plain message box";
    EXPECT_EQ(Buttons(), 24u);
    EXPECT_TRUE(Editable());
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Adding);

    Type(P().edtDateT11, "1100924");
    // A rate of -100 passes the checks but fails at writing; the panel still ends Idle and row 1
    // keeps its blank.
    Type(P().edtRateT11, "-100");
    dialogs.ClearShown();
    P().btConfirm11.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
              std::vector<std::string>{u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5});
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(2, 1), " ");
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Idle);
    EXPECT_FALSE(Editable());
    EXPECT_EQ(P().edtRateT11.Text(), "-100");
}

TEST_F(Tran11PanelTest, CancelDeleteAndTheDeleteQuestion) {
    Add();
    P().btAdd11.Click();
    TypeRecord();
    // 取消 clears the fields and the type combo, so the following 刪除 finds nothing to delete and
    // asks no question.
    P().btCancel11.Click();
    EXPECT_EQ(P().edtBondIDT11.Text(), "");
    EXPECT_EQ(P().ComboBox1.ItemIndex(), -1);
    P().btDel11.Click(); // the fields are empty: nothing
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Confirm).empty());

    DoubleClickRow(1);
    EXPECT_EQ(P().edtTotalPAmountT11.Text(), "1234.5");
    dialogs.QueueAnswer(mrYes);
    // The confirmation quotes the face amount from the field, "1234.5", not the grid's "1234.50".
    P().btDel11.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Confirm).back(),
              u8"確定刪除本筆資料？\r\n面額: 1234.5"_b5);
    EXPECT_EQ(Row(1), std::vector<std::string>(7, "")) << "the only record is emptied, not removed";
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(P().edtBrokerIDT11.Text(), "");
}

// While Adding, a double-click copies the row's grid texts into the fields and leaves the mode as
// it was; 確認 then appends a new row.
TEST_F(Tran11PanelTest, ADoubleClickCopiesWhileAddingAndRetargetsWhileChanging) {
    Add("A1");
    Add("B2");
    P().btAdd11.Click();
    DoubleClickRow(1);
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Adding);
    EXPECT_EQ(P().edtBondIDT11.Text(), "A1     ");
    EXPECT_EQ(P().edtRateT11.Text(), "3.5000");
    EXPECT_EQ(P().edtDateT11.Text(), "0990101");
    EXPECT_TRUE(Editable());
    P().btConfirm11.Click();
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Grid().Cells(1, 3), "A1     ");

    // 修改 acts on the selected row and loads it by its own rules.
    DoubleClickRow(2);
    // 修改 loads the selected row its own way: the rate shows "3.5" where the double-click showed
    // "3.5000".
    P().btModify11.Click();
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Changing);
    EXPECT_EQ(form->FEditRow, 2);
    EXPECT_EQ(P().edtRateT11.Text(), "3.5");
    // In Changing mode a double-click moves FEditRow, so 確認 writes row 1 and row 2 keeps B2.
    DoubleClickRow(1); // retargets the change
    EXPECT_EQ(form->FEditRow, 1);
    Type(P().edtBondIDT11, "Z9");
    Type(P().edtRateT11, "3.5");
    P().btConfirm11.Click();
    EXPECT_EQ(Grid().Cells(1, 1), "Z9     ");
    EXPECT_EQ(Grid().Cells(1, 2), "B2     ");
    EXPECT_EQ(Grid().RowCount(), 4);
}

TEST_F(Tran11PanelTest, ModifyAndDeleteNeverActOnARowWithoutARecord) {
    Add();
    // Nothing selected yet: FSelectedRow is the heading row.
    ASSERT_EQ(form->FSelectedRow, 0);
    P().btModify11.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
              std::vector<std::string>{u8"請先在表格中選取要修改的資料，再按修改。"_b5});
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Idle);
    EXPECT_EQ(Buttons(), 103u);
    EXPECT_EQ(Grid().Cells(0, 0), u8"證券商代號"_b5);

    Add("B2");
    // A selected row of 7 lies beyond a grid of three rows, so 修改 leaves the panel Idle; 刪除 with
    // FEditRow 7 shows the delete message instead of asking.
    form->FSelectedRow = 7; // beyond the grid
    P().btModify11.Click();
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Idle);
    form->FEditRow = 7;
    dialogs.ClearShown();
    P().btDel11.Click();
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Confirm).empty());
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
              std::vector<std::string>{u8"請先在表格中雙擊要刪除的資料，再按刪除。"_b5});
    EXPECT_EQ(Grid().RowCount(), 3);
}

TEST_F(Tran11PanelTest, ModifyLoadsARecordWithABlankTypeSoThatItCanBeCorrected) {
    std::string blankType = Line("B2     ");
    // Offset 11 is the type byte after the 4-byte firm and the 7-byte bond, so this line has a
    // blank type.
    blankType[11] = ' ';
    Import(Line() + "\r\n" + blankType + "\r\n");
    ASSERT_EQ(Grid().Cells(2, 2), " ");
    DoubleClickRow(2); // shows the firm and the bond, then stops at the type
    form->FSelectedRow = 2;
    dialogs.ClearShown();
    // 修改 stops with the conversion error on the blank type yet still enters Changing with FEditRow
    // 2, so the record can be retyped and confirmed.
    P().btModify11.Click();
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Message).empty());
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error),
              std::vector<std::string>{"' ' is not a valid integer value"});
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Changing);
    EXPECT_TRUE(Editable());
    EXPECT_EQ(form->FEditRow, 2);
    TypeRecord("B2");
    P().btConfirm11.Click();
    EXPECT_EQ(Row(2), (std::vector<std::string>{"9800", "B2     ", "1", "0990101", "1234.50", "1000000.00",
                                                "3.5000"}));
    EXPECT_EQ(Grid().RowCount(), 4);
}

// Each opener is tried in both typing states; the row 1 double-click selects a record before 修改,
// and 取消 ends each round so the next starts Idle.
TEST_F(Tran11PanelTest, AFileIsNotOpenedWhileARecordIsBeingTyped) {
    Import(Line() + "\r\n");
    const std::filesystem::path other = folder.Write("tran11", Line("B2     ") + "\r\n");
    const struct {
        const char* name;
        std::function<void()> start;
    } states[] = {
        {"adding", [&] { P().btAdd11.Click(); }},
        {"changing",
         [&] {
             form->FSelectedRow = 1;
             P().btModify11.Click();
         }},
    };
    const struct {
        const char* name;
        std::function<void()> open;
    } openers[] = {
        {"a drop on the window, or the command line", [&] { form->OpenFiles({other}); }},
        {"匯入試算表", [&] { form->ImportSheet(other); }},
    };
    for (const auto& opener : openers) {
        for (const auto& s : states) {
            SCOPED_TRACE(std::string(s.name) + ", " + opener.name);
            DoubleClickRow(1);
            Settle();
            s.start();
            Type(P().edtBondIDT11, "C3");
            dialogs.ClearShown();
            opener.open();
            EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
                      std::vector<std::string>{u8"Tran11 正在新增或修改資料，請先按確認或取消，再開啟檔案。"_b5});
            EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::MessageBox).empty()) << "no question either";
            EXPECT_NE(form->FTran11Mode, TTran11Mode::Idle);
            EXPECT_TRUE(Editable());
            EXPECT_EQ(Buttons(), 24u);
            EXPECT_EQ(P().edtBondIDT11.Text(), "C3");
            // Row 1 still holds the first import's bond, so nothing of the other file reached the
            // grid.
            EXPECT_EQ(Grid().Cells(1, 1), "A91104");
            P().btCancel11.Click();
        }
    }
    // Idle, the file opens (after the question about the records shown).
    dialogs.QueueAnswer(mrOk);
    form->OpenFiles({other});
    EXPECT_EQ(Grid().Cells(1, 1), "B2");

    // A record left unfinished on the page, and the page left: files open.
    form->ClearGrid();
    // Adding is left unfinished when the page is switched away, and the files still open and bring
    // the Tran11 page back.
    P().btAdd11.Click();
    ClickTab(0);
    form->OpenFiles({other});
    EXPECT_EQ(Grid().Cells(1, 1), "B2");
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
}

TEST_F(Tran11PanelTest, DoubleClickingTheBlankRowEndsWithTheConversionError) {
    // The blank row's firm and bond load first, so FEditRow is already 1 when the type conversion
    // fails.
    DoubleClickRow(1);
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error),
              std::vector<std::string>{"' ' is not a valid integer value"});
    EXPECT_EQ(P().edtBondIDT11.Text(), " ") << "what was loaded before stays";
    EXPECT_EQ(form->FEditRow, 1);
}

TEST_F(Tran11PanelTest, ImportAndExport) {
    // The middle line lacks its first byte and is refused with one message; the other two lines
    // take rows, keeping the file's trimmed texts.
    Import(Line() + "\r\n" + Line().substr(1) + "\r\n" + Line("B2     ") + "\r\n");
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message).size(), 1u);
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"9800", "A91104", "1", "1100924", "1234.5", "0", "3.5"}));
    EXPECT_EQ(Grid().Cells(1, 2), "B2");

    const auto out = TypeNamedFile(folder.Dir() / "out", "tran11");
    dialogs.QueueFile(out);
    form->btSaveT11.Click();
    // The export pads each cell back to its fixed width, so both lines return to their original 54
    // bytes.
    EXPECT_EQ(TempFolder::Read(out), Line() + "\r\n" + Line("B2     ") + "\r\n")
        << "the empty row after the records is not written";
    EXPECT_EQ(dialogs.ShownBoxes().back().text, "tran11");

    // A last line with a rate out of range keeps the records before it.
    dialogs.QueueAnswer(mrOk);
    // The bad rate on the last line ends the import after one record, leaving three rows.
    Import(Line() + "\r\n" + Line("B2     ", "1E10   ") + "\r\n");
    EXPECT_EQ(Grid().RowCount(), 3);
    // No line of 54 bytes leaves two rows.
    dialogs.QueueAnswer(mrOk);
    // With no line of 54 bytes no record loads, and the grid keeps only the heading and one empty
    // row.
    Import(Line().substr(2) + "\r\n");
    EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(Tran11PanelTest, TheExampleFileRoundTrips) {
    const std::filesystem::path example = std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran11";
    dialogs.QueueFile(example);
    form->btOpenT11.Click();
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Message).empty());
    // The example file holds 12 records; the heading and the empty row make two more.
    EXPECT_EQ(Grid().RowCount(), 12 + 2);
    const auto out = folder.Dir() / "tran11";
    dialogs.QueueFile(out);
    form->btSaveT11.Click();
    EXPECT_EQ(TempFolder::Read(out), TempFolder::Read(example));
}

TEST_F(Tran11PanelTest, AnExportRightAfterTheSwitchEndsWithTheConversionError) {
    // Setting Adding mode without typing leaves blank fields, and the export fails converting them
    // before any file is written.
    form->FTran11Mode = TTran11Mode::Adding;
    const auto out = folder.Dir() / "never";
    dialogs.QueueFile(out);
    form->btSaveT11.Click();
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error),
              std::vector<std::string>{"' ' is not a valid floating point value"});
    EXPECT_FALSE(std::filesystem::exists(out));
    // A null file cancels the save dialog; the panel still returns to Idle.
    dialogs.QueueFile(std::nullopt);
    form->ClearFirstRow();
    form->btSaveT11.Click(); // cancelled: still the panel goes idle
    EXPECT_EQ(form->FTran11Mode, TTran11Mode::Idle);
}

} // namespace
