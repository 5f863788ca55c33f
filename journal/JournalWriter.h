#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "journal/JournalFiles.h"

namespace norvalt::journal {

// One window's journal in the state folder: `<name>.journal` and the lock
// `<name>.lock` held while the window runs. Nothing is created before the
// first entry is committed.
//
// Entries are added, then committed: a commit writes them and puts them on
// disk before it returns, so that a change reported done after a commit
// survives a crash, a kill or a power cut. Once a write fails, the journal
// keeps nothing more until it is started fresh.
class TJournalWriter {
public:
    explicit TJournalWriter(std::filesystem::path folder);
    ~TJournalWriter(); // leaves the files as they are: a normal end calls Remove
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    void Add(std::string_view payload);
    bool Commit();
    // What is added until the next commit goes into a new file, which takes
    // the journal's place when committed (compaction, after an export). A
    // journal that could not be written is tried again.
    void StartFresh();
    // The window ended normally: the journal and its lock go.
    void Remove();
    // The files stay as a crash would leave them and the lock goes (tests
    // stand in for a process that ended).
    void Abandon();

    bool Failed() const { return failure_.has_value(); }
    std::error_code Failure() const { return failure_.value_or(std::error_code{}); }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Path() const;

    // Entries and bytes since the journal was last started fresh, and what
    // the fresh start stood for (a snapshot's bytes, a file read's size):
    // the journal asks for compaction when what follows outgrows it.
    std::size_t Entries() const { return entries_; }
    std::size_t Bytes() const { return bytes_; }
    void SetBaseBytes(std::size_t bytes) { baseBytes_ = bytes; }
    bool WantsCompaction() const;

    // Tests only: at the given commit (counted over every writer from 1),
    // half of its bytes are written and synced, then the hook runs (a test
    // ends the process there, mid-entry).
    static void SetTearHook(std::size_t commit, std::function<void()> hook);

private:
    bool Open();
    bool WriteOut(bool sync);
    void Fail(std::error_code error);

    std::filesystem::path folder_;
    std::string name_;
    std::unique_ptr<TSessionLock> lock_;
    TSyncedFile file_;
    std::unique_ptr<TSyncedFile> fresh_; // the new file while starting fresh
    bool startingFresh_ = false;
    bool named_ = false; // the folder holds the journal's name on disk
    std::string buffer_;
    std::optional<std::error_code> failure_;
    std::size_t entries_ = 0, bytes_ = 0, baseBytes_ = 0;
};

// A journal whose window is gone, held locked while it is looked at.
struct TLeftJournal {
    std::filesystem::path path;
    std::filesystem::path lockPath;
    std::unique_ptr<TSessionLock> lock;
};

// Journals in the folder whose windows no longer run, the newest first.
std::vector<TLeftJournal> FindLeftJournals(const std::filesystem::path& folder);
// Renames the journal to a dated name that is not looked for again; the
// new name, or an error.
std::error_code SetAside(TLeftJournal& left, std::filesystem::path& asideAs);
// Removes a journal that another file now keeps, and its lock.
void RemoveLeftJournal(TLeftJournal& left);
// The file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace norvalt::journal
