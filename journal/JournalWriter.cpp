/*
 * Keeps one window's journal on disk. Add frames each payload into a buffer and writes it out
 * unsynced once it reaches a megabyte; Commit writes the rest and syncs, and syncs the folder
 * after a new name appears. On first write, Open creates the folder, takes a lock under a new name
 * and creates the file. While starting fresh it creates a `.new` file instead, which Commit then
 * moves over the journal. Any failure closes everything and drops what is buffered until
 * StartFresh clears it. The free functions find, set aside and remove journals whose windows have
 * ended.
 */
#include "journal/JournalWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "journal/JournalFormat.h"

namespace norvalt::journal {

namespace {

constexpr std::string_view kJournalExtension = ".journal";
constexpr std::string_view kLockExtension = ".lock";
constexpr std::size_t kPieceBytes = 1 << 20;
// Compaction: past these, or past what the last fresh start stood for.
constexpr std::size_t kCompactBytes = 4 << 20;
constexpr std::size_t kCompactEntries = 4096;

struct TTearHook {
    std::size_t commit = 0;
    std::function<void()> hook;
};

// Shared by every writer in the process, as the commit counter is, so a test can name one commit
// across all writers.
TTearHook& Tear() {
    static TTearHook tear;
    return tear;
}

std::atomic<std::size_t> commits{0};

std::string Stamp(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string NewName() {
    static std::atomic<unsigned> counter{0};
    // The counter tells apart writers that one process opens in the same second.
    return "window-" + Stamp("%Y%m%d-%H%M%S") + "-" + std::to_string(ProcessId()) + "-" +
           std::to_string(counter.fetch_add(1));
}

} // namespace

TJournalWriter::TJournalWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

TJournalWriter::~TJournalWriter() = default;

void TJournalWriter::SetTearHook(std::size_t commit, std::function<void()> hook) {
    Tear() = {commit, std::move(hook)};
}

std::filesystem::path TJournalWriter::Path() const {
    return name_.empty() ? std::filesystem::path{} : folder_ / (name_ + std::string(kJournalExtension));
}

void TJournalWriter::Fail(std::error_code error) {
    // A failure that has no code still has to count, so io_error keeps failure_ set.
    failure_ = error ? error : std::make_error_code(std::errc::io_error);
    buffer_.clear();
    file_.Close();
    fresh_.reset();
    startingFresh_ = false;
}

bool TJournalWriter::Open() {
    // Already open means the fresh file while starting fresh, and the journal itself otherwise.
    if (startingFresh_ ? fresh_ != nullptr : file_.IsOpen()) {
        return true;
    }
    if (folder_.empty()) {
        Fail(std::make_error_code(std::errc::no_such_file_or_directory));
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        Fail(error);
        return false;
    }
    // The name and lock are chosen once; after Remove or Abandon clears them, the next Open takes
    // a new name.
    if (!lock_) {
        name_ = NewName();
        if (TSessionLock::Take(folder_ / (name_ + std::string(kLockExtension)), lock_, error) !=
            TSessionLock::TResult::Taken) {
            // Held leaves error empty, so it is reported as device_or_resource_busy.
            Fail(error ? error : std::make_error_code(std::errc::device_or_resource_busy));
            return false;
        }
    }
    const std::string header = Header();
    if (startingFresh_) {
        fresh_ = std::make_unique<TSyncedFile>();
        const std::filesystem::path temp = Path().string() + ".new";
        // A `.new` left by an earlier try is removed first, because Create refuses an existing
        // file.
        std::filesystem::remove(temp, error);
        if ((error = fresh_->Create(temp)) || (error = fresh_->Write(header.data(), header.size()))) {
            Fail(error);
            return false;
        }
        return true;
    }
    // A newly created name is not yet on disk; the next Commit syncs the folder.
    named_ = false;
    if ((error = file_.Create(Path())) || (error = file_.Write(header.data(), header.size()))) {
        Fail(error);
        return false;
    }
    return true;
}

void TJournalWriter::Add(std::string_view payload) {
    if (failure_) {
        return;
    }
    AppendFrame(buffer_, payload);
    ++entries_;
    bytes_ += kFrameBytes + payload.size();
    // Large batches go out in pieces of about 1 MiB, unsynced, to keep the buffer small; only
    // Commit syncs.
    if (buffer_.size() >= kPieceBytes) {
        WriteOut(false);
    }
}

bool TJournalWriter::WriteOut(bool sync) {
    if (failure_ || !Open()) {
        return false;
    }
    TSyncedFile& file = startingFresh_ ? *fresh_ : file_;
    std::size_t first = buffer_.size();
    TTearHook& tear = Tear();
    // Commit has already raised commits, so the first commit of the process matches commit 1.
    const bool tearHere = sync && tear.hook && commits.load() == tear.commit;
    if (tearHere) {
        first = buffer_.size() / 2;
    }
    std::error_code error = file.Write(buffer_.data(), first);
    if (!error && tearHere) {
        file.Sync();
        tear.hook();
    }
    if (!error && first < buffer_.size()) {
        error = file.Write(buffer_.data() + first, buffer_.size() - first);
    }
    buffer_.clear();
    if (!error && sync) {
        error = file.Sync();
    }
    if (error) {
        Fail(error);
        return false;
    }
    return true;
}

bool TJournalWriter::Commit() {
    if (failure_) {
        return false;
    }
    // Counted before writing, even when nothing is buffered, so every commit call that is not
    // refused for an earlier failure takes a number.
    ++commits;
    if (!WriteOut(true)) {
        return false;
    }
    std::error_code error;
    if (startingFresh_) {
        // The new file is whole on disk; it takes the journal's place in one
        // step, so that a crash leaves the old journal or the new one.
        const std::filesystem::path temp = Path().string() + ".new";
        fresh_->Close();
        file_.Close(); // Windows replaces no file that is open
        // If the move fails, the `.new` file is removed, the old journal stays where it was, and
        // the writer fails.
        if ((error = MoveOver(temp, Path()))) {
            std::filesystem::remove(temp, error);
            Fail(error ? error : std::make_error_code(std::errc::io_error));
            return false;
        }
        startingFresh_ = false;
        fresh_.reset();
        // The name the rename gave also has to be synced into the folder.
        named_ = false;
        if ((error = file_.OpenToAppend(Path()))) {
            Fail(error);
            return false;
        }
    }
    if (!named_) {
        if ((error = SyncFolder(folder_))) {
            Fail(error);
            return false;
        }
        named_ = true;
    }
    return true;
}

void TJournalWriter::StartFresh() {
    failure_.reset();
    buffer_.clear();
    // A journal that has a name is replaced whole; before, the first commit
    // creates it.
    startingFresh_ = !name_.empty();
    fresh_.reset();
    entries_ = 0;
    bytes_ = 0;
    baseBytes_ = 0;
}

bool TJournalWriter::WantsCompaction() const {
    // With baseBytes_ at 10 MiB, compaction waits until more than 10 MiB or 10240 entries have
    // followed; with 0, the limits are 4 MiB and 4096 entries.
    return bytes_ > std::max(kCompactBytes, baseBytes_) || entries_ > std::max(kCompactEntries, baseBytes_ / 1024);
}

void TJournalWriter::Remove() {
    file_.Close();
    fresh_.reset();
    buffer_.clear();
    if (!name_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(Path(), ignored);
        std::filesystem::remove(Path().string() + ".new", ignored);
        // The lock is let go before its file is removed; Windows refuses to delete a file that is
        // open without sharing.
        lock_.reset();
        std::filesystem::remove(folder_ / (name_ + std::string(kLockExtension)), ignored);
    }
    name_.clear();
}

void TJournalWriter::Abandon() {
    file_.Close();
    fresh_.reset();
    buffer_.clear();
    // Unlike Remove, the files stay, so a later FindLeftJournals can take the lock and find the
    // journal.
    lock_.reset();
    name_.clear();
}

std::vector<TLeftJournal> FindLeftJournals(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, TLeftJournal>> found;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != kJournalExtension) {
            continue;
        }
        TLeftJournal left;
        left.path = path;
        left.lockPath = std::filesystem::path(path).replace_extension(kLockExtension);
        std::error_code lockError;
        // Taking the lock is what marks a journal as left, since a running window still holds its
        // own; the lock stays held in the result.
        if (TSessionLock::Take(left.lockPath, left.lock, lockError) != TSessionLock::TResult::Taken) {
            continue; // its window runs, or the lock cannot be had
        }
        std::error_code timeError;
        // If the time cannot be read, the library gives the minimum time, so that journal sorts
        // last.
        const auto time = std::filesystem::last_write_time(path, timeError);
        found.emplace_back(time, std::move(left));
    }
    // A stable sort, so journals with equal times keep the order the folder listed them in.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TLeftJournal> result;
    for (auto& entry : found) {
        result.push_back(std::move(entry.second));
    }
    return result;
}

std::error_code SetAside(TLeftJournal& left, std::filesystem::path& asideAs) {
    std::error_code error;
    const std::string stem = left.path.stem().string();
    asideAs = left.path.parent_path() / ("aside-" + Stamp("%Y%m%d-%H%M%S") + "-" + stem + ".journal-kept");
    std::filesystem::rename(left.path, asideAs, error);
    if (!error) {
        SyncFolder(left.path.parent_path());
        RemoveLeftJournal(left);
    }
    return error;
}

void RemoveLeftJournal(TLeftJournal& left) {
    std::error_code ignored;
    std::filesystem::remove(left.path, ignored);
    std::filesystem::remove(left.path.string() + ".new", ignored);
    left.lock.reset();
    std::filesystem::remove(left.lockPath, ignored);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Read in binary so the bytes reach Scan unchanged; reaching the end is not an error, only
    // badbit is.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace norvalt::journal
