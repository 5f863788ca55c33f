// The session journal as the window uses it: records survive a crash and are
// offered back at the next start; a journal that cannot be written or read
// never stops the work.
#include "Form1Fixture.h"

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "text/Literal.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// Sample tran files in the source tree, read by the import tests.
const std::filesystem::path kExamples = std::filesystem::path(NORVALT_SOURCE_DIR) / "examples";

// Windows whose journals go into a folder of the test's own.
class SessionJournalTest : public testing::Test {
protected:
    // The dialogs and the state folder are set before the window is made, so its questions are
    // scripted and its journal lands in the test's own folder.
    void SetUp() override {
        Application().SetDialogs(&dialogs);
        UseStateFolder(state.Dir());
        form = NewWindow();
    }
    // The window goes first, closing normally, before the dialogs are detached and the original
    // state-folder variable is put back.
    void TearDown() override {
        form.reset();
        Application().SetDialogs(nullptr);
        if (saved_) {
            test::UseStateFolder(*saved_);
        }
    }
    // The original value of the variable is saved only on the first call, so later calls in one
    // test cannot overwrite it. An unset variable is saved and restored as an empty string.
    void UseStateFolder(const std::filesystem::path& folder) {
        if (!saved_) {
            const char* old = std::getenv(test::kStateFolderVariable);
            saved_ = old ? old : "";
        }
        test::UseStateFolder(folder);
    }
    std::unique_ptr<TForm1> NewWindow() {
        auto window = std::make_unique<TForm1>();
        ShowActive(*window);
        Settle();
        return window;
    }
    // The window ends as a crash ends it, and the next one starts.
    void Crash() {
        form->Journal().Abandon();
        form.reset();
        dialogs.ClearShown();
        form = NewWindow();
    }
    TRoseColoredGrid& Grid() { return form->DataGrid; }
    // Journals sit in a "norvalt" subfolder of the state folder.
    std::filesystem::path Folder() const { return state.Dir() / "norvalt"; }
    // Selects the single cell (col, row) and pastes into it. Tab-separated text fills the cells to
    // its right. Pasting on row RowCount() - 1, the empty last row, adds a record.
    void Paste(const std::string& text, int row, int col = 0) {
        Application().SetClipboardText(text);
        Grid().SetSelection({col, row, col, row});
        Grid().SendClipboardRequest(crPaste);
    }
    void Import(const std::filesystem::path& file, TButton& button) {
        dialogs.QueueFile(file);
        button.Click();
    }
    std::vector<std::string> Confirms() const { return dialogs.Texts(ScriptedDialogs::Kind::Confirm); }
    std::vector<std::string> Messages() const { return dialogs.Texts(ScriptedDialogs::Kind::Message); }
    // Matches by the end of the whole path, so ".journal" does not match ".journal-kept". A
    // missing folder sets ec and yields an empty list instead of throwing.
    std::vector<std::filesystem::path> FilesInFolder(const std::string& ending) const {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
            if (entry.path().string().ends_with(ending)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    static std::string Question(std::size_t records) {
        return u8"上次的作業沒有正常結束，是否要還原 "_b5 + std::to_string(records) + u8" 筆資料？"_b5;
    }

    TempFolder state;
    TempFolder files;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

private:
    // Empty until UseStateFolder first runs; TearDown restores the variable only when it is set.
    std::optional<std::string> saved_;
};

TEST_F(SessionJournalTest, YesPutsBackRecordsPageChoiceEditRowAndFileName) {
    Import(kExamples / "tran06e", form->LoadBtn_Tran01); // the page follows the file
    ASSERT_TRUE(form->RadioButton4.Checked());
    ASSERT_EQ(form->FPrevPageIndex, 1);
    // RowCount counts two rows besides the records, so the grid holds records rows of data.
    const int records = Grid().RowCount() - 2;
    // The paste on the last row adds one record, so the later question counts records + 1.
    Paste("N1\tN2\tN3", Grid().RowCount() - 1);
    form->SortRecords(2, false);
    Grid().MakeRowVisible(2);
    const TRect cell = Grid().CellRect(1, 2);
    DoubleClick(InputWidget(Grid()), cell.Left + 5, cell.Top + 5);
    // The edit row opened by the double click is journaled along with this change.
    Paste("edited", 2, 4); // FEditRow goes into the journal with the change
    const int editRow = form->FEditRow;
    ASSERT_EQ(editRow, 2);
    const std::vector<std::string> rows = RecordRows(Grid());
    const std::string headings = Grid().Cells(3, 0);

    Crash();
    // The new window starts with only its empty row and waits for OfferRecovery.
    EXPECT_EQ(RecordRows(Grid()).size(), 1u) << "nothing before the question";
    dialogs.QueueAnswer(mrYes);
    form->OfferRecovery();
    EXPECT_EQ(Confirms(), std::vector<std::string>{Question(static_cast<std::size_t>(records + 1))});
    EXPECT_EQ(RecordRows(Grid()), rows);
    EXPECT_EQ(Grid().Cells(3, 0), headings);
    EXPECT_EQ(form->PageControl1.ActivePageIndex(), 1);
    EXPECT_EQ(form->FPrevPageIndex, 1);
    EXPECT_TRUE(form->RadioButton4.Checked());
    EXPECT_EQ(form->FEditRow, editRow);
    EXPECT_TRUE(form->HasUnexportedChanges()) << "restored records are not exported";
    // The export proposes the file's own name again.
    dialogs.QueueFile(std::nullopt);
    // The cleared dialogs leave only the export's own dialogs to be checked.
    dialogs.ClearShown();
    form->SaveBtn_Tran06.Click();

    // The records are this window's journal's now; the old one is gone.
    EXPECT_EQ(FilesInFolder(".journal").size(), 1u);
    Crash();
    dialogs.QueueAnswer(mrYes);
    form->OfferRecovery();
    EXPECT_EQ(RecordRows(Grid()), rows) << "and survive the next crash";
    // A window that closes normally leaves nothing to ask about.
    form.reset();
    // A window closed normally removes its journal, so the next window has nothing to offer.
    EXPECT_TRUE(FilesInFolder(".journal").empty());
    form = NewWindow();
    dialogs.ClearShown();
    form->OfferRecovery();
    EXPECT_TRUE(Confirms().empty());
}

TEST_F(SessionJournalTest, NoKeepsTheJournalAsideAndStartsEmpty) {
    Paste("A\tB\tC", 1);
    Paste("D\tE\tF", 2);
    Crash();
    // No answer is queued, and the test takes that as a No.
    form->OfferRecovery(); // answered No
    EXPECT_EQ(Confirms(), std::vector<std::string>{Question(2)});
    EXPECT_EQ(RecordRows(Grid()).size(), 1u);
    // A No does not delete the journal. It is renamed with an "aside-" prefix and a
    // ".journal-kept" ending, and no ".journal" is left to ask about again.
    const auto kept = FilesInFolder(".journal-kept");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].filename().string().starts_with("aside-"));
    EXPECT_TRUE(FilesInFolder(".journal").empty());
    // What it kept is the work, whole.
    std::string bytes;
    ASSERT_TRUE(journal::ReadWholeFile(kept[0], bytes));
    const journal::TScan scan = journal::Scan(bytes);
    // The kept bytes are replayed directly to show that the whole work survives: two pasted
    // records plus the two rows that are not records make 4.
    const journal::TReplay replay = journal::Replay(scan.payloads, {});
    ASSERT_TRUE(replay.image);
    EXPECT_EQ(replay.image->rows.size(), 4u);
    dialogs.ClearShown();
    form->OfferRecovery();
    EXPECT_TRUE(Confirms().empty()) << "asked once";
}

