/*
 * Checks the status bar's fields and message and the window title as records move from import
 * through editing, undo and export to closing, and the close question that guards unexported
 * changes. Each test queues the answers its dialogs will take before the click or key that shows
 * them, then reads the bar, the title and the boxes the scripted dialogs recorded. Keys go to the
 * grid's input widget, and Settle lets queued events run before anything is read. ThreeRecords
 * gives a file whose short second line is skipped, so an import keeps three of its four lines.
 */
#include "Form1Fixture.h"

#include "TestFiles.h"
#include "app/FileMessages.h"
#include "app/StatusBar.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

class StatusBarTest : public Form1Test {
protected:
    TStatusBar& Bar() { return *form->StatusBar; }
    std::string Field(TForm1::TStatusField field) { return Bar().FieldText(field); }
    // The title with no file; with a file it gains " - " and the file's name, and a trailing *
    // while the grid differs from that file.
    std::string Caption() const { return u8"Norvalt V4.00 (2021/09/24更新)"_b5; }
    // The open dialog takes the next queued file, so the file is queued before the click; Settle
    // lets the import's later events finish before the bar is read.
    void Import(const std::filesystem::path& path, TButton& button) {
        dialogs.QueueFile(path);
        button.Click();
        Settle();
    }
    // Clicks and key presses meant for the grid go to this widget, not to the grid object.
    QWidget* Keys() { return InputWidget(Grid()); }
    // Three records with distinct sequence numbers around a line too short to be a record, so no
    // record is refused as a repeat and exactly one line is skipped.
    std::filesystem::path ThreeRecords() {
        return folder.Write("tran01", Tran01Line({.seq = "0A0001"}) + "\r\n" + "short\r\n" +
                                          Tran01Line({.seq = "0A0002"}) + "\r\n" +
                                          Tran01Line({.seq = "0A0003"}) + "\r\n");
    }
    TempFolder folder;
};

