/*
 * Tests build journal entry payloads with the format's builders, frame them behind a header, then
 * scan the bytes back into whole payloads and replay them into a grid image. A scripted session
 * stores the expected grid after each step, so a test can compare a replay of any prefix of
 * entries with the right state. Scan sorts a file as whole, torn at its tail, damaged or newer,
 * and keeps payloads only in the first two cases. Replay rebuilds only from snapshots whose end
 * entry arrived, and asks a loader for the rows that a file-read entry refers to. The fixture
 * tests drive TJournalWriter in a temporary folder through commit, abandon, set-aside, fresh start
 * and a folder that cannot take a file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "journal/ContentHash.h"
#include "journal/JournalEntry.h"
#include "journal/JournalFormat.h"
#include "journal/JournalWriter.h"
#include "journal/RowText.h"

namespace norvalt::journal {
namespace {

// The span points into the initializer list's storage, which lives until RowText returns.
std::string Row(std::initializer_list<std::string_view> cells) {
    return RowText(std::span<const std::string_view>(cells.begin(), cells.size()));
}

// Frames compare by value, so a replayed frame must match the one given to the last change entry,
// e.g. Frame(1, 2) after the session's deletion.
TFrame Frame(int page, int editRow = 1) {
    return TFrame{page, 1, editRow, "tran06e"};
}

// A snapshot takes three entries: a begin that names the frame and row count, one rows entry
// holding every row in one payload, and an end. Replay ignores a snapshot that lacks its end.
void AddSnapshot(std::vector<std::string>& entries, const TFrame& frame, const std::vector<std::string>& rows) {
    entries.push_back(SnapshotBegin(frame, static_cast<std::int64_t>(rows.size())));
    std::string payload;
    for (const auto& row : rows) {
        AppendSnapshotRow(payload, row);
    }
    entries.push_back(SnapshotRows(std::move(payload)));
    entries.push_back(SnapshotEnd());
}

// The size of JournalOf over a prefix of entries is the offset where the next entry's frame
// starts, and the torn-tail and damage tests compute their cut points this way.
std::string JournalOf(const std::vector<std::string>& entries) {
    std::string file = Header();
    for (const auto& e : entries) {
        AppendFrame(file, e);
    }
    return file;
}

// Only payloads that Scan kept reach Replay. The default loader is empty, which suffices when no
// file-read entry is present.
TReplay ReplayFile(std::string_view file, const TFileLoader& load = {}) {
    const TScan scan = Scan(file);
    return Replay(scan.payloads, load);
}

// A session: a snapshot, a row added, one changed, a sort, a row deleted.
struct Session {
    // The snapshot adds three payloads, so a session has seven entries but only five states.
    std::vector<std::string> entries;
    std::vector<std::vector<std::string>> states; // the grid after each change entry
};

// Trace: H, b1, a2, empty; then H, b1, a2, c3, empty; b1 becomes B1; the sort gives H, a2, B1, c3,
// empty; the deletion leaves H, a2, c3, empty.
Session MakeSession() {
    Session s;
    std::vector<std::string> grid = {Row({"H"}), Row({"b", "1"}), Row({"a", "2"}), ""};
    AddSnapshot(s.entries, Frame(1), grid);
    s.states.push_back(grid);
    const std::vector<std::string> added = {Row({"c", "3"}), ""};
    // One row at index 3, the trailing empty row, is replaced by two rows, so the grid grows from
    // four rows to five.
    THunkView add{3, 1, added};
    s.entries.push_back(RowsChange(Frame(1, 4), std::span(&add, 1)));
    grid = {Row({"H"}), Row({"b", "1"}), Row({"a", "2"}), Row({"c", "3"}), ""};
    s.states.push_back(grid);
    const std::vector<std::string> changed = {Row({"B", "1"})};
    THunkView change{1, 1, changed};
    s.entries.push_back(RowsChange(Frame(1, 1), std::span(&change, 1)));
    grid[1] = Row({"B", "1"});
    s.states.push_back(grid);
    // From row 1, each position lists the old row it takes: 2, 1, 3 swaps rows 1 and 2, so a2 now
    // comes before B1.
    const std::vector<int> order = {2, 1, 3};
    s.entries.push_back(OrderChange(Frame(1, 2), 1, order));
    grid = {Row({"H"}), Row({"a", "2"}), Row({"B", "1"}), Row({"c", "3"}), ""};
    s.states.push_back(grid);
    // Replacing one row with nothing deletes row 2, which after the sort holds B1.
    THunkView removal{2, 1, {}};
    s.entries.push_back(RowsChange(Frame(1, 2), std::span(&removal, 1)));
    grid.erase(grid.begin() + 2);
    s.states.push_back(grid);
    return s;
}

TEST(Journal, ReplaysEveryKindOfChange) {
    const Session s = MakeSession();
    const TReplay replay = ReplayFile(JournalOf(s.entries));
    ASSERT_EQ(replay.state, TReplayState::Ok);
    ASSERT_TRUE(replay.image);
    EXPECT_EQ(replay.image->rows, s.states.back());
    EXPECT_EQ(replay.image->frame, Frame(1, 2));
    // entries counts every payload replayed, including the three of the snapshot.
    EXPECT_EQ(replay.entries, s.entries.size());
}

TEST(Journal, TornLastEntryIsDroppedAndEveryWholeOneKept) {
    // Cut the file at every byte of its last entry, and extend it as a
    // power cut may leave it: zeros, or bytes of an entry never finished.
    const Session s = MakeSession();
    const std::string file = JournalOf(s.entries);
    std::vector<std::string> upToLast(s.entries.begin(), s.entries.end() - 1);
    // lastStart is the offset where the last entry's frame begins.
    const std::size_t lastStart = JournalOf(upToLast).size();
    // At exactly lastStart the file is whole; any longer cut is torn. Either way wholeBytes stays
    // at lastStart and replay gives the grid from before the deletion.
    for (std::size_t cut = lastStart; cut < file.size(); ++cut) {
        const TScan scan = Scan(std::string_view(file).substr(0, cut));
        EXPECT_EQ(scan.state, cut == lastStart ? TScanState::Whole : TScanState::TornTail) << cut;
        EXPECT_EQ(scan.wholeBytes, lastStart) << cut;
        const TReplay replay = Replay(scan.payloads, {});
        ASSERT_TRUE(replay.image) << cut;
        EXPECT_EQ(replay.image->rows, s.states[s.states.size() - 2]) << cut;
    }
    struct Tail {
        const char* name;
        std::string bytes;
    };
    // A copy of the last entry's frame with its final byte changed.
    std::string wrongCrc = file.substr(lastStart);
    wrongCrc.back() ^= 0x20;
    const Tail tails[] = {
        {"zeros", std::string(4096, '\0')},
        {"a frame longer than the file", std::string("\xFF\xFF\x00\x00\x01\x02\x03\x04", 8) + "abc"},
        {"a last entry whose bytes were not all written", wrongCrc},
    };
    for (const Tail& tail : tails) {
        // The changed copy takes the place of the real last entry, so the grid from before the
        // deletion is expected. Zeros and the overlong frame follow the whole file, so every entry
        // stands.
        const std::string torn = (tail.bytes == wrongCrc ? JournalOf(upToLast) : file) + tail.bytes;
        const TScan scan = Scan(torn);
        EXPECT_EQ(scan.state, TScanState::TornTail) << tail.name;
        const TReplay replay = Replay(scan.payloads, {});
        ASSERT_TRUE(replay.image) << tail.name;
        EXPECT_EQ(replay.image->rows, tail.bytes == wrongCrc ? s.states[s.states.size() - 2] : s.states.back())
            << tail.name;
    }
}

TEST(Journal, DamagedOrForeignJournalsAreNotRead) {
    const Session s = MakeSession();
    const std::string file = JournalOf(s.entries);
    std::vector<std::string> first(s.entries.begin(), s.entries.begin() + 3);
    // Points two bytes past kFrameBytes into the fourth entry. Whole entries follow it, so the
    // damage is not at the tail and cannot pass for a torn write.
    const std::size_t middle = JournalOf(first).size() + kFrameBytes + 2;
    std::string flipped = file;
    flipped[middle] ^= 0x01;
    std::string newer = file;
    // Setting the header byte at offset 8 to 2 is what makes Scan report Newer.
    newer[8] = 2;
    std::string badPayload = Header();
    AppendFrame(badPayload, std::string("\x04\x02", 2)); // a change before any whole state
    struct Case {
        const char* name;
        std::string bytes;
        TScanState scan;
    };
    const Case cases[] = {
        {"a bit changed in a middle entry", flipped, TScanState::Damaged},
        {"another file", "PK\x03\x04 not a journal at all", TScanState::Damaged},
        {"a newer program's journal", newer, TScanState::Newer},
    };
    for (const Case& c : cases) {
        const TScan scan = Scan(c.bytes);
        EXPECT_EQ(scan.state, c.scan) << c.name;
        EXPECT_TRUE(scan.payloads.empty()) << c.name;
    }
    // The framing of this payload is whole; Replay is what rejects it.
    EXPECT_EQ(ReplayFile(badPayload).state, TReplayState::Damaged);
}

TEST(Journal, SnapshotCountsOnlyWhenWhole) {
    Session s = MakeSession();
    // A second snapshot whose end entry never came: the state before it stands.
    s.entries.push_back(SnapshotBegin(Frame(2), 2));
    std::string rows;
    AppendSnapshotRow(rows, Row({"only one"}));
    s.entries.push_back(SnapshotRows(rows));
    const TReplay replay = ReplayFile(JournalOf(s.entries));
    ASSERT_TRUE(replay.image);
    EXPECT_EQ(replay.image->rows, s.states.back());
    EXPECT_EQ(replay.image->frame.page, 1);
}

TEST(Journal, FileReadByReference) {
    const TFileReference file{"/data/tran01", 1234, 99, 0xABCDEF, 0, 3};
    std::vector<std::string> entries;
    AddSnapshot(entries, Frame(0), {Row({"H"}), ""});
    // The entry records a reference instead of rows; replay hands it to the loader.
    entries.push_back(FileRead(Frame(0), file));
    // A record typed after the read: it replaces the empty row after the
    // three read, and a new empty row follows.
    const std::vector<std::string> typed = {Row({"typed"}), ""};
    // Index 4 is the empty row after the header and the three rows read.
    THunkView add{4, 1, typed};
    entries.push_back(RowsChange(Frame(0, 5), std::span(&add, 1)));
    const std::string journal = JournalOf(entries);

    TFileReference asked;
    const TReplay found = ReplayFile(journal, [&](const TFileReference& f, std::vector<std::string>& rows) {
        asked = f;
        rows = {Row({"H"}), Row({"r1"}), Row({"r2"}), Row({"r3"}), ""};
        return true;
    });
    EXPECT_EQ(asked, file);
    ASSERT_TRUE(found.image);
    EXPECT_EQ(found.image->rows,
              (std::vector<std::string>{Row({"H"}), Row({"r1"}), Row({"r2"}), Row({"r3"}), Row({"typed"}), ""}));
    EXPECT_TRUE(found.unreadable.empty());

    // The file changed since: the record typed afterwards is what remains.
    const TReplay gone = ReplayFile(journal, [](const TFileReference&, std::vector<std::string>&) { return false; });
    ASSERT_TRUE(gone.image);
    ASSERT_EQ(gone.unreadable.size(), 1u);
    EXPECT_EQ(gone.image->rows.size(), 3u);
    EXPECT_EQ(gone.image->rows[1], Row({"typed"}));
    EXPECT_EQ(gone.image->rows[2], "");
}

TEST(Journal, ContentHashDoesNotDependOnHowBytesArrive) {
    // A fixed seed makes the 100003 bytes and the piece sizes repeat from run to run.
    std::mt19937 random(7);
    std::string bytes(100003, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    TContentHash whole;
    whole.Add(bytes);
    TContentHash pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        // Pieces run from 0 to 96 bytes, so empty Adds are fed as well.
        const std::size_t n = std::min<std::size_t>(random() % 97, bytes.size() - at);
        pieces.Add(std::string_view(bytes).substr(at, n));
        at += n;
    }
    EXPECT_EQ(whole.Value(), pieces.Value());
    // Flipping one bit at the first, middle or last byte must change the value, and so must
    // dropping the last byte.
    for (const std::size_t at : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        std::string changed = bytes;
        changed[at] ^= 0x10;
        TContentHash other;
        other.Add(changed);
        EXPECT_NE(other.Value(), whole.Value()) << at;
    }
    TContentHash shorter;
    shorter.Add(std::string_view(bytes).substr(0, bytes.size() - 1));
    EXPECT_NE(shorter.Value(), whole.Value());
}

class JournalFolder : public testing::Test {
protected:
    void SetUp() override {
        // The steady clock count gives each test its own folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("norvalt-journal-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are restored first so that remove_all can enter and delete everything.
        // Errors are ignored so teardown never throws.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path folder_;
};

std::string Read(const std::filesystem::path& path) {
    std::string bytes;
    // EXPECT rather than ASSERT: a failed read yields an empty string and the test goes on.
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
}

TEST_F(JournalFolder, WritesNothingUntilTheFirstCommit) {
    // The constructor creates nothing; the file first appears at Commit, and Remove deletes it
    // again.
    TJournalWriter writer(folder_);
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    const Session s = MakeSession();
    for (const auto& e : s.entries) {
        writer.Add(e);
    }
    ASSERT_TRUE(writer.Commit());
    const TReplay replay = ReplayFile(Read(writer.Path()));
    ASSERT_TRUE(replay.image);
    EXPECT_EQ(replay.image->rows, s.states.back());
    writer.Remove();
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(JournalFolder, LiveWindowsKeepTheirJournalsAndLeftOnesAreFound) {
    const Session s = MakeSession();
    TJournalWriter live(folder_), left(folder_);
    for (TJournalWriter* w : {&live, &left}) {
        w->Add(s.entries[0]);
        w->Add(s.entries[1]);
        w->Add(s.entries[2]);
        ASSERT_TRUE(w->Commit());
    }
    const std::filesystem::path leftPath = left.Path();
    // FindLeftJournals returns only the abandoned journal and not the live writer's one. A second
    // call finds nothing while the first finding is held.
    left.Abandon();
    auto found = FindLeftJournals(folder_);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, leftPath);
    // While one window looks at it, another does not take it too.
    EXPECT_TRUE(FindLeftJournals(folder_).empty());
    std::filesystem::path aside;
    // SetAside returns false here, yet the journal has moved to a name containing "aside-" and
    // still holds its three entries.
    ASSERT_FALSE(SetAside(found[0], aside));
    EXPECT_FALSE(std::filesystem::exists(leftPath));
    EXPECT_NE(aside.filename().string().find("aside-"), std::string::npos);
    EXPECT_EQ(Scan(Read(aside)).payloads.size(), 3u);
    EXPECT_TRUE(FindLeftJournals(folder_).empty());
    // The live journal goes on being appended to.
    live.Add(s.entries[3]);
    EXPECT_TRUE(live.Commit());
}

TEST_F(JournalFolder, StartingFreshReplacesTheJournalWhole) {
    const Session s = MakeSession();
    TJournalWriter writer(folder_);
    for (const auto& e : s.entries) {
        writer.Add(e);
    }
    ASSERT_TRUE(writer.Commit());
    // The fresh entries replace the file only at the next Commit; until then the old journal reads
    // as before.
    writer.StartFresh();
    std::vector<std::string> fresh;
    AddSnapshot(fresh, Frame(2), {Row({"H2"}), Row({"only"}), ""});
    for (const auto& e : fresh) {
        writer.Add(e);
    }
    // Before the commit, the old journal stands as it was.
    EXPECT_EQ(ReplayFile(Read(writer.Path())).image->rows, s.states.back());
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Scan(Read(writer.Path())).payloads.size(), 3u);
    EXPECT_EQ(writer.Entries(), 3u);
    const std::vector<std::string> added = {Row({"more"}), ""};
    THunkView add{2, 1, added};
    writer.Add(RowsChange(Frame(2, 3), std::span(&add, 1)));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReplayFile(Read(writer.Path())).image->rows,
              (std::vector<std::string>{Row({"H2"}), Row({"only"}), Row({"more"}), ""}));
    // Growth past what the snapshot stood for asks for compaction.
    EXPECT_FALSE(writer.WantsCompaction());
    // 5000 empty row changes push growth past what the three-entry snapshot stood for.
    for (int i = 0; i < 5000; ++i) {
        writer.Add(RowsChange(Frame(2, 3), {}));
    }
    EXPECT_TRUE(writer.WantsCompaction());
}

TEST_F(JournalFolder, AFolderThatTakesNoFileFailsWithoutThrowing) {
    const std::filesystem::path blocked = folder_ / "file-not-folder";
    std::ofstream(blocked) << "x";
    // A regular file sits where the writer's folder path must go, so no journal can be created.
    TJournalWriter writer(blocked / "norvalt");
    writer.Add(SnapshotEnd());
    EXPECT_FALSE(writer.Commit());
    // After the failure, later commits keep returning false, and Remove does not throw.
    EXPECT_TRUE(writer.Failed());
    writer.Add(SnapshotEnd());
    EXPECT_FALSE(writer.Commit());
    writer.Remove();
}

} // namespace
} // namespace norvalt::journal
