/*
 * Sorts a Windows error code into the same failure kinds as on POSIX, with the system's message as
 * the detail; any unlisted code becomes Other.
 */
#include "media/FileFailure.h"

#include <system_error>
#include <windows.h>

namespace norvalt {

TFileFailure FailureOfSystemError(int code) {
    TFileError kind = TFileError::Other;
    // Cast back to DWORD so that the codes passed through a signed int match the Win32 constants.
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        kind = TFileError::NotFound;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        kind = TFileError::NoPermission;
        break;
    case ERROR_DIRECTORY:
        kind = TFileError::IsFolder;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        kind = TFileError::NoSpace;
        break;
    default:
        break;
    }
    // The system's message (FormatMessage), without its line end.
    std::string detail = std::system_category().message(code);
    // Trailing spaces are dropped too, so the detail ends with the message's last word.
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' ')) {
        detail.pop_back();
    }
    return {kind, detail};
}

} // namespace norvalt