TEST_F(StatusBarTest, TheBarAndTheTitleFollowTheRecordsFromImportToExport) {
    // The bar stands at the window's foot, under the grid.
    EXPECT_EQ(Bar().Bar.Top() + Bar().Bar.Height(), form->ClientHeight());
    EXPECT_LE(Grid().Top() + Grid().Height(), Bar().Bar.Top());
    EXPECT_EQ(Field(TForm1::sfRecordType), "Tran01");
    EXPECT_EQ(Field(TForm1::sfFile), u8"（尚無檔案）"_b5);
    EXPECT_EQ(Field(TForm1::sfRecords), u8"共 0 筆"_b5);
    EXPECT_EQ(Field(TForm1::sfChanges), "");
    EXPECT_EQ(form->Title(), Caption());

    const auto file = ThreeRecords();
    dialogs.QueueStop(false);
    Import(file, form->LoadBtn_Tran01);
    EXPECT_EQ(Bar().MessageText(), u8"已匯入 3 筆資料，略過 1 行"_b5);
    EXPECT_EQ(Field(TForm1::sfFile), "tran01");
    EXPECT_EQ(Bar().FieldHint(TForm1::sfFile), PathText(folder.Dir())) << "the folder shows on hover";
    EXPECT_EQ(Field(TForm1::sfRecords), u8"共 3 筆"_b5);
    EXPECT_EQ(Field(TForm1::sfChanges), "");
    EXPECT_EQ(form->Title(), Caption() + " - tran01");

    // Column 3 of row 2: the row field counts records from grid row 1, so this is record 2 of 3,
    // and Down moves it to 3 of 3.
    const TRect cell = Grid().CellRect(3, 2);
    Click(Keys(), cell.Left + 4, cell.Top + 4);
    EXPECT_EQ(Field(TForm1::sfRow), u8"第 2 / 3 筆"_b5);
    PressKey(Keys(), Qt::Key_Down);
    EXPECT_EQ(Field(TForm1::sfRow), u8"第 3 / 3 筆"_b5);

    // A record deleted on the panel: the records differ from the file.
    DoubleClickCell(3, 2);
    // The double-click made row 2 the edit row; Yes answers the delete's confirmation.
    dialogs.QueueAnswer(mrYes);
    form->Tran01.Tran01_DeleteBTN.Click();
    EXPECT_EQ(Field(TForm1::sfRecords), u8"共 2 筆"_b5);
    EXPECT_EQ(Field(TForm1::sfChanges), u8"未匯出的變更"_b5);
    EXPECT_EQ(form->Title(), Caption() + " - tran01*");

    // Undone, they are the file's again; redone, they differ again.
    PressKey(Keys(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Field(TForm1::sfChanges), "");
    EXPECT_EQ(form->Title(), Caption() + " - tran01");
    PressKey(Keys(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Field(TForm1::sfChanges), u8"未匯出的變更"_b5);

    // The export names what it wrote and where; the mark goes.
    const auto out = TypeNamedFile(folder.Path("out"));
    dialogs.QueueFile(out);
    form->SaveBtn_Tran01.Click();
    EXPECT_EQ(Bar().MessageText(), u8"已匯出 2 筆資料到 "_b5 + PathText(out));
    EXPECT_EQ(Field(TForm1::sfFile), "tran01");
    EXPECT_EQ(Field(TForm1::sfChanges), "");
    EXPECT_EQ(form->Title(), Caption() + " - tran01");

    // An export cancelled in its dialog says nothing and changes nothing.
    dialogs.QueueFile(std::nullopt);
    form->SaveBtn_Tran01.Click();
    EXPECT_EQ(Bar().MessageText(), u8"已匯出 2 筆資料到 "_b5 + PathText(out));
}

TEST_F(StatusBarTest, TheRecordTypeFollowsThePageAndItsRadioButtons) {
    ClickTab(1);
    EXPECT_EQ(Field(TForm1::sfRecordType), "Tran06");
    Click(form->RadioButton4.Widget(), 5, 5);
    Settle();
    EXPECT_EQ(Field(TForm1::sfRecordType), "Tran06E");
    ClickTab(2);
    EXPECT_EQ(Field(TForm1::sfRecordType), "Tran11");
}

// The records given up at the import question come back with Ctrl+Z when no
// file replaces them, and the bar says so.
TEST_F(StatusBarTest, RecordsGivenUpForNothingAreNamedWithTheWayBack) {
    struct Case {
        const char* name;
        std::optional<std::string> file; // nothing: the open dialog cancelled
    };
    // A cancelled dialog and a name the Tran01 loader does not take both leave the grid cleared
    // with no file read.
    for (const Case& c : {Case{"dialog cancelled", std::nullopt}, Case{"wrong name", "tran01.txt"}}) {
        SCOPED_TRACE(c.name);
        ClickTab(0);
        PutRecords(3);
        form->ShowRecordState();
        // Ok answers the question about records already on screen, which clears them; the queued
        // file then goes to the open dialog.
        dialogs.QueueAnswer(mrOk);
        dialogs.QueueFile(c.file ? std::optional(folder.Write(*c.file, "x")) : std::nullopt);
        form->LoadBtn_Tran01.Click();
        Settle();
        EXPECT_EQ(Grid().Cells(0, 1), "") << "the grid stays empty";
        EXPECT_EQ(Bar().MessageText(), u8"畫面上的 3 筆資料已清空，沒有匯入檔案；按 Ctrl+Z 可以取回。"_b5);
        EXPECT_EQ(Field(TForm1::sfRecords), u8"共 0 筆"_b5);
        PressKey(Keys(), Qt::Key_Z, Qt::ControlModifier);
        // The third record's first cell, as PutRecords wrote it, is back.
        EXPECT_EQ(Grid().Cells(0, 3), "r3c0");
        EXPECT_EQ(Field(TForm1::sfRecords), u8"共 3 筆"_b5);
    }
    // One question per case, both with the same text.
    const auto questions = Questions();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], u8"畫面中仍有資料，請問是否要匯入檔案?(匯入後會清空資料)"_b5) << "the question stands";
}

