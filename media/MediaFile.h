#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/FileFailure.h"

namespace norvalt {

// Splits a file's bytes into lines at CR LF, a lone LF or a lone CR. A
// terminator at the very end does not start another line.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// Splits bytes that arrive in pieces into lines at CR LF, a lone LF or a lone
// CR, exactly as SplitLines does for the whole: a line may span pieces, and a
// CR at the end of one piece pairs with an LF at the start of the next.
class TLineSplitter {
public:
    // Calls onLine(std::string_view) for every line the piece completes.
    template <typename OnLine> void Feed(std::string_view piece, OnLine&& onLine);
    // Ends the input: the last line, when it had no line end.
    template <typename OnLine> void Finish(OnLine&& onLine);

private:
    std::string carry_;
    bool carryOpen_ = false; // bytes of an unfinished line are in carry_ (maybe none)
    bool skipLf_ = false;    // the previous piece ended with CR
};

template <typename OnLine> void TLineSplitter::Feed(std::string_view piece, OnLine&& onLine) {
    std::size_t i = 0;
    if (skipLf_ && !piece.empty()) {
        if (piece[0] == '\n') {
            i = 1;
        }
        skipLf_ = false;
    }
    std::size_t start = i;
    // The next LF is found with memchr (and kept while it lies ahead, so that
    // lines ended by CR alone do not search the rest of the piece each time),
    // then a CR only before it.
    const char* const base = piece.data();
    std::size_t lfAt = 0;
    bool lfKnown = false;
    while (i < piece.size()) {
        if (!lfKnown || lfAt < i) {
            const void* lf = std::memchr(base + i, '\n', piece.size() - i);
            lfAt = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : piece.size();
            lfKnown = true;
        }
        const void* cr = std::memchr(base + i, '\r', lfAt - i);
        i = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : lfAt;
        if (i == piece.size()) {
            break;
        }
        const char c = piece[i];
        if (carryOpen_) {
            carry_.append(piece.substr(start, i - start));
            onLine(std::string_view(carry_));
            carry_.clear();
            carryOpen_ = false;
        } else {
            onLine(piece.substr(start, i - start));
        }
        if (c == '\r') {
            if (i + 1 < piece.size()) {
                i += piece[i + 1] == '\n' ? 2 : 1;
            } else {
                skipLf_ = true;
                ++i;
            }
        } else {
            ++i;
        }
        start = i;
    }
    if (start < piece.size()) {
        carry_.append(piece.substr(start));
        carryOpen_ = true;
    }
}

template <typename OnLine> void TLineSplitter::Finish(OnLine&& onLine) {
    if (carryOpen_ && !carry_.empty()) {
        onLine(std::string_view(carry_));
    }
    carry_.clear();
    carryOpen_ = false;
    skipLf_ = false;
}

// The whole file's bytes, or the reason it cannot be read.
struct TReadResult {
    std::string bytes;
    std::optional<TFileFailure> failure;
};
TReadResult ReadWholeFile(const std::filesystem::path& path);

// Reads a file piece by piece into a buffer of its own, so that a large file
// costs no memory of its size; calls onPiece(std::string_view) for each until
// it returns false. Nothing when it succeeded.
std::optional<TFileFailure> ReadFileInPieces(const std::filesystem::path& path,
                                             const std::function<bool(std::string_view)>& onPiece);

// Writes a file whole or not at all: the bytes go to a temporary file beside
// the target, which replaces the target on Commit and takes over its
// permission bits. When the folder allows no new file but the target itself
// can be written, the bytes are written into the target in place instead
// (keeping its inode, owner and permission bits); then the target is left as
// it was until the first piece is handed over, and a failure after that
// leaves it part-written. Whatever is not committed is discarded when the
// writer ends. The system's side is TAtomicFile (media/AtomicFile.h); on
// Windows a read-only target is refused, and a replaced file gets the
// folder's permissions.
class TAtomicFileWriter {
public:
    enum class TMode { Replace, InPlace };

    TAtomicFileWriter();
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // Nothing when the file is ready to take the bytes.
    std::optional<TFileFailure> Open(const std::filesystem::path& path);
    TMode Mode() const;
    // Hands the piece over to be written on a helper thread while the caller
    // makes the next; piece comes back empty. False once a write has failed
    // (Commit tells why).
    bool Put(std::string& piece);
    // The same for the first `used` bytes of a buffer written by position:
    // the buffer that comes back has the size of one handed over before (its
    // bytes left as they were), as room to write into, or is empty.
    bool Put(std::string& buffer, std::size_t used);
    // Waits for the writes, then puts the file in place. Nothing when it
    // succeeded.
    std::optional<TFileFailure> Commit();
    // Gives up: the temporary file is removed; a target written in place
    // keeps what was written into it.
    void Discard();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes the lines, each followed by CR LF, through a TAtomicFileWriter.
// Nothing when it succeeded.
std::optional<TFileFailure> WriteLinesAtomically(const std::filesystem::path& path,
                                                 const std::vector<std::string>& lines);
// The same for bytes as they stand.
std::optional<TFileFailure> WriteBytesAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same for bytes made piece by piece: fill appends the next bytes to the
// buffer it is given and returns false when it has appended the last; the
// buffer is written out whenever it has grown large, so that the whole never
// needs to be in memory at once. What fill raises discards the file and is
// raised again.
std::optional<TFileFailure> WriteAtomically(const std::filesystem::path& path,
                                            const std::function<bool(std::string& buffer)>& fill);

} // namespace norvalt
