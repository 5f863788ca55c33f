/*
 * Drives the main form's import and export buttons end to end and checks the grid, the files
 * written and every box shown. Tests queue file choices, question answers, stop and copy decisions
 * on `dialogs` before clicking a button, because the dialogs the button opens take them in queued
 * order. Results are then read back from the grid cells, from the file on disk and from the list
 * of shown boxes. The fixture adds a temporary folder and helpers that write, read, import and
 * export through it. Example files come from the source tree's examples folder.
 */
#include "Form1Fixture.h"

#include "TestFiles.h"

#include <csignal>
#include <fstream>
#include <optional>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "media/MediaFile.h"
#include "text/Literal.h"
#include "text/PathUtf8.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// Only the dealer field varies between lines. It lands in column 0, so tests use it to tell which
// record went into which row.
std::string WorkedLine(const std::string& dealer = "1234") {
    return Tran01Line({.dealer = dealer});
}

// Extends the form fixture with a temporary folder. Every file a test writes or exports goes into
// that folder.
class ImportExportTest : public Form1Test {
protected:
    // Writes the given bytes into a file named `name` inside the temporary folder and returns its
    // path. The name may contain a subfolder, as in "kept/tran01".
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        return folder.Write(name, bytes);
    }
    static std::string Read(const std::filesystem::path& p) { return TempFolder::Read(p); }
    // The path is queued before the click because the open dialog the button shows takes the next
    // queued file. Passing another page's button lets a test load a file through a page other than
    // the one it belongs to.
    void Import(const std::filesystem::path& path, TButton& button) {
        dialogs.QueueFile(path);
        button.Click();
    }
    // Uses the Tran01 page's load button.
    void Import(const std::filesystem::path& path) { Import(path, form->LoadBtn_Tran01); }
    // Exports through the page's button into `path`; returns the boxes shown.
    void Export(const std::filesystem::path& path) {
        // The queued path answers the save dialog that the button opens. Any boxes shown along the
        // way are read back from `dialogs`.
        dialogs.QueueFile(path);
        form->SaveBtn_Tran01.Click();
    }
    // Collects the text of each shown box of the given kind, in the order the boxes appeared.
    std::vector<std::string> Errors() const { return dialogs.Texts(ScriptedDialogs::Kind::Error); }
    std::vector<std::string> Messages() const { return dialogs.Texts(ScriptedDialogs::Kind::Message); }

    TempFolder folder;
    // Binds to the folder's directory. It has to stay declared after `folder`, because members are
    // initialised in declaration order.
    const std::filesystem::path& dir = folder.Dir();
};

TEST_F(ImportExportTest, TheWorkedLineImportsIntoRowOneAndExportsByteForByte) {
    Import(Write("tran01", WorkedLine() + "\r\n"));
    // A single record gives three rows: row 0, the record in row 1, and the empty row 2 that
    // follows the records.
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(Grid().Cells(2, 1), "A0001");
    EXPECT_EQ(Grid().Cells(6, 1), u8"買賣斷"_b5);
    EXPECT_EQ(Grid().Cells(12, 1), "1234567.89");
    EXPECT_EQ(Grid().Cells(0, 2), "");
    // The Tran01 page's own width is 70. After a page switch the width is 64, as the page-switch
    // test shows.
    EXPECT_EQ(Grid().ColWidths(0), 70) << "the page's own name keeps the column set";
    const auto out = TypeNamedFile(dir / "out");
    Export(out);
    EXPECT_EQ(Read(out), WorkedLine() + "\r\n");
    // The last box shown is the save dialog. Its text is the file name it suggests.
    const auto& save = dialogs.ShownBoxes().back();
    EXPECT_EQ(save.kind, ScriptedDialogs::Kind::Save);
    EXPECT_EQ(save.text, "tran01");
    EXPECT_TRUE(Errors().empty());
}