TEST_F(SessionJournalTest, AnImportIsKeptByReferenceAndAChangedFileIsSaid) {
    // A file of a few thousand records: the journal names it, it does not copy it.
    const std::string example = TempFolder::Read(kExamples / "tran01");
    // Three hundred copies of the sample give a file of a few thousand records.
    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += example;
    }
    const std::filesystem::path file = files.Write("tran01", many);
    int read = 0;
    auto importAndType = [&] {
        Import(file, form->LoadBtn_Tran01);
        // This counts the records read from the file, apart from the pasted one.
        read = Grid().RowCount() - 2;
        Paste("typed\tafter", Grid().RowCount() - 1);
        return RecordRows(Grid());
    };
    const std::vector<std::string> rows = importAndType();
    ASSERT_GT(read, 300);
    // The journal is less than a twentieth of the file's size, which shows that it names the file
    // instead of copying its records.
    EXPECT_LT(std::filesystem::file_size(form->Journal().Writer().Path()) * 20, many.size());
    Crash();
    dialogs.QueueAnswer(mrYes);
    form->OfferRecovery();
    EXPECT_EQ(RecordRows(Grid()), rows);
    EXPECT_TRUE(Messages().empty());

    // The file changed before the next start: said so, and what the journal
    // itself holds comes back.
    form.reset();
    // The first window closed normally. This window imports the same file afresh before crashing.
    form = NewWindow();
    ASSERT_EQ(importAndType(), rows);
    Crash();
    // Rewriting the file with one more copy changes it after the crash, so the reference to it no
    // longer holds.
    files.Write("tran01", many + example);
    dialogs.QueueAnswer(mrYes);
    form->OfferRecovery();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(u8"已變更或不存在"_b5), std::string::npos);
    const std::vector<std::string> left = RecordRows(Grid());
    ASSERT_EQ(left.size(), 2u);
    // rows[read] is the record pasted after the import. Only it and the empty row are held in the
    // journal itself.
    EXPECT_EQ(left[0], rows[static_cast<std::size_t>(read)]);
    EXPECT_EQ(Grid().Cells(0, 1), "typed");
}

