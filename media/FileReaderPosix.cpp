/*
 * Opens a file with POSIX calls, checking its kind with stat before opening and with fstat on the
 * opened descriptor, then reads it with read(). The State owns the descriptor and closes it on
 * destruction, and it keeps the size taken at opening.
 */
#include "media/FileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvalt {

struct TFileReader::State {
    int fd = -1;
    std::uint64_t size = 0;
    ~State() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

TFileReader::TFileReader() : state_(std::make_unique<State>()) {}

TFileReader::~TFileReader() = default;

std::optional<TFileFailure> TFileReader::Open(const std::filesystem::path& path) {
    // One check runs on both stat results. A folder goes through EISDIR, so it reads as IsFolder
    // with the system's text.
    auto kind = [](const struct stat& s) -> std::optional<TFileFailure> {
        if (S_ISDIR(s.st_mode)) {
            return FailureOfSystemError(EISDIR);
        }
        if (!S_ISREG(s.st_mode)) {
            return TFileFailure{TFileError::NotRegular, "not a regular file"};
        }
        return std::nullopt;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return FailureOfSystemError(errno);
    }
    if (auto refused = kind(st)) {
        return refused;
    }
    State& s = *state_;
    // Reopening closes the earlier descriptor first, so one reader holds at most one.
    if (s.fd >= 0) {
        ::close(s.fd);
    }
    // O_NONBLOCK keeps open from waiting for a writer if a FIFO was swapped in after the stat.
    s.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (s.fd < 0) {
        return FailureOfSystemError(errno);
    }
    if (::fstat(s.fd, &st) != 0) {
        return FailureOfSystemError(errno);
    }
    // A negative size is taken as 0.
    s.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return kind(st);
}

std::uint64_t TFileReader::Size() const {
    return state_->size;
}

std::optional<TFileFailure> TFileReader::Read(char* buffer, std::size_t size, std::size_t* got) {
    *got = 0;
    while (true) {
        const ssize_t n = ::read(state_->fd, buffer, size);
        if (n >= 0) {
            *got = static_cast<std::size_t>(n);
            return std::nullopt;
        }
        // An interrupted read is retried. Any other error is reported.
        if (errno != EINTR) {
            return FailureOfSystemError(errno);
        }
    }
}

} // namespace norvalt