// The save dialog starts in the exchange's upload folder where the machine
// has it (on Windows), else in the folder of the file last imported.
TEST_F(ImportExportTest, TheSaveDialogStartsInTheUploadFolderWhereItExists) {
    Import(Write("tran01", WorkedLine() + "\r\n"));
    const auto out = TypeNamedFile(dir / "out");
    Export(out);
    EXPECT_EQ(dialogs.ShownBoxes().back().folder, PathToUtf8(dir));
#ifdef _WIN32
    // The folder is removed afterwards only if this test created it, so a folder the machine
    // already had is kept.
    const std::filesystem::path top = "C:\\OTC";
    const bool made = !std::filesystem::exists(top);
    std::filesystem::create_directories(top / "BOND" / "UPLOAD");
    Export(out);
    EXPECT_EQ(dialogs.ShownBoxes().back().folder, "C:\\OTC\\BOND\\UPLOAD");
    if (made) {
        std::filesystem::remove_all(top);
    }
#endif
}

TEST_F(ImportExportTest, ALineOfTheWrongLengthIsReportedAndSkipped) {
    const std::string line120 = WorkedLine().substr(0, 120);
    Import(Write("tran01", WorkedLine("1111") + "\r\n" + line120 + "\r\n" + WorkedLine("3333") + "\r\n"));
    EXPECT_EQ(Messages(), std::vector<std::string>{u8"載入資料有誤！略過\r\n"_b5 + line120 + "\r\n" +
                                                   u8"（檔案第 2 行）"_b5});
    EXPECT_EQ(Grid().Cells(0, 1), "1111");
    EXPECT_EQ(Grid().Cells(0, 2), "3333");
    // Two records, plus row 0 and the trailing empty row, make four rows. The third line fills row
    // 2 directly after the first.
    EXPECT_EQ(Grid().RowCount(), 4);
}

TEST_F(ImportExportTest, ARateOutOfRangeIsRefusedAndTheNextLineTakesItsRow) {
    std::string rate = WorkedLine("2222");
    // The seven bytes from offset 38 become "9.9E+10". The refused line takes no row, so the next
    // line moves into row 1. LF line ends are read the same as CRLF.
    rate.replace(38, 7, "9.9E+10");
    Import(Write("tran01", rate + "\n" + WorkedLine("3333") + "\n"));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{u8"資料異動失敗，成交殖利率/百元價輸入格式錯誤，請修正後再執行。"_b5});
    EXPECT_EQ(Grid().Cells(0, 1), "3333");
    EXPECT_EQ(Grid().RowCount(), 3);
}

TEST_F(ImportExportTest, FileNamesAreCheckedWithThePagesOwnMessage) {
    // Only letter case differs between these names. Each one loads without a message.
    for (const char* name : {"tran01", "Tran01", "TRAN01"}) {
        dialogs.ClearShown();
        Import(Write(name, WorkedLine() + "\r\n"));
        EXPECT_TRUE(Messages().empty()) << name;
        EXPECT_EQ(Grid().Cells(0, 1), "1234") << name;
        dialogs.QueueAnswer(mrOk); // the next import asks before replacing
    }
    // The two expected texts differ in one character, so each page's own wording is checked
    // separately.
    const std::string page0 = u8"載入資料檔明有誤！請確認是否為Tran01/Tran06/Tran06e/Tran11\r\n"_b5;
    const std::string page1 = u8"載入資料檔名有誤！請確認是否為Tran01/Tran06/Tran06e/Tran11\r\n"_b5;
    // A suffix or a missing digit makes the name invalid. The grid stays empty and the page does
    // not change.
    for (const char* name : {"tran01.txt", "tran1"}) {
        dialogs.ClearShown();
        Import(Write(name, WorkedLine() + "\r\n"));
        EXPECT_EQ(Messages(), std::vector<std::string>{page0}) << name;
        EXPECT_EQ(Grid().RowCount(), 2);
        EXPECT_EQ(Grid().Cells(0, 1), "");
        EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    }
    form->PageControl1.ClickTab(1);
    dialogs.ClearShown();
    // Even an empty file is refused by its name before anything is read.
    Import(Write("tran6", ""), form->LoadBtn_Tran06);
    EXPECT_EQ(Messages(), std::vector<std::string>{page1});
}

