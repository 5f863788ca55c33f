#pragma once

#include <optional>
#include <string>

namespace norvalt {

// Why a file could not be read or written.
enum class TFileError { NotFound, NoPermission, IsFolder, NotRegular, NoSpace, Other };

struct TFileFailure {
    TFileError error;
    std::string detail; // the system's own words, for the curious
};

// The failure an error number of the operating system stands for (errno, or
// GetLastError() on Windows), with the system's own words for it.
TFileFailure FailureOfSystemError(int code);

} // namespace norvalt
