#include "media/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace norvalt {
namespace {

// Named temporary files still being written, removed when the program is
// ended by a signal it can catch (where the system cannot keep a file
// nameless until it is complete). Slots are claimed and freed lock-free, so
// that the handler may read them.
class TTempFileRegistry {
public:
    static TTempFileRegistry& Instance() {
        static TTempFileRegistry registry;
        return registry;
    }
    // The slot holding the name, or -1 when every slot is taken (the file is
    // then only removed by the writer itself).
    int Add(const std::string& name) {
        if (name.size() >= kNameBytes) {
            return -1;
        }
        for (int i = 0; i < kSlots; ++i) {
            bool expected = false;
            if (slots_[i].claimed.compare_exchange_strong(expected, true)) {
                std::memcpy(slots_[i].name, name.c_str(), name.size() + 1);
                slots_[i].ready.store(true);
                return i;
            }
        }
        return -1;
    }
    void Remove(int slot) {
        if (slot >= 0) {
            slots_[slot].ready.store(false);
            slots_[slot].claimed.store(false);
        }
    }

private:
    static constexpr int kSlots = 16;
    static constexpr std::size_t kNameBytes = 4096;
    struct Slot {
        std::atomic<bool> claimed{false};
        std::atomic<bool> ready{false};
        char name[kNameBytes];
    };

    TTempFileRegistry() {
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction old {};
            // A signal the program ignores stays ignored.
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
                struct sigaction action {};
                action.sa_handler = &TTempFileRegistry::OnSignal;
                sigemptyset(&action.sa_mask);
                ::sigaction(sig, &action, nullptr);
            }
        }
    }
    static void OnSignal(int sig) {
        TTempFileRegistry& r = Instance();
        for (auto& slot : r.slots_) {
            if (slot.ready.load()) {
                ::unlink(slot.name);
            }
        }
        // Then the signal ends the program as it would have.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    Slot slots_[kSlots];
};

// A name for a temporary file beside the target that no file has yet.
std::string TempName(const std::filesystem::path& folder, const std::string& file) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%06x%u", static_cast<unsigned>(random() & 0xFFFFFF),
                  counter.fetch_add(1));
    return (folder / ("." + file + suffix)).string();
}

} // namespace

struct TAtomicFile::State {
    std::filesystem::path target;
    std::string temp; // the temporary file's name; empty when writing in place
    // The temporary file has no name yet: it gets one only when complete, so
    // that a program killed while writing leaves nothing behind.
    bool unnamed = false;
    int registered = -1; // the registry slot of a named temporary file
    int fd = -1;
    bool truncated = false; // in place: the old bytes are gone
    std::size_t offset = 0; // bytes written
    bool done = false;      // committed or discarded

    // A new file is written past the system's cache where the file system
    // allows it: a large file then costs no copy into the cache and leaves
    // no cache to write out when it is committed. Such writes must be of
    // whole blocks from memory aligned to a block, so the bytes gather in
    // the stage; what is left of a block at the end is written the usual way.
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kStage = std::size_t{4} << 20;
    bool direct = false;
    char* stage = nullptr;
    std::size_t staged = 0; // bytes in the stage

    // Writes the bytes as they stand; the error number, or 0.
    int WriteOut(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            offset += static_cast<std::size_t>(n);
        }
        return 0;
    }
    // Goes back to writing through the cache (for the last part of a block,
    // or where the file system refuses direct writes after all).
    int EndDirect() {
        direct = false;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) != 0) {
            return errno;
        }
        return 0;
    }
    // Writes the stage's whole blocks past the cache and moves the rest of a
    // block to its front; the error number, or 0.
    int WriteStage() {
        const std::size_t whole = staged / kBlock * kBlock;
        std::size_t put = 0;
        while (put < whole) {
            const ssize_t n = ::write(fd, stage + put, whole - put);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno == EINVAL && put == 0) {
                // Not for this file system: the same bytes go through the
                // cache instead.
                if (const int err = EndDirect(); err != 0) {
                    return err;
                }
                return FlushStage();
            }
            if (n < 0) {
                return errno;
            }
            put += static_cast<std::size_t>(n);
            offset += static_cast<std::size_t>(n);
            if (put % kBlock != 0) {
                // A short write left the file's end inside a block: the
                // rest goes through the cache.
                staged -= put;
                std::memmove(stage, stage + put, staged);
                if (const int err = EndDirect(); err != 0) {
                    return err;
                }
                return FlushStage();
            }
        }
        staged -= whole;
        std::memmove(stage, stage + whole, staged);
        return 0;
    }
    // Writes all the stage holds through the cache.
    int FlushStage() {
        const int err = WriteOut(stage, staged);
        staged = 0;
        return err;
    }
    void FreeStage() {
        std::free(stage);
        stage = nullptr;
        staged = 0;
        direct = false;
    }

    TMode Mode() const { return temp.empty() && !unnamed ? TMode::InPlace : TMode::Replace; }

    // Gives a complete unnamed temporary file its name beside the target.
    int Name() {
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 64; ++attempt) {
            std::string name = TempName(target.parent_path().empty() ? "." : target.parent_path(),
                                        target.filename().string());
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                // Named now: a termination signal before the rename removes it.
                temp = std::move(name);
                registered = TTempFileRegistry::Instance().Add(temp);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }
    // Puts the bytes on disk, names an unnamed temporary file and closes the
    // file; the error number of a failed step, or 0.
    int Finish() {
        int err = 0;
        if (fd >= 0 && direct) {
            err = WriteStage();
            if (err == 0 && staged > 0) {
                err = EndDirect();
                if (err == 0) {
                    err = FlushStage();
                }
            }
        }
        FreeStage();
        if (err == 0 && fd >= 0 && ::fsync(fd) != 0) {
            err = errno;
        }
        if (err == 0 && fd >= 0 && unnamed && temp.empty()) {
            err = Name();
        }
        if (fd >= 0 && ::close(fd) != 0 && err == 0) {
            err = errno;
        }
        fd = -1;
        return err;
    }
    void Abandon() {
        if (done) {
            return;
        }
        done = true;
        FreeStage();
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!temp.empty()) {
            ::unlink(temp.c_str());
        }
        Unregister();
    }
    void Unregister() {
        TTempFileRegistry::Instance().Remove(registered);
        registered = -1;
    }
};