TEST_F(ImportExportTest, AnotherTypesFileSwitchesThePageFirst) {
    // A Tran11 file loaded through the Tran01 button first switches to page 2 and its seven
    // columns. No question is asked because the grid held no records.
    Import(Write("tran11", std::string(54, '0') + "\r\n"));
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 2);
    EXPECT_EQ(Grid().ColCount(), 7);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Grid().Cells(6, 1), "0");
    dialogs.QueueAnswer(mrOk); // the page switch gives up the record
    form->PageControl1.ClickTab(1);
    // A file named tran01 loaded through the page 1 button switches back to page 0 even though it
    // holds no line. The fresh column set shows " " in its cells.
    Import(Write("tran01", ""), form->LoadBtn_Tran06); // no usable line
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(Grid().ColCount(), 19);
    EXPECT_EQ(Grid().ColWidths(0), 64);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(5, 1), " ");
}

TEST_F(ImportExportTest, TheQuestionAndTheDialogCanBeCancelled) {
    // After this import the grid holds a record, so each later load click asks first.
    Import(Write("tran01", WorkedLine() + "\r\n"));
    dialogs.QueueAnswer(mrCancel);
    form->LoadBtn_Tran01.Click();
    EXPECT_EQ(Questions(),
              std::vector<std::string>{u8"畫面中仍有資料，請問是否要匯入檔案?(匯入後會清空資料)"_b5});
    EXPECT_EQ(Grid().Cells(0, 1), "1234");
    // Answering OK clears the grid even though the file dialog is then cancelled with no file.
    dialogs.QueueAnswer(mrOk);
    dialogs.QueueFile(std::nullopt);
    form->LoadBtn_Tran01.Click();
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), "");
}

TEST_F(ImportExportTest, ExportWritesOneCrLfLinePerRecordAndStopsAtTheFirstEmptySequenceNumber) {
    Import(Write("tran01",
                 WorkedLine("1111") + "\r\n" + WorkedLine("2222") + "\r\n" + WorkedLine("3333") + "\r\n"));
    // Three records come back as exactly the bytes read in, each ending in CRLF.
    const auto out = TypeNamedFile(dir / "three");
    Export(out);
    EXPECT_EQ(Read(out),
              WorkedLine("1111") + "\r\n" + WorkedLine("2222") + "\r\n" + WorkedLine("3333") + "\r\n");
    EXPECT_TRUE(Questions().empty()) << "nothing after the stopping row: no question";
    // Emptying row 2's column 2 stops the export after row 1. The question asked about the row
    // after the stop is answered OK here.
    Grid().SetCells(2, 2, "");
    dialogs.QueueAnswer(mrOk);
    Export(out);
    EXPECT_EQ(Read(out), WorkedLine("1111") + "\r\n");

    form->ClearGrid();
    const auto empty = TypeNamedFile(dir / "empty");
    // With no records the export still creates the file, with zero bytes.
    Export(empty);
    EXPECT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(Read(empty), "");
}

TEST_F(ImportExportTest, ExportAsksBeforeLeavingOutRowsAfterAnEmptySequenceNumber) {
    Import(Write("tran01", WorkedLine("1111") + "\r\n" + WorkedLine("2222") + "\r\n" + WorkedLine("3333") +
                               "\r\n" + WorkedLine("4444") + "\r\n"));
    Grid().SetCells(2, 2, "");                 // a change emptied the second record's sequence number
    Grid().SetRowCount(Grid().RowCount() + 2); // blank rows after the records count for nothing
    const auto out = TypeNamedFile(dir / "kept");
    // The file the save dialog would pick already exists with known bytes. This shows that a
    // cancelled question leaves it untouched.
    Write("kept/tran01", "old\r\n");

    // A Cancel answer to the question ends the export before any save dialog opens.
    dialogs.QueueAnswer(mrCancel);
    form->SaveBtn_Tran01.Click();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0],
              u8"第 2 列的「成交序號」是空的，匯出會停在這一列，其後還有 2 列資料不會寫入檔案。\r\n"
              u8"確定要匯出嗎？"_b5);
    EXPECT_EQ(dialogs.ShownBoxes().back().caption, u8"提示"_b5);
    EXPECT_EQ(dialogs.ShownBoxes().back().kind, ScriptedDialogs::Kind::MessageBox) << "no save dialog";
    EXPECT_EQ(Read(out), "old\r\n");

    dialogs.QueueAnswer(mrOk);
    Export(out);
    EXPECT_EQ(Read(out), WorkedLine("1111") + "\r\n");
}

