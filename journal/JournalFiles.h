#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <system_error>

namespace norvalt::journal {

// The operating system's side of the session journal: the user's state
// folder, a file that is appended to and put on disk, the lock that tells a
// running window's journal from one whose program is gone, and replacing a
// file by another in one step.

// $XDG_STATE_HOME/norvalt, else ~/.local/state/norvalt; on Windows the local
// application-data folder's norvalt. Empty when none can be found.
std::filesystem::path StateFolder();

// A lock held by a running window for as long as it runs; the system lets it
// go when the process ends in any way.
class TSessionLock {
public:
    enum class TResult { Taken, Held, Failed };
    ~TSessionLock();
    TSessionLock(const TSessionLock&) = delete;
    TSessionLock& operator=(const TSessionLock&) = delete;

    // Creates the lock file where needed and takes it without waiting.
    static TResult Take(const std::filesystem::path& path, std::unique_ptr<TSessionLock>& lock,
                        std::error_code& error);

private:
    TSessionLock() = default;
    struct State;
    std::unique_ptr<State> state_;
};

// A file written from its start and put on disk on request.
class TSyncedFile {
public:
    TSyncedFile();
    ~TSyncedFile(); // closes without syncing
    TSyncedFile(const TSyncedFile&) = delete;
    TSyncedFile& operator=(const TSyncedFile&) = delete;

    // A new file; an existing one of that name is an error.
    std::error_code Create(const std::filesystem::path& path);
    // Opens an existing file to append to it.
    std::error_code OpenToAppend(const std::filesystem::path& path);
    std::error_code Write(const char* data, std::size_t size);
    // The bytes written are on disk when this returns without error.
    std::error_code Sync();
    void Close();
    bool IsOpen() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Puts the names in a folder on disk (a new file's name, a rename).
std::error_code SyncFolder(const std::filesystem::path& folder);
// Gives `from` the name `to`, replacing a file of that name in one step.
std::error_code MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);
// The running program's process number.
unsigned long ProcessId();

} // namespace norvalt::journal