TAtomicFile::TAtomicFile() : state_(std::make_unique<State>()) {}

TAtomicFile::~TAtomicFile() {
    Discard();
}

TAtomicFile::TMode TAtomicFile::Mode() const {
    return state_->Mode();
}

std::optional<TFileFailure> TAtomicFile::Open(const std::filesystem::path& path) {
    State& s = *state_;
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        return FailureOfSystemError(EISDIR);
    }
    if (exists && !S_ISREG(target.st_mode)) {
        // A device or a pipe cannot be replaced by renaming a file over it.
        return TFileFailure{TFileError::Other, "not a regular file"};
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    s.target = path;
    // Where the system allows it the temporary file has no name until it is
    // complete; otherwise it is named, and removed on the termination signals.
    std::string temp;
    int tempFd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (tempFd >= 0) {
        s.unnamed = true;
    } else if (errno != EACCES && errno != EPERM && errno != EROFS) {
        temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
        tempFd = ::mkstemp(temp.data());
        if (tempFd >= 0) {
            s.registered = TTempFileRegistry::Instance().Add(temp);
        }
    }
    if (tempFd < 0) {
        const int err = errno;
        if (!exists || (err != EACCES && err != EPERM)) {
            return FailureOfSystemError(err);
        }
        // The folder takes no new file; the target itself may still be
        // written. Opening it is the true test of that (the permission bits
        // alone do not tell, for root or with access lists). It is not
        // truncated before the first piece comes.
        const int targetFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (targetFd < 0) {
            return FailureOfSystemError(err);
        }
        s.fd = targetFd;
        return std::nullopt;
    }
    s.fd = tempFd;
    s.temp = std::move(temp);
    // The new file gets the old one's permissions, or the usual ones.
    mode_t mode = 0666;
    if (exists) {
        mode = target.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(s.fd, mode) != 0) {
        const int err = errno;
        s.Abandon();
        return FailureOfSystemError(err);
    }
    // Direct writes where the file system takes them and the stage can be
    // had; otherwise the usual writes.
    if (const int flags = ::fcntl(s.fd, F_GETFL);
        flags >= 0 && ::fcntl(s.fd, F_SETFL, flags | O_DIRECT) == 0) {
        void* stage = nullptr;
        if (::posix_memalign(&stage, State::kBlock, State::kStage) == 0) {
            s.stage = static_cast<char*>(stage);
            s.direct = true;
        } else {
            (void)s.EndDirect();
        }
    }
    return std::nullopt;
}

std::optional<TFileFailure> TAtomicFile::BeginWriting() {
    State& s = *state_;
    if (!s.truncated && s.Mode() == TMode::InPlace) {
        if (::ftruncate(s.fd, 0) != 0) {
            return FailureOfSystemError(errno);
        }
        s.truncated = true;
    }
    return std::nullopt;
}

std::optional<TFileFailure> TAtomicFile::Write(const char* data, std::size_t size) {
    State& s = *state_;
    while (s.direct && size > 0) {
        const std::size_t n = std::min(size, State::kStage - s.staged);
        std::memcpy(s.stage + s.staged, data, n);
        s.staged += n;
        data += n;
        size -= n;
        if (s.staged == State::kStage) {
            if (const int err = s.WriteStage(); err != 0) {
                return FailureOfSystemError(err);
            }
        }
    }
    if (size == 0) {
        return std::nullopt;
    }
    const std::size_t from = s.offset;
    if (const int err = s.WriteOut(data, size); err != 0) {
        return FailureOfSystemError(err);
    }
    // Each piece written through the cache is handed to the disk at once,
    // so that the final fsync finds little left to do.
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(s.fd, static_cast<off_t>(from), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#endif
    return std::nullopt;
}

std::optional<TFileFailure> TAtomicFile::Commit() {
    State& s = *state_;
    if (s.done || s.fd < 0) {
        return TFileFailure{TFileError::Other, "the file was not opened"};
    }
    if (const int err = s.Finish(); err != 0) {
        s.Abandon();
        return FailureOfSystemError(err);
    }
    s.done = true;
    if (s.Mode() == TMode::Replace && ::rename(s.temp.c_str(), s.target.c_str()) != 0) {
        const int err = errno;
        ::unlink(s.temp.c_str());
        s.Unregister();
        return FailureOfSystemError(err);
    }
    s.Unregister();
    return std::nullopt;
}

void TAtomicFile::Discard() {
    state_->Abandon();
}

} // namespace norvalt