TEST_F(ImportExportTest, ExportRightAfterAPageSwitchEndsWithTheConversionError) {
    // Switching away and back leaves " " in the cells. The first of these that is converted as a
    // number fails before the save dialog opens, and no file is created.
    form->PageControl1.ClickTab(2);
    form->PageControl1.ClickTab(0);
    const auto out = dir / "never";
    dialogs.QueueFile(out);
    form->SaveBtn_Tran01.Click();
    EXPECT_EQ(Errors(), std::vector<std::string>{"' ' is not a valid floating point value"});
    EXPECT_FALSE(std::filesystem::exists(out));
    for (const auto& shown : dialogs.ShownBoxes()) {
        EXPECT_NE(shown.kind, ScriptedDialogs::Kind::Save) << "the error comes before the dialog";
    }
}

TEST_F(ImportExportTest, AFailedExportLeavesTheExistingFileAndSaysSo) {
    std::string many;
    // Sixty records outgrow the 2048-byte limit set below, so the write stops part-way.
    for (int i = 0; i < 60; ++i) {
        many += WorkedLine() + "\r\n";
    }
    Import(Write("tran01", many));
    const auto target = TypeNamedFile(dir / "target");
    Write("target/tran01", "old contents\r\n");
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file size limit (RLIMIT_FSIZE) to make a write fail part-way; "
                    "its media tests cover a refused target and a write given up";
#else
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that passing the limit makes the write report an error instead of
    // ending the process. The limit and the handler are both restored right after the export.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2048; // the write fails part-way, as on a full disk
    ::setrlimit(RLIMIT_FSIZE, &small);
    Export(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
#endif
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind(u8"匯出失敗"_b5, 0), 0u);
    EXPECT_EQ(Read(target), "old contents\r\n");
    // Only the original file remains in the folder, so the partial output is not left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "target"), {}), 1)
        << "no temporary file is left";

    dialogs.ClearShown();
    std::filesystem::create_directories(dir / "folder" / "tran01");
    // A target that is a directory also gives one error box.
    Export(dir / "folder" / "tran01"); // a folder cannot be replaced
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ImportExportTest, AConversionErrorKeepsTheRecordsBeforeItAndNamesTheLine) {
    std::string bad = WorkedLine("3333");
    // Fourteen spaces from offset 73 make a field that fails number conversion.
    bad.replace(73, 14, std::string(14, ' '));
    Import(Write("tran01", WorkedLine("1111") + "\r\n" + WorkedLine("2222") + "\r\n" + bad + "\r\n" +
                               WorkedLine("4444") + "\r\n"));
    // The import stops at the bad line. Rows 1 and 2 keep their records, row 3 stays blank and the
    // 4444 line is never read.
    EXPECT_EQ(Grid().RowCount(), 4);
    EXPECT_EQ(Grid().Cells(0, 2), "2222");
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(Grid().Cells(c, 3), "") << "the failing line writes no cell";
    }
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'              ' is not a valid floating point value"), std::string::npos);
    EXPECT_NE(Errors()[0].find(u8"第 3 行"_b5), std::string::npos);
    const auto out = TypeNamedFile(dir / "out");
    Export(out);
    // The export stops at the blank row 3. Nothing follows it, so no question is asked and two
    // lines are written.
    EXPECT_EQ(Read(out), WorkedLine("1111") + "\r\n" + WorkedLine("2222") + "\r\n");
}