// The close question: 匯出後關閉 closes only when the export wrote the file,
// 不匯出，直接關閉 closes, and 取消, the answer of Enter and Esc, keeps
// everything.
TEST_F(StatusBarTest, TheCloseQuestionOffersExportDiscardAndCancel) {
    // kConversionError puts text where the export needs a number, so its check refuses to write;
    // kNone queues no file, as no export is tried.
    enum Export { kWrites, kDialogCancelled, kConversionError, kNone };
    struct Case {
        const char* name;
        int answer;
        Export export_;
        bool closes;
    };
    const Case cases[] = {
        {"export, written", 0, kWrites, true},
        {"export, dialog cancelled", 0, kDialogCancelled, false},
        {"export, refused by its check", 0, kConversionError, false},
        {"discard", 1, kNone, true},
        {"cancel", 2, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh form with the same three records imported, since a case
        // that closes the window leaves it hidden.
        TearDown();
        SetUp();
        Import(ThreeRecords(), form->LoadBtn_Tran01);
        DoubleClickCell(3, 1);
        dialogs.QueueAnswer(mrYes);
        form->Tran01.Tran01_DeleteBTN.Click();
        if (c.export_ == kConversionError) {
            // Column 12 holds the total deal amount the panel writes, so "abc" there makes the
            // export's conversion fail.
            Grid().SetCells(12, 1, "abc");
        }
        // Cleared so the first shown box is the close question, not the import's or the delete's.
        dialogs.ClearShown();
        // The index picks a button of the close question: 0 exports first, 1 discards, 2 cancels.
        dialogs.QueueChoice(c.answer);
        // The case's index in the array names its own file, so the exists() check below cannot see
        // a file an earlier case wrote.
        const auto out = TypeNamedFile(folder.Path(std::string("closed-") + std::to_string(&c - cases)));
        if (c.export_ == kWrites) {
            dialogs.QueueFile(out);
        } else if (c.export_ == kDialogCancelled) {
            dialogs.QueueFile(std::nullopt);
        }
        form->Close();
        Settle();
        EXPECT_EQ(form->Widget()->isVisible(), !c.closes);
        const auto& asked = dialogs.ShownBoxes().at(0);
        EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::Ask);
        EXPECT_EQ(asked.caption, u8"提示"_b5);
        EXPECT_EQ(asked.buttons,
                  (std::vector<std::string>{u8"匯出後關閉"_b5, u8"不匯出，直接關閉"_b5, u8"取消"_b5}));
        EXPECT_EQ(asked.safeIndex, 2);
        EXPECT_EQ(std::filesystem::exists(out), c.export_ == kWrites);
        if (c.export_ == kConversionError) {
            EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error).size(), 1u);
        }
        // Every queued choice and file was taken.
        EXPECT_TRUE(dialogs.AllAnswersUsed());
    }
}

// The system may ask the window to close while an import's box is up: the
// import ends first, with every record, and the window then closes without a
// question, as the grid holds the file.
TEST_F(StatusBarTest, ACloseAskedForDuringAnImportWaitsForTheImport) {
    bool closed = false;
    // Runs while each scripted box is up; the flag makes the close request only once, at the first
    // message box, which the short line shows.
    dialogs.WhileShown = [&](const ScriptedDialogs::Shown& shown) {
        if (shown.kind == ScriptedDialogs::Kind::Message && !closed) {
            closed = true;
            form->Close();
            EXPECT_TRUE(form->Widget()->isVisible()) << "not while the import runs";
        }
    };
    Import(ThreeRecords(), form->LoadBtn_Tran01);
    // Cleared so no box shown after this import calls Close again.
    dialogs.WhileShown = nullptr;
    ASSERT_TRUE(closed) << "the short line's box was shown";
    EXPECT_EQ(Field(TForm1::sfRecords), u8"共 3 筆"_b5);
    EXPECT_FALSE(form->Widget()->isVisible());
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Ask).empty());
}

} // namespace