TEST_F(SessionJournalTest, TwoRunningWindowsNeverTakeEachOthersJournal) {
    Paste("first window", 1);
    // The first window is still running when the second starts, so its journal is not offered to
    // the second.
    auto second = NewWindow();
    dialogs.ClearShown();
    second->OfferRecovery();
    EXPECT_TRUE(Confirms().empty()) << "the first window runs";
    second->DataGrid.SetSelection({0, 1, 0, 1});
    Application().SetClipboardText("second window");
    second->DataGrid.SendClipboardRequest(crPaste);
    // Each running window writes a journal of its own.
    EXPECT_EQ(FilesInFolder(".journal").size(), 2u);
    // The first ends as a crash ends it: the second is not asked again, a
    // third window is, about the first one's records.
    form->Journal().Abandon();
    form.reset();
    auto third = NewWindow();
    dialogs.QueueAnswer(mrYes);
    third->OfferRecovery();
    // The third window is asked only about the abandoned first window's one record. The running
    // second window keeps its own.
    EXPECT_EQ(Confirms(), std::vector<std::string>{Question(1)});
    EXPECT_EQ(third->DataGrid.Cells(0, 1), "first window");
    EXPECT_EQ(second->DataGrid.Cells(0, 1), "second window");
}

TEST_F(SessionJournalTest, AJournalThatCannotBeReadIsSetAsideWithAMessage) {
    std::string newer = journal::Header();
    // The header is changed in one byte, which the window reports as coming from a newer program.
    newer[8] = 9;
    // Whole entries after one whose bytes changed: not a torn end.
    std::string damaged = journal::Header();
    journal::AppendFrame(damaged, journal::SnapshotBegin({}, 0));
    // Flips one bit inside the first frame's body. The whole frame appended after it makes this
    // damage instead of a torn end.
    damaged[journal::kHeaderBytes + journal::kFrameBytes + 1] ^= 0x40;
    journal::AppendFrame(damaged, journal::SnapshotEnd());
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
    };
    const Case cases[] = {
        {"damaged", damaged, u8"已損壞"_b5},
        {"not a journal", "hello", u8"已損壞"_b5},
        {"from a newer program", newer, u8"較新版本"_b5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(Folder());
        // A leftover journal under any name ending in ".journal" is offered. Each case writes a
        // fresh one and removes the kept copy at the end of the loop.
        std::ofstream(Folder() / "window-left.journal", std::ios::binary) << c.bytes;
        dialogs.ClearShown();
        form->OfferRecovery();
        EXPECT_TRUE(Confirms().empty());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(c.says), std::string::npos);
        const auto kept = FilesInFolder(".journal-kept");
        // Whatever the cause, the unreadable journal is kept byte for byte under ".journal-kept"
        // and never deleted.
        ASSERT_EQ(kept.size(), 1u) << "never deleted";
        EXPECT_EQ(TempFolder::Read(kept[0]), c.bytes);
        std::filesystem::remove(kept[0]);
        EXPECT_TRUE(FilesInFolder(".journal").empty());
    }
}

