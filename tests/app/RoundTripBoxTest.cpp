/*
 * Checks that importing a tran file whose bytes an export would not write back unchanged shows one
 * copyable box listing each such field, giving its line, the file's bytes and the bytes the export
 * would write. Each test builds file text from the fixture's sample lines, overwrites chosen byte
 * positions with Replaced, and loads it through Import, which queues the dialog answers and the
 * file before clicking a load button. The box texts are then compared with Header followed by one
 * line per field. The clipboard's tab-separated copy is checked too, and it holds fields the box
 * leaves out.
 */
#include "Form1Fixture.h"

#include "TestFiles.h"
#include "media/RoundTrip.h"
#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// Overwrites bytes.size() bytes starting at the 1-based position start, so the line keeps its
// length: Replaced("ABCDE", 2, "xy") gives "AxyDE". The line is taken by value, so the sample
// stays unchanged and calls can be nested.
std::string Replaced(std::string line, std::size_t start, const std::string& bytes) {
    return line.replace(start - 1, bytes.size(), bytes);
}

// What the export will change, as the import tells it.
class RoundTripBoxTest : public Form1Test {
protected:
    // Answers OK to the question before replacing records.
    void Import(const std::string& name, const std::string& bytes, TButton& button) {
        // The OK answer is queued only when records are already in the grid, which is the case in
        // which the window asks before replacing them.
        if (form->GridHoldsRecords()) {
            dialogs.QueueAnswer(mrOk);
        }
        dialogs.QueueFile(folder.Write(name, bytes));
        button.Click();
    }
    std::vector<std::string> Boxes() const { return dialogs.Texts(ScriptedDialogs::Kind::Copyable); }
    // This is the first line expected in every box: the count of records read and how many of them
    // differ, ended with CRLF like each listed field.
    std::string Header(int records, int differing) const {
        return u8"匯入的 "_b5 + std::to_string(records) + u8" 筆資料中，有 "_b5 + std::to_string(differing) +
               u8" 筆匯出時不會照檔案原樣寫回，匯出檔案會改變下列欄位：\r\n"_b5;
    }

    TempFolder folder;
};

TEST_F(RoundTripBoxTest, OutOfTableCodesAndPositionTwelveAreListedInOneBoxAndCanBeCopied) {
    const std::string clean = Tran01Line();
    // Line 2: 成交序號 led by "1", 成交類別 7, 交易對象 B, 交割期限 a control byte.
    const std::string changed =
        Replaced(Replaced(Replaced(Replaced(clean, 12, "1"), 30, "7"), 94, "B"), 95, "\x1b");
    // The clipboard first gets a known text, so the later check shows that the copy button,
    // pressed through QueueCopy(true), replaced it.
    Application().SetClipboardText("before");
    dialogs.QueueCopy(true);
    Import("tran01", clean + "\r\n" + changed + "\r\n" + clean + "\r\n", form->LoadBtn_Tran01);

    // RowCount includes two rows that are not records, so 5 means all three lines were taken, the
    // altered one included.
    EXPECT_EQ(Grid().RowCount(), 5) << "the records are all imported";
    EXPECT_EQ(Grid().Cells(6, 2), u8"RS融券-承作"_b5);
    ASSERT_EQ(Boxes().size(), 1u);
    // Fields are listed in byte order, and control bytes appear in caret form, so 0x1B shows as
    // ^[.
    EXPECT_EQ(Boxes()[0], Header(3, 1) + u8"第 2 行 成交序號：檔案「1A0001」，匯出「0A0001」\r\n"_b5 +
                              u8"第 2 行 成交類別：檔案「7」，匯出「5」\r\n"_b5 +
                              u8"第 2 行 交易對象：檔案「B」，匯出「 」\r\n"_b5 +
                              u8"第 2 行 交割期限：檔案「^[」，匯出「 」\r\n"_b5);
    EXPECT_EQ(dialogs.ShownBoxes().back().stopCaption, u8"複製完整清單"_b5);
    // The copy is a table with a heading row and one row per differing field, each with CRLF line
    // ends.
    EXPECT_EQ(Application().ClipboardText(),
              u8"行\t欄位\t檔案內容\t匯出內容\r\n"_b5 + u8"2\t成交序號\t「1A0001」\t「0A0001」\r\n"_b5 +
                  u8"2\t成交類別\t「7」\t「5」\r\n"_b5 + u8"2\t交易對象\t「B」\t「 」\r\n"_b5 +
                  u8"2\t交割期限\t「^[」\t「 」\r\n"_b5);
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Message).empty());
    EXPECT_FALSE(form->HasUnexportedChanges()) << "telling changes nothing of the import";
}

TEST_F(RoundTripBoxTest, ACleanFileShowsNoBoxAndNothingIsCopiedUnasked) {
    Application().SetClipboardText("before");
    Import("tran01", Tran01Line() + "\r\n" + Tran01Line({.dealer = "  12"}) + "\r\n", form->LoadBtn_Tran01);
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_TRUE(Boxes().empty());

    // There is no QueueCopy here, so the box is closed without its copy button.
    Import("tran01", Replaced(Tran01Line(), 12, "2") + "\r\n", form->LoadBtn_Tran01);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Application().ClipboardText(), "before") << "the box was closed without the copy";
}

