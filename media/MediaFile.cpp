#include "media/MediaFile.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "media/AtomicFile.h"
#include "media/FileReader.h"
#include "text/BigPages.h"

namespace norvalt {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    // The next CR and the next LF are each found by a search of their own
    // (memchr's speed), and kept until passed.
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    auto find = [end](const char* from, char c) {
        const void* at = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
        return at != nullptr ? static_cast<const char*>(at) : end;
    };
    const char* start = begin;
    const char* cr = find(start, '\r');
    const char* lf = find(start, '\n');
    while (start < end) {
        if (cr < start) {
            cr = find(start, '\r');
        }
        if (lf < start) {
            lf = find(start, '\n');
        }
        const char* const at = std::min(cr, lf);
        lines.emplace_back(start, static_cast<std::size_t>(at - start));
        if (at == end) {
            break;
        }
        start = at + (at == cr && at + 1 < end && at[1] == '\n' ? 2 : 1);
    }
    return lines;
}

namespace {

// Writes the pieces it is handed on a helper thread, in order, while the
// caller makes the next ones. A few pieces may wait their turn, so that the
// caller goes on while the disk takes a large write; their buffers are handed
// back for reuse.
class TPieceWriter {
public:
    explicit TPieceWriter(TAtomicFile& file) : file_(file), thread_([this] { Run(); }) {}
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

    // Hands the first `used` bytes of the buffer over and gives back another
    // buffer, of the size of one handed over before (its bytes are left as
    // they were) or empty; waits while as many pieces as may wait are still
    // to be written. False once a write has failed.
    bool Put(std::string& buffer, std::size_t used) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_.size() < kWaiting || failure_; });
        if (failure_) {
            return false;
        }
        waiting_.push_back({std::move(buffer), used});
        buffer = std::string();
        if (!spare_.empty()) {
            std::swap(buffer, spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        changed_.notify_all();
        return true;
    }
    // Waits until every piece is written; the failure of a write, if any.
    std::optional<TFileFailure> Finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return (waiting_.empty() && !writing_) || failure_; });
        return failure_;
    }

private:
    static constexpr std::size_t kWaiting = 2;

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !waiting_.empty() || closing_; });
            if (waiting_.empty()) {
                return;
            }
            TPiece piece = std::move(waiting_.front());
            waiting_.pop_front();
            writing_ = true;
            lock.unlock();
            std::optional<TFileFailure> failure;
            try {
                failure = file_.Write(piece.buffer.data(), piece.used);
            } catch (const std::exception& e) {
                failure = TFileFailure{TFileError::Other, e.what()};
            }
            lock.lock();
            writing_ = false;
            spare_.push_back(std::move(piece.buffer));
            const bool failed = failure.has_value();
            failure_ = std::move(failure);
            changed_.notify_all();
            if (failed) {
                return;
            }
        }
    }

    TAtomicFile& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    struct TPiece {
        std::string buffer;
        std::size_t used; // the bytes of the buffer to write
    };
    std::deque<TPiece> waiting_;     // handed over, not yet written
    std::vector<std::string> spare_; // written, for reuse
    bool writing_ = false;
    bool closing_ = false;
    std::optional<TFileFailure> failure_;
    std::thread thread_;
};

} // namespace

TReadResult ReadWholeFile(const std::filesystem::path& path) {
    TReadResult result;
    TFileReader file;
    if (auto failure = file.Open(path)) {
        result.failure = std::move(failure);
        return result;
    }
    result.bytes.reserve(static_cast<std::size_t>(file.Size()));
    // A large file's bytes fill big pages: one fault for each 2 MB.
    detail::AdviseBigPages(result.bytes.data(), result.bytes.capacity());
    char buffer[1 << 16];
    while (true) {
        std::size_t n = 0;
        if (auto failure = file.Read(buffer, sizeof buffer, &n)) {
            result.failure = std::move(failure);
            result.bytes.clear();
            return result;
        }
        if (n == 0) {
            break;
        }
        result.bytes.append(buffer, n);
    }
    return result;
}

std::optional<TFileFailure> ReadFileInPieces(const std::filesystem::path& path,
                                             const std::function<bool(std::string_view)>& onPiece) {
    TFileReader file;
    if (auto failure = file.Open(path)) {
        return failure;
    }
    std::string buffer(1 << 20, '\0');
    while (true) {
        std::size_t n = 0;
        if (auto failure = file.Read(buffer.data(), buffer.size(), &n)) {
            return failure;
        }
        if (n == 0) {
            return std::nullopt;
        }
        if (!onPiece(std::string_view(buffer.data(), n))) {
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

struct TAtomicFileWriter::State {
    TAtomicFile file; // declared before the writer, which ends first
    bool opened = false;
    std::optional<TPieceWriter> writer;  // started with the first piece
    std::optional<TFileFailure> failure; // of a step before the writes
    bool done = false;                   // committed or discarded

    // In place, the old bytes go just before the first new ones.
    bool BeginWriting() {
        if (!failure) {
            failure = file.BeginWriting();
        }
        return !failure;
    }
    void Abandon() {
        if (done) {
            return;
        }
        done = true;
        writer.reset(); // waits for a piece still being written
        file.Discard();
    }
};

TAtomicFileWriter::TAtomicFileWriter() : state_(std::make_unique<State>()) {}

TAtomicFileWriter::~TAtomicFileWriter() {
    Discard();
}

TAtomicFileWriter::TMode TAtomicFileWriter::Mode() const {
    return state_->file.Mode() == TAtomicFile::TMode::InPlace ? TMode::InPlace : TMode::Replace;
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
    if (auto failure = s.file.Open(path)) {
        return failure;
    }
    s.opened = true;
    return std::nullopt;
}

bool TAtomicFileWriter::Put(std::string& piece) {
    if (!Put(piece, piece.size())) {
        return false;
    }
    piece.clear();
    return true;
}

bool TAtomicFileWriter::Put(std::string& buffer, std::size_t used) {
    State& s = *state_;
    if (s.done || !s.opened || !s.BeginWriting()) {
        return false;
    }
    if (!s.writer) {
        s.writer.emplace(s.file);
    }
    return s.writer->Put(buffer, used);
}

std::optional<TFileFailure> TAtomicFileWriter::Commit() {
    State& s = *state_;
    if (s.done || !s.opened) {
        return TFileFailure{TFileError::Other, "the file was not opened"};
    }
    s.BeginWriting(); // an empty file written in place
    std::optional<TFileFailure> failure = s.failure  ? s.failure
                                          : s.writer ? s.writer->Finish()
                                                     : std::nullopt;
    s.writer.reset();
    if (failure) {
        s.Abandon();
        return failure;
    }
    s.done = true;
    return s.file.Commit();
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
