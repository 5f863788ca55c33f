#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "media/FileFailure.h"

namespace norvalt {

// The operating system's side of writing a file whole or not at all, for
// TAtomicFileWriter: a temporary file beside the target that takes the
// target's place when complete, or, where the folder takes no new file but
// the target can be written, the target itself written in place. A temporary
// file that is not committed is removed, also when the program is ended
// while it writes, as far as the system allows.
class TAtomicFile {
public:
    enum class TMode { Replace, InPlace };

    TAtomicFile();
    ~TAtomicFile(); // discards what is not committed
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Nothing when the file is ready to take the bytes. The target is no
    // link (links are followed before).
    std::optional<TFileFailure> Open(const std::filesystem::path& target);
    TMode Mode() const;
    // Called before the first bytes are written (and before an empty file is
    // committed): in place, the old bytes go now.
    std::optional<TFileFailure> BeginWriting();
    // Appends the bytes; may run on a helper thread, one call at a time.
    std::optional<TFileFailure> Write(const char* data, std::size_t size);
    // Puts the written bytes on disk, then the file in place. On failure,
    // the temporary file is removed.
    std::optional<TFileFailure> Commit();
    // Gives up: the temporary file is removed; a target written in place
    // keeps what was written into it.
    void Discard();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace norvalt
