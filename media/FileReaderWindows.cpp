/*
 * Opens a file with Win32 calls. It refuses a folder by its attributes before and after opening,
 * and it refuses any handle that is not a disk file. The State closes the handle when the file is
 * reopened and on destruction.
 */
#include "media/FileReader.h"

#include <algorithm>
#include <windows.h>

namespace norvalt {

struct TFileReader::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::uint64_t size = 0;
    void Close() {
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }
    ~State() { Close(); }
};

TFileReader::TFileReader() : state_(std::make_unique<State>()) {}

TFileReader::~TFileReader() = default;

std::optional<TFileFailure> TFileReader::Open(const std::filesystem::path& path) {
    State& s = *state_;
    // Closing first means a failed Open never leaves the previous file's handle behind.
    s.Close();
    // A folder is refused by its attributes; a device (NUL, CON, COM1) or a
    // pipe by the kind of the opened handle, before anything is read.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A path whose attributes cannot be read is not refused here; CreateFileW then reports why.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return FailureOfSystemError(ERROR_DIRECTORY);
    }
    s.handle =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (s.handle == INVALID_HANDLE_VALUE) {
        return FailureOfSystemError(static_cast<int>(::GetLastError()));
    }
    if (::GetFileType(s.handle) != FILE_TYPE_DISK) {
        s.Close();
        return TFileFailure{TFileError::NotRegular, "not a regular file"};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(s.handle, &info)) {
        return FailureOfSystemError(static_cast<int>(::GetLastError()));
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        s.Close();
        return FailureOfSystemError(ERROR_DIRECTORY);
    }
    // The size is joined from two 32-bit halves: high 1 and low 0x10 give 4294967312.
    s.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return std::nullopt;
}

std::uint64_t TFileReader::Size() const {
    return state_->size;
}

std::optional<TFileFailure> TFileReader::Read(char* buffer, std::size_t size, std::size_t* got) {
    DWORD n = 0;
    // ReadFile takes a 32-bit count, so a larger request is capped at 2^30 bytes and the caller
    // reads again.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(state_->handle, buffer, ask, &n, nullptr)) {
        *got = 0;
        return FailureOfSystemError(static_cast<int>(::GetLastError()));
    }
    *got = n;
    return std::nullopt;
}

} // namespace norvalt