// A file large enough for the import to size the grid from it first still
// ends with one empty row after its records, here with LF line ends (more
// lines to the byte) and a conversion error near the end.
TEST_F(ImportExportTest, ALargeFileEndsWithOneEmptyRowAfterItsRecords) {
    std::string good;
    for (int i = 0; i < 3000; ++i) {
        good += WorkedLine(std::to_string(1000 + i)) + "\n";
    }
    std::string bad = WorkedLine("9999");
    bad.replace(73, 14, std::string(14, ' '));
    Import(Write("tran01", good + bad + "\n" + WorkedLine("8888") + "\n"));
    // Row 0, 3000 records and one empty row make 3002 rows. Row 3000 holds dealer 1000 + 2999.
    EXPECT_EQ(Grid().RowCount(), 3002);
    EXPECT_EQ(Grid().Cells(0, 3000), "3999");
    EXPECT_EQ(Grid().Cells(0, 3001), "");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(u8"第 3001 行"_b5), std::string::npos);
    const auto out = TypeNamedFile(dir / "out");
    Export(out);
    // The export writes CRLF even though the file was read with LF.
    std::string crlf;
    for (int i = 0; i < 3000; ++i) {
        crlf += WorkedLine(std::to_string(1000 + i)) + "\r\n";
    }
    EXPECT_EQ(Read(out), crlf);
}

TEST_F(ImportExportTest, TheUserCanStopTheBoxesForWrongLinesAndGetsACount) {
    std::string bytes;
    for (int i = 0; i < 500; ++i) {
        bytes += "short line " + std::to_string(i) + "\r\n";
    }
    bytes += WorkedLine() + "\r\n";
    // The first box is answered "go on" and the second "stop". Two line boxes appear, then the
    // summary counts all 500 skipped lines.
    dialogs.QueueStop(false);
    dialogs.QueueStop(true);
    Import(Write("tran01", bytes));
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], u8"載入資料有誤！略過\r\n"_b5 + "short line 0\r\n" + u8"（檔案第 1 行）"_b5);
    EXPECT_EQ(messages[1], u8"載入資料有誤！略過\r\n"_b5 + "short line 1\r\n" + u8"（檔案第 2 行）"_b5);
    EXPECT_EQ(messages[2], u8"本次匯入共略過 500 行長度不符的資料。"_b5);
    // Stopping the boxes still imports the valid line after the short ones.
    EXPECT_EQ(Grid().Cells(0, 1), "1234");
}

TEST_F(ImportExportTest, AnUnreadableFileGivesOneErrorBox) {
    // A path in a folder that does not exist gives one error and leaves the grid empty.
    Import(dir / "missing" / "tran01");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind(u8"無法讀取檔案："_b5, 0), 0u);
    EXPECT_EQ(Grid().RowCount(), 2);
    // A directory with the record type's name is also refused with one error.
    std::filesystem::create_directory(dir / "tran01");
    dialogs.ClearShown();
    Import(dir / "tran01");
    EXPECT_EQ(Errors().size(), 1u);
#ifndef _WIN32
    // A named pipe would keep the import waiting for a writer forever. Windows
    // has named pipes only under \\.\pipe\, never a file named tran01 that is
    // no regular file; its media tests refuse the device NUL instead.
    std::filesystem::create_directory(dir / "pipe");
    ASSERT_EQ(::mkfifo((dir / "pipe" / "tran01").c_str(), 0600), 0);
    dialogs.ClearShown();
    Import(dir / "pipe" / "tran01");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(u8"不是一般檔案"_b5), std::string::npos);
#endif
}

TEST_F(ImportExportTest, AnUnreadableFileAfterAPageSwitchLeavesTheNewColumnSet) {
    // The page is switched to match the file name before the read fails. Page 0's fresh column set
    // stays, with " " in each cell.
    ClickTab(1);
    Import(dir / "missing" / "tran01", form->LoadBtn_Tran06);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
    EXPECT_EQ(Grid().ColCount(), 19);
    EXPECT_EQ(Grid().RowCount(), 2);
    for (int c = 0; c < 19; ++c) {
        EXPECT_EQ(Grid().Cells(c, 1), " ") << c;
    }
}