TEST_F(SessionJournalTest, AFolderThatTakesNoJournalOrAFullDiskLetsTheWorkGoOn) {
    // The state folder's place taken by a file: nothing can be created there.
    const std::filesystem::path blocked = files.Write("not-a-folder", "x");
    // A small file system filled up, where one can be mounted.
    const std::filesystem::path small = files.Path("full");
    // Mounting tmpfs needs privileges. When the mount fails, the full-disk case is skipped and the
    // blocked case still runs.
    std::filesystem::create_directory(small);
    const std::string mount = "mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null";
    bool mounted = std::system(mount.c_str()) == 0;
    if (mounted) {
        std::ofstream filler(small / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Up to 64 blocks of 4096 bytes are more than the 64k file system holds. The loop stops as
        // soon as the stream fails, which leaves the disk full.
        for (int i = 0; i < 64 && filler; ++i) {
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    struct Case {
        const char* name;
        std::filesystem::path folder;
        bool usable;
    };
    const Case cases[] = {{"a file in the folder's place", blocked, true}, {"a full disk", small, mounted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.usable) {
            std::printf("skipped: %s (no small file system can be mounted here)\n", c.name);
            continue;
        }
        // Each case swaps the state folder before making a new window, which replaces the window
        // made in SetUp.
        UseStateFolder(c.folder);
        form = NewWindow();
        dialogs.ClearShown();
        Paste("A\tB\tC", 1);
        Settle();
        // The large paste writes far more than the full disk has room for.
        Paste(std::string(8000, 'D'), 2);
        Settle();
        Paste("E", 3);
        Settle();
        // Three failing writes bring one message, and the edits, undo and redo all still work on
        // the grid.
        ASSERT_EQ(Messages().size(), 1u) << "told once";
        EXPECT_NE(Messages()[0].find(u8"無法寫入作業記錄"_b5), std::string::npos);
        EXPECT_EQ(Grid().Cells(0, 3), "E");
        form->UndoRecords();
        EXPECT_EQ(Grid().Cells(0, 3), "");
        form->RedoRecords();
        EXPECT_EQ(Grid().Cells(0, 3), "E");
        Settle();
        EXPECT_EQ(Messages().size(), 1u);
        form.reset();
    }
    // Unmounted only if this test mounted it, so that the temporary folder can be removed.
    if (mounted) {
        const std::string unmount = "umount '" + small.string() + "'";
        EXPECT_EQ(std::system(unmount.c_str()), 0);
    }
}

#ifndef _WIN32

// ---- a real process, killed -------------------------------------------------------

// The script a window runs: records typed (pasted) on each page, a sort, a
// page switch, undo and redo. after(k) runs when action k is done.
void RunScript(TForm1& window, ScriptedDialogs& dialogs, const std::function<void(int)>& after) {
    TRoseColoredGrid& grid = window.DataGrid;
    auto paste = [&](const std::string& text, int row) {
        Application().SetClipboardText(text);
        grid.SetSelection({0, row, 0, row});
        grid.SendClipboardRequest(crPaste);
    };
    // There are thirteen actions. Each paste, sort, undo, redo or page switch is one step, and
    // after(k) is called only once the step has settled.
    const std::function<void()> actions[] = {
        [&] { paste("P3", 1); },
        [&] { paste("P1", grid.RowCount() - 1); },
        [&] { paste("P2", grid.RowCount() - 1); },
        [&] { window.SortRecords(0, true); },
        [&] { paste("P4\tw\tD", grid.RowCount() - 1); },
        [&] { window.UndoRecords(); },
        [&] { window.RedoRecords(); },
        [&] {
            // The page switch asks before giving up the current records, and the queued OK
            // accepts. The radio choice is set before the switch.
            dialogs.QueueAnswer(mrOk);
            window.RadioButton4.SetChecked(true);
            window.PageControl1.ClickTab(1);
        },
        [&] { paste("E1", 1); },
        [&] { paste("E2", grid.RowCount() - 1); },
        [&] { window.SortRecords(0, false); },
        [&] {
            dialogs.QueueAnswer(mrOk);
            window.PageControl1.ClickTab(2);
        },
        [&] { paste("T1\tt", 1); },
    };
    int k = 0;
    for (const auto& action : actions) {
        action();
        Settle();
        after(++k);
    }
}

// The records and the page index expected once a given number of actions are done.
struct ScriptState {
    std::vector<std::string> rows;
    int page = 0;
};

// The child: runs the script, notes each action done, and ends itself with
// SIGKILL where told (after an action, or in the middle of writing an entry).
TEST(JournalChild, RunsTheScriptUntilKilled) {
    // Set only by the parent test. A normal test run skips this child.
    const char* progress = std::getenv("NORVALT_JOURNAL_CHILD");
    if (!progress) {
        GTEST_SKIP() << "run by SessionJournalTest.AWindowKilledAtAnyPointLosesNothingReported";
    }
    // A missing variable counts as 0. Since k starts at 1, no kill happens after an action, and
    // tearAt > 0 leaves the tear hook off.
    const int killAfter = std::atoi(std::getenv("NORVALT_KILL_AFTER") ? std::getenv("NORVALT_KILL_AFTER") : "0");
    const int tearAt = std::atoi(std::getenv("NORVALT_TEAR_AT") ? std::getenv("NORVALT_TEAR_AT") : "0");
    if (tearAt > 0) {
        // The hook makes the process die while the writer is in the middle of the entry numbered
        // tearAt, so that entry is left torn.
        journal::TJournalWriter::SetTearHook(static_cast<std::size_t>(tearAt), [] { ::raise(SIGKILL); });
    }
    test::UseStateFolder(std::getenv("NORVALT_CHILD_STATE"));
    ScriptedDialogs dialogs;
    Application().SetDialogs(&dialogs);
    TForm1 window;
    ShowActive(window);
    Settle();
    RunScript(window, dialogs, [&](int k) {
        // The progress file is rewritten before the kill check, so it always holds the last action
        // that finished.
        std::ofstream(progress, std::ios::trunc) << k;
        if (k == killAfter) {
            ::raise(SIGKILL);
        }
    });
    // A child that finishes the script still leaves its journal behind, as a crash would.
    window.Journal().Abandon();
}

// A missing or empty file reads as 0 actions done.
int Progress(const std::filesystem::path& file) {
    std::ifstream in(file);
    int k = 0;
    in >> k;
    return k;
}

TEST_F(SessionJournalTest, AWindowKilledAtAnyPointLosesNothingReported) {
    // What the script leaves after each action, run here without a kill.
    std::vector<ScriptState> states(1);
    states[0].rows = RecordRows(Grid());
    // The same script run here without a kill records states[k] after each action k. states[0]
    // holds the empty grid.
    RunScript(*form, dialogs, [&](int) { states.push_back({RecordRows(Grid()), form->FPrevPageIndex}); });
    form.reset();
    const int actions = static_cast<int>(states.size()) - 1;

    struct Kill {
        std::string name;
        const char* variable;
        int at;
    };
    std::vector<Kill> kills;
    // Each action gets two runs: one killed just after it and one killed while its own entry is
    // being written.
    for (int k = 1; k <= actions; ++k) {
        kills.push_back({"after action " + std::to_string(k), "NORVALT_KILL_AFTER", k});
        kills.push_back({"in the middle of entry " + std::to_string(k), "NORVALT_TEAR_AT", k});
    }
    // /proc/self/exe names this test binary on Linux, and the child runs it again filtered to
    // JournalChild.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.name);
        TempFolder child;
        const std::filesystem::path progress = child.Path("progress");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child sets its variables and replaces itself with the test binary. Exit code 127 is
        // left only if execl fails.
        if (pid == 0) {
            ::setenv("NORVALT_CHILD_STATE", child.Dir().c_str(), 1);
            ::setenv("NORVALT_JOURNAL_CHILD", progress.c_str(), 1);
            ::setenv(kill.variable, std::to_string(kill.at).c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_filter=JournalChild.*", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const int done = Progress(progress);
        // When the torn entry is never reached, the child ends normally after the whole script.
        if (!WIFSIGNALED(status)) {
            // No entry that late: the script ran to its end.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            ASSERT_EQ(done, actions);
        } else {
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
            // Each action writes one entry: torn, it is the action's own,
            // which was never reported done.
            if (std::string(kill.variable) == "NORVALT_TEAR_AT") {
                // A torn entry belongs to the action that was being written, which never reported
                // done. Progress therefore stops one action short.
                EXPECT_EQ(done, kill.at - 1);
            }
        }
        ASSERT_LE(done, actions);
        const ScriptState& expected = states[static_cast<std::size_t>(done)];

        // The parent's next window uses the killed child's folder and is answered Yes.
        UseStateFolder(child.Dir());
        dialogs.ClearShown();
        form = NewWindow();
        dialogs.QueueAnswer(mrYes);
        form->OfferRecovery();
        const bool anyText = std::any_of(expected.rows.begin(), expected.rows.end(), [](const std::string& row) {
            // The length 3 keeps the NUL in the set. Rows made only of 0x01, blanks and NUL count
            // as empty, and then no question is expected.
            return row.find_first_not_of(std::string("\x01 \0", 3)) != std::string::npos;
        });
        if (!anyText) {
            EXPECT_TRUE(Confirms().empty()) << "no record, no question; done: " << done;
        } else {
            // Exactly the records whose change was reported done, cell for cell.
            EXPECT_EQ(RecordRows(Grid()), expected.rows) << "done: " << done;
            // A change reported done is never lost, and none that was not reported comes back.
            EXPECT_EQ(form->FPrevPageIndex, expected.page);
        }
        form.reset();
    }
}

#endif

} // namespace
