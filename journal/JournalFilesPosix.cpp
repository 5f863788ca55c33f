/*
 * Carries out the journal's file work on POSIX systems: it finds the state folder from the
 * environment, holds a session lock with flock on an open descriptor, appends to a file and puts
 * its bytes on disk with fdatasync, syncs a folder's names, and replaces a file with rename. Every
 * failure comes back as the errno value in the generic category. TSessionLock and TSyncedFile each
 * keep one descriptor in their State, -1 when none is open. Create and OpenToAppend close any
 * earlier descriptor first, and Write and Sync expect one to be open.
 */
#include "journal/JournalFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace norvalt::journal {

namespace {

// Must be called right after the call that failed, before anything else can change errno.
std::error_code Errno() {
    return {errno, std::generic_category()};
}

} // namespace

std::filesystem::path StateFolder() {
    // XDG_STATE_HOME counts only when it is absolute, so a relative value falls through to HOME;
    // with neither, the empty path tells the caller there is no folder.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        return std::filesystem::path(state) / "norvalt";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "state" / "norvalt";
    }
    return {};
}

struct TSessionLock::State {
    int fd = -1;
};

TSessionLock::~TSessionLock() {
    if (state_ && state_->fd >= 0) {
        ::close(state_->fd); // lets the lock go
    }
}

TSessionLock::TResult TSessionLock::Take(const std::filesystem::path& path, std::unique_ptr<TSessionLock>& lock,
                                         std::error_code& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Errno();
        return TResult::Failed;
    }
    // A lock of the open file itself: it is not shared with another opening
    // of the file, in this process or another, and goes with the process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may change it.
        const int err = errno;
        ::close(fd);
        // EWOULDBLOCK means another open description of the file holds the lock; any other error
        // is a failure, not a running window.
        if (err == EWOULDBLOCK) {
            return TResult::Held;
        }
        error = {err, std::generic_category()};
        return TResult::Failed;
    }
    lock.reset(new TSessionLock);
    lock->state_ = std::make_unique<State>();
    lock->state_->fd = fd;
    return TResult::Taken;
}

struct TSyncedFile::State {
    int fd = -1;
};

TSyncedFile::TSyncedFile() : state_(std::make_unique<State>()) {}

TSyncedFile::~TSyncedFile() {
    Close();
}

std::error_code TSyncedFile::Create(const std::filesystem::path& path) {
    Close();
    // O_EXCL makes an existing file an error, and O_APPEND puts every write at the file's current
    // end.
    state_->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    return state_->fd < 0 ? Errno() : std::error_code{};
}

std::error_code TSyncedFile::OpenToAppend(const std::filesystem::path& path) {
    Close();
    state_->fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return state_->fd < 0 ? Errno() : std::error_code{};
}

std::error_code TSyncedFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop carries on from where it stopped; a
        // signal that interrupts it (EINTR) is retried.
        const ssize_t n = ::write(state_->fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Errno();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

std::error_code TSyncedFile::Sync() {
    // The data and what is needed to read it back (the file's length).
    return ::fdatasync(state_->fd) == 0 ? std::error_code{} : Errno();
}

void TSyncedFile::Close() {
    if (state_->fd >= 0) {
        ::close(state_->fd);
        state_->fd = -1;
    }
}

bool TSyncedFile::IsOpen() const {
    return state_->fd >= 0;
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
    // Syncing the folder's own descriptor puts a new name or a rename within it on disk.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Errno();
    }
    const std::error_code result = ::fsync(fd) == 0 ? std::error_code{} : Errno();
    ::close(fd);
    return result;
}

std::error_code MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : Errno();
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

} // namespace norvalt::journal