// A field that would not come back as its cell refuses the export before
// the save dialog, on every page, in one box that names the row, the heading,
// the cell and the bytes the file would hold.
TEST_F(ImportExportTest, ExportRefusesFieldsThatWouldNotComeBack) {
    // A case gives the page index, the example file to load, the column to change in row 2, the
    // new cell text and the line the refusal box should show for it.
    struct Case {
        int page;
        const char* example;
        int column;
        std::string cell;
        std::string line;
    };
    const Case cases[] = {
        {0, "tran01", 9, "1.23456", u8"第 2 列「最高利率」：表格中是「1.23456」，檔案會寫成「12345.6」"_b5},
        {0, "tran01", 7, "A1234567890", u8"第 2 列「債券代號」：表格中是「A1234567890」，檔案會寫成「4567890」"_b5},
        {0, "tran01", 4, "A1234567890123",
         u8"第 2 列「客戶身分碼」：表格中是「A1234567890123」，檔案會寫成「4567890123」"_b5},
        {0, "tran01", 6, u8"買斷"_b5, u8"第 2 列「成交類別」：表格中是「買斷」，檔案會寫成「5」"_b5},
        {0, "tran01", 6, "", u8"第 2 列「成交類別」：表格中是「」，檔案會寫成「5」"_b5},
        {0, "tran01", 1, "abc", u8"第 2 列「成交日期」：表格中是「abc」，檔案會寫成「0000abc」"_b5},
        {0, "tran01", 14, "abc", u8"第 2 列「總成交筆數」：表格中是「abc」，檔案會寫成「000abc」"_b5},
        {0, "tran01", 4, "A\nB", u8"第 2 列「客戶身分碼」：表格中是「A^JB」，檔案會寫成「A^JB       」"_b5},
        {1, "tran06e", 9, "1.23456", u8"第 2 列「最高利率」：表格中是「1.23456」，檔案會寫成「12345.6」"_b5},
        {1, "tran06e", 6, u8"遠期買賣斷"_b5, u8"第 2 列「成交類別」：表格中是「遠期買賣斷」，檔案會寫成「3」"_b5},
        {1, "tran06e", 16, "12.5", u8"第 2 列「交易商帳號」：表格中是「12.5」，檔案會寫成「    125」"_b5},
        {2, "tran11", 1, "A1234567890", u8"第 2 列「債券代號」：表格中是「A1234567890」，檔案會寫成「4567890」"_b5},
        {2, "tran11", 3, "abc", u8"第 2 列「成交日期」：表格中是「abc」，檔案會寫成「0000abc」"_b5},
        {2, "tran11", 6, "1.23456", u8"第 2 列「成交殖利率/百元價」：表格中是「1.23456」，檔案會寫成「12345.6」"_b5},
    };
    // Both arrays are indexed by page number, so `c.page` picks that page's buttons.
    TButton* loads[] = {&form->LoadBtn_Tran01, &form->LoadBtn_Tran06, &form->btOpenT11};
    TButton* saves[] = {&form->SaveBtn_Tran01, &form->SaveBtn_Tran06, &form->btSaveT11};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + std::to_string(c.column));
        // An OK is queued before the tab click because leaving a page that holds records asks
        // first.
        if (form->GridHoldsRecords()) {
            dialogs.QueueAnswer(mrOk); // the records are given up
        }
        ClickTab(c.page);
        Import(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / c.example, *loads[c.page]);
        ASSERT_EQ(form->PageControl1.ActivePageIndex(), c.page);
        Grid().SetCells(c.column, 2, c.cell);
        dialogs.ClearShown();
        saves[c.page]->Click();
        // Exactly one box is expected. It is the copyable refusal, so no save dialog opens.
        ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
        const auto& box = dialogs.ShownBoxes()[0];
        EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Copyable);
        EXPECT_EQ(box.caption, u8"無法匯出"_b5);
        EXPECT_EQ(box.text, u8"有 1 筆資料共 1 個欄位寫入檔案後會與表格中的不同，檔案沒有寫入：\r\n"_b5 + c.line +
                                u8"\r\n請修正後再匯出。"_b5);
    }
}