TEST_F(RoundTripBoxTest, Tran06AndTran11DifferencesOfTheirOwnLayouts) {
    // A filler that is not blank, a transfer kind outside its table and a
    // dealer code with a trailing blank.
    TTran06LineParts parts;
    parts.shared.dealer = "123 ";
    parts.transfers = "10";
    parts.filler = "ABC   ";
    form->PageControl1.ClickTab(1);
    Import("tran06e", Tran06Line() + "\r\n" + Tran06Line(parts) + "\r\n", form->LoadBtn_Tran06);
    ASSERT_EQ(Boxes().size(), 1u);
    // A dealer code with a trailing blank comes back right-aligned. A run of bytes with no field
    // name is named by its 1-based byte positions.
    EXPECT_EQ(Boxes()[0], Header(2, 1) + u8"第 2 行 交易商代號：檔案「123 」，匯出「 123」\r\n"_b5 +
                              u8"第 2 行 交易對象帳號撥轉別：檔案「0」，匯出「2」\r\n"_b5 +
                              u8"第 2 行 第 116 至 121 位元組：檔案「ABC   」，匯出「      」\r\n"_b5);

    // A firm code after a blank and a rate with blanks for its zeros; the
    // Tran11 file's name switches the page.
    const std::string tran11 = "9800A12101 1111031500000000123450000000000000000035000";
    // The Tran11 file is loaded with Tran06's button. The page switches to Tran11 because of the
    // file's name.
    Import("tran11", tran11 + "\r\n" + Replaced(Replaced(tran11, 1, " 98 "), 48, "  35000") + "\r\n",
           form->LoadBtn_Tran06);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], Header(2, 1) + u8"第 2 行 證券商代號：檔案「 98 」，匯出「98  」\r\n"_b5 +
                              u8"第 2 行 成交殖利率/百元價：檔案「  35000」，匯出「0035000」\r\n"_b5);
}

// A NUL byte stays in its cell on import, and the export refuses the cell:
// the box says so at once.
TEST_F(RoundTripBoxTest, ACellTheExportWouldRefuseIsNamed) {
    // std::string("A12\0", 4) keeps the NUL byte, which a plain literal would end at.
    Import("tran01", Tran01Line({.customer = std::string("A12\0", 4) + "456789"}) + "\r\n",
           form->LoadBtn_Tran01);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0],
              Header(1, 1) + u8"第 1 行 客戶身分碼：檔案「A12^@456789」，匯出（無法寫出）\r\n"_b5);
    // The refused cell is named again in a second box at save time, and no file is created.
    dialogs.QueueFile(folder.Path("out"));
    form->SaveBtn_Tran01.Click();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[1].find(u8"第 1 列「客戶身分碼」：表格中是「A12^@456789」"_b5), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out")));
}

TEST_F(RoundTripBoxTest, TheBoxListsTheFirstFieldsAndTheCopyHoldsThemAll) {
    std::string file;
    for (int i = 0; i < 12; ++i) {
        file += Replaced(Tran01Line(), 12, "X") + "\r\n";
    }
    dialogs.QueueCopy(true);
    Import("TRAN01", file, form->LoadBtn_Tran01);
    ASSERT_EQ(Boxes().size(), 1u);
    std::string expected = Header(12, 12);
    // The box lists only the first ten fields and then a note that points to the copy button.
    for (int line = 1; line <= 10; ++line) {
        expected +=
            u8"第 "_b5 + std::to_string(line) + u8" 行 成交序號：檔案「XA0001」，匯出「0A0001」\r\n"_b5;
    }
    expected += u8"……其餘未列出；按「複製完整清單」可將全部差異複製到剪貼簿。\r\n"_b5;
    EXPECT_EQ(Boxes()[0], expected);
    const std::string copied = Application().ClipboardText();
    EXPECT_NE(copied.find(u8"12\t成交序號\t「XA0001」\t「0A0001」\r\n"_b5), std::string::npos);
    // The thirteen lines are the heading plus all twelve fields, which is more than the ten the
    // box shows.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 13) << "a heading line and twelve fields";
}

TEST_F(RoundTripBoxTest, TheCopyHoldsEveryDifferenceBeyondThoseTheImportKept) {
    // Three records beyond TRoundTrip::kKeptRecords show that the copy is not cut at that count.
    const std::size_t records = TRoundTrip::kKeptRecords + 3;
    std::string file;
    file.reserve(records * 123);
    const std::string differing = Replaced(Tran01Line(), 12, "X") + "\r\n";
    for (std::size_t i = 0; i < records; ++i) {
        file += differing;
    }
    dialogs.QueueCopy(true);
    Import("tran01", file, form->LoadBtn_Tran01);
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string copied = Application().ClipboardText();
    EXPECT_EQ(static_cast<std::size_t>(std::count(copied.begin(), copied.end(), '\n')), records + 1)
        << "a heading line and one field for every record";
    EXPECT_NE(copied.find(std::to_string(records) + u8"\t成交序號\t「XA0001」\t「0A0001」\r\n"_b5),
              std::string::npos);
    // The copy carries no note about unlisted fields, because it leaves nothing out.
    EXPECT_EQ(copied.find(u8"未列出"_b5), std::string::npos);
}

} // namespace
