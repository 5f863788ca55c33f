#include "media/MediaFile.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace norvalt {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

namespace {

TFileFailure FailureOf(int err) {
    TFileError kind = TFileError::Other;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        kind = TFileError::NotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        kind = TFileError::NoPermission;
        break;
    case EISDIR:
        kind = TFileError::IsFolder;
        break;
    case ENOSPC:
    case EDQUOT:
        kind = TFileError::NoSpace;
        break;
    default:
        break;
    }
    return {kind, std::strerror(err)};
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the pieces it is handed on a helper thread, in order, while the
// caller makes the next one; each written piece is also handed to the disk at
// once (sync_file_range), so that the final fsync finds little left to do.
class TPieceWriter {
public:
    explicit TPieceWriter(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~TPieceWriter() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TPieceWriter(const TPieceWriter&) = delete;
    TPieceWriter& operator=(const TPieceWriter&) = delete;

    // Hands the piece over and gives back an empty buffer to fill; waits
    // while the previous piece is still being written. False (with the
    // error number) once a write has failed.
    bool Put(std::string& piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pending_ || error_ != 0; });
        if (error_ != 0) {
            return false;
        }
        std::swap(piece, piece_);
        piece.clear();
        pending_ = true;
        lock.unlock();
        changed_.notify_all();
        return true;
    }
    // Waits until every piece is written; the error number of a failed
    // write, or 0.
    int Finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pending_ || error_ != 0; });
        return error_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return pending_ || closing_; });
            if (!pending_) {
                return;
            }
            lock.unlock();
            const bool written = WriteAll(fd_, piece_.data(), piece_.size());
            const int err = written ? 0 : errno;
            if (written) {
#ifdef SYNC_FILE_RANGE_WRITE
                ::sync_file_range(fd_, static_cast<off_t>(offset_), static_cast<off_t>(piece_.size()),
                                  SYNC_FILE_RANGE_WRITE);
#endif
                offset_ += piece_.size();
            }
            lock.lock();
            pending_ = false;
            error_ = err;
            changed_.notify_all();
            if (err != 0) {
                return;
            }
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string piece_; // being written while pending_
    bool pending_ = false;
    bool closing_ = false;
    int error_ = 0;
    std::size_t offset_ = 0; // the helper's own
    std::thread thread_;
};

// Opens a regular file for reading. Anything else is refused before it is
// opened, and again after (it may have been swapped in between): opening a
// named pipe would wait for a writer forever, and opening a device may have
// effects of its own.
std::optional<TFileFailure> OpenRegularFile(const std::filesystem::path& path, Fd& fd, struct stat& st) {
    auto kind = [](const struct stat& s) -> std::optional<TFileFailure> {
        if (S_ISDIR(s.st_mode)) {
            return FailureOf(EISDIR);
        }
        if (!S_ISREG(s.st_mode)) {
            return TFileFailure{TFileError::NotRegular, "not a regular file"};
        }
        return std::nullopt;
    };
    if (::stat(path.c_str(), &st) != 0) {
        return FailureOf(errno);
    }
    if (auto refused = kind(st)) {
        return refused;
    }
    fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        return FailureOf(errno);
    }
    if (::fstat(fd.Get(), &st) != 0) {
        return FailureOf(errno);
    }
    return kind(st);
}

} // namespace