// More faults than the box lists: the box counts them all and lists the
// first ten; its copy button puts every one on the clipboard.
TEST_F(ImportExportTest, TheRefusalCopiesEveryFault) {
    std::string bytes;
    // Twelve records each get a bad column 9, and row 12 also gets a bad column 6. That is 13
    // faults over 12 records.
    for (int i = 0; i < 12; ++i) {
        bytes += WorkedLine() + "\r\n";
    }
    Import(Write("tran01", bytes));
    for (int r = 1; r <= 12; ++r) {
        Grid().SetCells(9, r, "1.23456");
    }
    Grid().SetCells(6, 12, u8"買斷"_b5);
    // The clipboard is set first so that a copy which never happened would leave "before" and fail
    // the count check.
    Application().SetClipboardText("before");
    dialogs.QueueCopy(true);
    dialogs.ClearShown();
    form->SaveBtn_Tran01.Click();
    const auto boxes = dialogs.Texts(ScriptedDialogs::Kind::Copyable);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(u8"有 12 筆資料共 13 個欄位"_b5, 0), 0u);
    EXPECT_NE(boxes[0].find(u8"第 10 列「最高利率」"_b5), std::string::npos);
    // Only the first ten faults are listed, so row 10 appears in the box and row 11 does not.
    EXPECT_EQ(boxes[0].find(u8"第 11 列"_b5), std::string::npos);
    EXPECT_NE(boxes[0].find(u8"……其餘未列出"_b5), std::string::npos);
    const std::string list = Application().ClipboardText();
    // The clipboard holds every fault, each on its own line ending in a line feed, 13 in all.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 13);
    EXPECT_NE(list.find(u8"第 12 列「成交類別」：表格中是「買斷」，檔案會寫成「5」\r\n"_b5), std::string::npos);
    EXPECT_NE(list.find(u8"第 12 列「最高利率」"_b5), std::string::npos);
}

// Records typed on the panels in their own display forms (Tran11 amounts with
// two decimals, a rate of zeros typed as 0000000) pass and export as before.
TEST_F(ImportExportTest, TypedFormsOfValidRecordsExportAsBefore) {
    ClickTab(2);
    // These are display forms. For example, "1234.50" is written as the 14 digits 00000000123450
    // with the decimal point dropped, "0.00" as 14 zeros and "0000000.0000" as "0000000".
    const std::vector<std::string> typed = {"98  ", "A91104 ", "3", "0000000", "1234.50", "0.00", "0000000.0000"};
    for (int c = 0; c < 7; ++c) {
        Grid().SetCells(c, 1, typed[static_cast<std::size_t>(c)]);
    }
    // Three rows hold the typed record in row 1 followed by one empty row.
    Grid().SetRowCount(3);
    const auto out = dir / "tran11";
    dialogs.QueueFile(out);
    form->btSaveT11.Click();
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Read(out), std::string("98  A91104 3") + "0000000" + "00000000123450" + "00000000000000" + "0000000" +
                             "\r\n");
}

