#include "media/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <new>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Writes a file opened for writes past the system's cache (O_DIRECT) in
// stages of whole blocks, each at its place in the file, two at a time on
// helper threads of its own: a disk takes two writes at once faster than one
// after the other. There are three stages: one lent out to be filled while
// the others are written.
class TBlockWriter {
public:
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kStage = std::size_t{2} << 20;

    explicit TBlockWriter(int fd) : fd_(fd) {}
    ~TBlockWriter() {
        Finish();
        for (char* stage : stages_) {
            std::free(stage);
        }
    }
    TBlockWriter(const TBlockWriter&) = delete;
    TBlockWriter& operator=(const TBlockWriter&) = delete;

    // A stage of kStage bytes to fill; waits while every stage is being
    // written. Null when none can be had.
    char* Stage() {
        std::unique_lock lock(mutex_);
        if (free_.empty() && stages_.size() < kStages) {
            void* stage = nullptr;
            if (::posix_memalign(&stage, kBlock, kStage) == 0) {
                stages_.push_back(static_cast<char*>(stage));
                return static_cast<char*>(stage);
            }
            if (stages_.empty()) {
                return nullptr;
            }
        }
        changed_.wait(lock, [&] { return !free_.empty(); });
        char* stage = free_.back();
        free_.pop_back();
        return stage;
    }
    // Writes bytes (whole blocks) of a stage at offset, then takes the stage
    // back.
    void Write(char* stage, std::size_t bytes, std::size_t offset) {
        {
            const std::lock_guard lock(mutex_);
            if (writers_.empty()) {
                for (int k = 0; k < kWriters; ++k) {
                    writers_.emplace_back([this] { Run(); });
                }
            }
            queued_.push_back({stage, bytes, offset});
        }
        changed_.notify_all();
    }
    // The writes not yet begun are not made: the file is given up.
    void Cancel() {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    // The error number of the first write that failed, or 0.
    int Error() {
        const std::lock_guard lock(mutex_);
        return error_;
    }
    // Waits for every write; the error number of the first that failed, or 0.
    int Finish() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        for (std::thread& writer : writers_) {
            writer.join();
        }
        writers_.clear();
        return error_;
    }

private:
    static constexpr std::size_t kStages = 3;
    static constexpr int kWriters = 2;
    struct TQueued {
        char* stage;
        std::size_t bytes;
        std::size_t offset;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !queued_.empty() || ending_; });
            if (queued_.empty()) {
                return;
            }
            const TQueued q = queued_.front();
            queued_.pop_front();
            const bool failed = error_ != 0 || cancelled_;
            lock.unlock();
            const int err = failed ? 0 : WriteAt(q.stage, q.bytes, q.offset);
            lock.lock();
            if (err != 0 && error_ == 0) {
                error_ = err;
            }
            free_.push_back(q.stage);
            changed_.notify_all();
        }
    }
    // Writes the bytes at offset; the error number, or 0. Where the file
    // system refuses a write past its cache (or a short write left the rest
    // off a block), the file goes back to writes through the cache, and the
    // write is made again that way (whichever writer saw the refusal first).
    int WriteAt(const char* data, std::size_t size, std::size_t offset) {
        bool again = false;
        while (size > 0) {
            const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno == EINVAL && !again) {
                again = true;
                const std::lock_guard lock(cachedMutex_);
                const int flags = ::fcntl(fd_, F_GETFL);
                if (flags < 0 || ((flags & O_DIRECT) != 0 && ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT) != 0)) {
                    return errno;
                }
                continue;
            }
            if (n < 0) {
                return errno;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
            offset += static_cast<std::size_t>(n);
        }
        return 0;
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char*> stages_; // all that were made
    std::vector<char*> free_;   // those not lent out nor being written
    std::deque<TQueued> queued_;
    std::vector<std::thread> writers_;
    bool ending_ = false;
    bool cancelled_ = false;
    int error_ = 0;
    std::mutex cachedMutex_; // held while the file goes back to writes through the cache
};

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
    // whole blocks from memory aligned to a block, so the bytes gather in a
    // stage, which is written whole while the next fills; what is left at
    // the end is written through the cache.
    std::unique_ptr<TBlockWriter> blocks; // while writing past the cache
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
    // Ends the writes past the cache: waits for them, then writes what is
    // left in the stage through the cache after them; the error number, or 0.
    int EndBlocks() {
        if (!blocks) {
            return 0;
        }
        int err = blocks->Finish();
        if (err == 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) != 0) {
                err = errno;
            }
        }
        if (err == 0 && ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
            err = errno;
        }
        if (err == 0) {
            err = WriteOut(stage, staged);
        }
        blocks.reset();
        stage = nullptr;
        staged = 0;
        return err;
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
        int err = fd >= 0 ? EndBlocks() : 0;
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
        if (blocks) {
            blocks->Cancel();
            blocks.reset(); // waits for the writes under way
        }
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
    // Writes past the cache where the file system takes them and a stage
    // can be had; otherwise the usual writes.
    if (const int flags = ::fcntl(s.fd, F_GETFL);
        flags >= 0 && ::fcntl(s.fd, F_SETFL, flags | O_DIRECT) == 0) {
        s.blocks = std::make_unique<TBlockWriter>(s.fd);
        s.stage = s.blocks->Stage();
        if (s.stage == nullptr) {
            s.blocks.reset();
            ::fcntl(s.fd, F_SETFL, flags);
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

std::optional<TFileFailure> TAtomicFile::Write(const char* data, std::size_t size) try {
    State& s = *state_;
    while (s.blocks && size > 0) {
        const std::size_t n = std::min(size, TBlockWriter::kStage - s.staged);
        std::memcpy(s.stage + s.staged, data, n);
        s.staged += n;
        data += n;
        size -= n;
        if (s.staged == TBlockWriter::kStage) {
            s.blocks->Write(s.stage, s.staged, s.offset);
            s.offset += s.staged;
            s.staged = 0;
            s.stage = s.blocks->Stage();
            if (const int err = s.blocks->Error(); err != 0) {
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
} catch (const std::system_error& e) {
    // The writers' threads could not be started.
    return FailureOfSystemError(e.code().value());
} catch (const std::bad_alloc&) {
    return FailureOfSystemError(ENOMEM);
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