TReadResult ReadWholeFile(const std::filesystem::path& path) {
    TReadResult result;
    Fd fd(-1);
    struct stat st {};
    if (auto failure = OpenRegularFile(path, fd, st)) {
        result.failure = std::move(failure);
        return result;
    }
    if (st.st_size > 0) {
        result.bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.failure = FailureOf(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return result;
}

std::optional<TFileFailure> ReadFileInPieces(const std::filesystem::path& path,
                                             const std::function<bool(std::string_view)>& onPiece) {
    Fd fd(-1);
    struct stat st {};
    if (auto failure = OpenRegularFile(path, fd, st)) {
        return failure;
    }
    std::string buffer(1 << 20, '\0');
    while (true) {
        const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FailureOf(errno);
        }
        if (n == 0) {
            return std::nullopt;
        }
        if (!onPiece(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            return std::nullopt;
        }
    }
}

std::optional<TFileFailure> WriteBytesAtomically(const std::filesystem::path& path, std::string_view bytes) {
    bool given = false;
    return WriteAtomically(path, [&](std::string& buffer) {
        if (!given) {
            buffer.append(bytes);
            given = true;
        }
        return false;
    });
}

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

struct TAtomicFileWriter::State {
    std::filesystem::path target;
    std::string temp; // the temporary file's name; empty when writing in place
    // The temporary file has no name yet: it gets one only when complete, so
    // that a program killed while writing leaves nothing behind.
    bool unnamed = false;
    int registered = -1; // the registry slot of a named temporary file
    std::optional<Fd> fd;
    std::optional<TPieceWriter> writer; // started with the first piece
    bool truncated = false;             // in place: the old bytes are gone
    int error = 0;                      // of a failed step before the writes
    bool done = false;                  // committed or discarded

    TMode Mode() const { return temp.empty() && !unnamed ? TMode::InPlace : TMode::Replace; }

    // In place, the old bytes go just before the first new ones.
    bool Truncate() {
        if (!truncated && Mode() == TMode::InPlace) {
            if (::ftruncate(fd->Get(), 0) != 0) {
                error = errno;
                return false;
            }
            truncated = true;
        }
        return true;
    }
    // Gives a complete unnamed temporary file its name beside the target.
    int Name() {
        const std::string proc = "/proc/self/fd/" + std::to_string(fd->Get());
        for (int attempt = 0; attempt < 64; ++attempt) {
            std::string name = TempName(target.parent_path().empty() ? "." : target.parent_path(),
                                        target.filename().string());
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp = std::move(name);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }
    // Ends the writing, names an unnamed temporary file and closes the file;
    // the error number of a failed step, or 0.
    int Finish() {
        int err = error != 0 ? error : writer ? writer->Finish() : 0;
        writer.reset();
        if (err == 0 && fd && ::fsync(fd->Get()) != 0) {
            err = errno;
        }
        if (err == 0 && fd && unnamed && temp.empty()) {
            err = Name();
        }
        if (fd && ::close(fd->Release()) != 0 && err == 0) {
            err = errno;
        }
        fd.reset();
        return err;
    }
    void Abandon() {
        if (done) {
            return;
        }
        done = true;
        writer.reset(); // waits for a piece still being written
        fd.reset();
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

TAtomicFileWriter::TAtomicFileWriter() : state_(std::make_unique<State>()) {}

TAtomicFileWriter::~TAtomicFileWriter() {
    Discard();
}

TAtomicFileWriter::TMode TAtomicFileWriter::Mode() const {
    return state_->Mode();
}

std::optional<TFileFailure> TAtomicFileWriter::Open(const std::filesystem::path& requested) {
    State& s = *state_;
    // A link is followed, so that the file it names is replaced, not the link.
    std::filesystem::path path = requested;
    std::error_code ec;
    if (std::filesystem::is_symlink(requested, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(requested, ec);
        if (!ec) {
            path = resolved;
        }
    }
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        return FailureOf(EISDIR);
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
            return FailureOf(err);
        }
        // The folder takes no new file; the target itself may still be
        // written. Opening it is the true test of that (the permission bits
        // alone do not tell, for root or with access lists). It is not
        // truncated before the first piece comes.
        const int targetFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (targetFd < 0) {
            return FailureOf(err);
        }
        s.fd.emplace(targetFd);
        return std::nullopt;
    }
    s.fd.emplace(tempFd);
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
    if (::fchmod(s.fd->Get(), mode) != 0) {
        const int err = errno;
        s.Abandon();
        return FailureOf(err);
    }
    return std::nullopt;
}

bool TAtomicFileWriter::Put(std::string& piece) {
    State& s = *state_;
    if (s.done || !s.fd || s.error != 0 || !s.Truncate()) {
        return false;
    }
    if (!s.writer) {
        s.writer.emplace(s.fd->Get());
    }
    return s.writer->Put(piece);
}

std::optional<TFileFailure> TAtomicFileWriter::Commit() {
    State& s = *state_;
    if (s.done || !s.fd) {
        return TFileFailure{TFileError::Other, "the file was not opened"};
    }
    s.Truncate(); // an empty file written in place
    if (const int err = s.Finish(); err != 0) {
        s.Abandon();
        return FailureOf(err);
    }
    s.done = true;
    if (s.Mode() == TMode::Replace && ::rename(s.temp.c_str(), s.target.c_str()) != 0) {
        const int err = errno;
        ::unlink(s.temp.c_str());
        s.Unregister();
        return FailureOf(err);
    }
    s.Unregister();
    return std::nullopt;
}

void TAtomicFileWriter::Discard() {
    state_->Abandon();
}

std::optional<TFileFailure> WriteAtomically(const std::filesystem::path& path,
                                            const std::function<bool(std::string& buffer)>& fill) {
    TAtomicFileWriter file;
    if (auto failure = file.Open(path)) {
        return failure;
    }
    constexpr std::size_t kPiece = 1 << 20;
    std::string buffer;
    bool more = true;
    while (more) {
        // Whatever stops the making of the bytes leaves no temporary file
        // behind (the writer discards it as it ends).
        more = fill(buffer);
        if ((buffer.size() >= kPiece || !more) && !file.Put(buffer)) {
            break;
        }
    }
    return file.Commit();
}

std::optional<TFileFailure> WriteLinesAtomically(const std::filesystem::path& path,
                                                 const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines) {
        total += line.size() + 2;
    }
    std::string bytes;
    bytes.reserve(total);
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return WriteBytesAtomically(path, bytes);
}

} // namespace norvalt