// The record type is read from a media file's name: a name that is no record
// type's is asked about (OK writes, Cancel does not); another type's name is
// refused; the type's own name in any letter case asks nothing.
TEST_F(ImportExportTest, TheFileNameIsAskedAboutOrRefused) {
    Import(Write("tran01", WorkedLine() + "\r\n"));
    struct Case {
        const char* name;
        // An empty answer means the test expects no question at all.
        std::optional<TModalResult> answer; // the name question's; none: no question
        bool written;
    };
    const Case cases[] = {
        {"tran01.txt", mrCancel, false},
        {"tran01.txt", mrOk, true},
        {"tran01 (2)", mrOk, true},
        {"Tran01", std::nullopt, true},
        {"tran11", std::nullopt, false},
        {"TRAN06E", std::nullopt, false},
    };
    int attempt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes into its own numbered folder, so a file left by an earlier case cannot
        // satisfy `exists`.
        const auto out = dir / std::to_string(++attempt) / c.name;
        std::filesystem::create_directories(out.parent_path());
        dialogs.ClearShown();
        dialogs.QueueFile(out);
        if (c.answer) {
            dialogs.QueueAnswer(*c.answer);
        }
        form->SaveBtn_Tran01.Click();
        // Every queued answer being used shows that the question was asked whenever one was
        // expected.
        EXPECT_TRUE(dialogs.AllAnswersUsed());
        EXPECT_EQ(std::filesystem::exists(out), c.written);
        if (c.written) {
            EXPECT_EQ(Read(out), WorkedLine() + "\r\n");
        }
        const auto questions = Questions();
        if (c.answer) {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(dialogs.ShownBoxes().back().caption, u8"提示"_b5);
            EXPECT_EQ(questions[0], u8"本程式與交易所都依媒體檔的檔名判斷資料類別，檔名應為「tran01」；「"_b5 + c.name +
                                        u8"」不會被當成 tran01 媒體檔讀取。\r\n確定要以這個檔名寫入嗎？"_b5);
        } else {
            EXPECT_TRUE(questions.empty());
        }
        if (!c.answer && !c.written) {
            // The refusal names the other record type in lower case, whatever case the typed name
            // used.
            const std::string other = c.name == std::string("tran11") ? "tran11" : "tran06e";
            EXPECT_EQ(Messages(), std::vector<std::string>{u8"檔名「"_b5 + c.name + u8"」是 "_b5 + other +
                                                           u8" 媒體檔的名稱，匯入時會被當成 "_b5 + other +
                                                           u8" 讀取；這些是 tran01 的資料，檔案沒有寫入。\r\n請以「tran01」為檔名匯出。"_b5});
        }
    }
}

TEST_F(ImportExportTest, TheSaveDialogStartsInTheFolderOfTheLastFile) {
    // The upload folder does not exist here.
    std::filesystem::create_directories(dir / "in");
    std::filesystem::create_directories(dir / "out");
    // Scans the shown boxes from the newest and returns the folder of the latest save dialog.
    auto startFolder = [&] {
        for (auto it = dialogs.ShownBoxes().rbegin(); it != dialogs.ShownBoxes().rend(); ++it) {
            if (it->kind == ScriptedDialogs::Kind::Save) {
                return it->folder;
            }
        }
        return std::string("(no save dialog)");
    };
    Import(Write("in/tran01", WorkedLine() + "\r\n"));
    Export(dir / "out" / "tran01");
    // The first export starts in the folder the file was imported from. The next starts in the
    // folder of the last export.
    EXPECT_EQ(startFolder(), (dir / "in").string());
    Export(dir / "out" / "again");
    EXPECT_EQ(startFolder(), (dir / "out").string());
}

TEST_F(ImportExportTest, TheExampleFileRoundTrips) {
    const std::filesystem::path example = std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01";
    const TReadResult original = ReadWholeFile(example);
    ASSERT_FALSE(original.failure);
    Import(example);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Errors().empty());
    const auto lines = SplitLines(original.bytes);
    // Row 0, one row per line and the trailing empty row give the line count plus two.
    EXPECT_EQ(Grid().RowCount(), static_cast<int>(lines.size()) + 2);
    const auto out = TypeNamedFile(dir / "back");
    Export(out);
    const std::string written = Read(out);
    const auto back = SplitLines(written);
    ASSERT_EQ(back.size(), lines.size());
    // The documented differences: position 12 is written as "0", codes outside
    // the tables as the table's default code.
    auto normalise = [](std::string line) {
        line[11] = '0';
        if (line[17] != '1')
            line[17] = '2';
        if (line[28] != '1')
            line[28] = '2';
        if (line[29] < '1' || line[29] > '5')
            line[29] = '5';
        if (line[37] < '1' || line[37] > '8')
            line[37] = ' ';
        if (!std::isdigit(static_cast<unsigned char>(line[93])) && line[93] != 'A')
            line[93] = ' ';
        if (line[94] < '1' || line[94] > '4')
            line[94] = ' ';
        return line;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::string(back[i]), normalise(std::string(lines[i]))) << "line " << i + 1;
    }
    // Normalising never changes a line's length, so the whole file keeps its size.
    EXPECT_EQ(written.size(), original.bytes.size());
    // Row 3 is the second record. Its column 4 keeps its trailing spaces in the cell.
    EXPECT_EQ(Grid().Cells(4, 3), u8"王小明    "_b5);
}

} // namespace
