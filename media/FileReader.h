#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "media/FileFailure.h"

namespace norvalt {

// A regular file opened for reading, through the operating system's own
// calls. Anything that is not a regular file is refused before it is opened
// and again after (it may have been swapped in between): opening a named pipe
// would wait for a writer forever, and opening a device may have effects of
// its own.
class TFileReader {
public:
    TFileReader();
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    // Nothing when the file is open.
    std::optional<TFileFailure> Open(const std::filesystem::path& path);
    // The file's size when it was opened.
    std::uint64_t Size() const;
    // Reads the next bytes into buffer; *got is 0 at the end of the file.
    std::optional<TFileFailure> Read(char* buffer, std::size_t size, std::size_t* got);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace norvalt
