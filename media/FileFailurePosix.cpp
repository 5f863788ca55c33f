/*
 * Sorts a POSIX errno value into the program's few failure kinds, keeping strerror's text as the
 * detail; any unlisted number becomes Other.
 */
#include "media/FileFailure.h"

#include <cerrno>
#include <cstring>

namespace norvalt {

TFileFailure FailureOfSystemError(int code) {
    TFileError kind = TFileError::Other;
    switch (code) {
    case ENOENT:
    // A path that runs through a file counts as not found.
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
    return {kind, std::strerror(code)};
}

} // namespace norvalt
