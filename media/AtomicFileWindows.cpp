#include "media/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

namespace norvalt {
namespace {

TFileFailure LastFailure() {
    return FailureOfSystemError(static_cast<int>(::GetLastError()));
}

// A name for a temporary file beside the target.
std::filesystem::path TempName(const std::filesystem::path& folder, const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    wchar_t suffix[32];
    std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%06x%u",
                  static_cast<unsigned>(random() & 0xFFFFFF), counter.fetch_add(1));
    return folder / (L"." + file.wstring() + suffix);
}

// Whether the system removes the file when its last handle closes.
bool SetDeleteOnClose(HANDLE handle, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// Renames the open file to target, replacing a file of that name.
bool RenameOver(HANDLE handle, const std::filesystem::path& target) {
    const std::wstring name = std::filesystem::absolute(target).wstring();
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes + sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.c_str(), nameBytes);
    return ::SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

} // namespace

// The temporary file is marked for deletion from the moment it is made, so
// that the system removes it with its last handle, also when the program is
// ended while it writes; the mark is taken off just before the file is
// renamed over the target.
struct TAtomicFile::State {
    std::filesystem::path target;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool inPlace = false;
    bool truncated = false; // in place: the old bytes are gone
    bool done = false;      // committed or discarded

    void Close() {
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
        }
    }
    void Abandon() {
        if (done) {
            return;
        }
        done = true;
        if (handle != INVALID_HANDLE_VALUE && !inPlace) {
            SetDeleteOnClose(handle, true);
        }
        Close();
    }
};

TAtomicFile::TAtomicFile() : state_(std::make_unique<State>()) {}

TAtomicFile::~TAtomicFile() {
    Discard();
}

TAtomicFile::TMode TAtomicFile::Mode() const {
    return state_->inPlace ? TMode::InPlace : TMode::Replace;
}

std::optional<TFileFailure> TAtomicFile::Open(const std::filesystem::path& path) {
    State& s = *state_;
    // What the target is: a folder, a device or pipe (NUL, CON, COM1), a file,
    // or nothing yet.
    bool exists = false;
    const HANDLE probe =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        exists = true;
        const DWORD type = ::GetFileType(probe);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = ::GetFileInformationByHandle(probe, &info);
        ::CloseHandle(probe);
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return FailureOfSystemError(ERROR_DIRECTORY);
        }
        if (type != FILE_TYPE_DISK) {
            return TFileFailure{TFileError::Other, "not a regular file"};
        }
        // A read-only file is not replaced, as Windows itself refuses to
        // rename a file over it (and as other programs on Windows keep it).
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
            return FailureOfSystemError(ERROR_ACCESS_DENIED);
        }
    } else {
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) {
            return FailureOfSystemError(static_cast<int>(err));
        }
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    s.target = path;
    DWORD err = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 64 && err == ERROR_FILE_EXISTS; ++attempt) {
        const std::filesystem::path temp = TempName(folder, path.filename());
        s.handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        err = s.handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    }
    if (s.handle != INVALID_HANDLE_VALUE) {
        if (!SetDeleteOnClose(s.handle, true)) {
            const TFileFailure failure = LastFailure();
            s.Close();
            return failure;
        }
        return std::nullopt;
    }
    if (!exists || err != ERROR_ACCESS_DENIED) {
        return FailureOfSystemError(static_cast<int>(err));
    }
    // The folder takes no new file; the target itself may still be written.
    // Opening it is the true test of that. It is not truncated before the
    // first piece comes.
    s.handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (s.handle == INVALID_HANDLE_VALUE) {
        return FailureOfSystemError(static_cast<int>(err));
    }
    s.inPlace = true;
    return std::nullopt;
}

std::optional<TFileFailure> TAtomicFile::BeginWriting() {
    State& s = *state_;
    if (s.inPlace && !s.truncated) {
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(s.handle, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(s.handle)) {
            return LastFailure();
        }
        s.truncated = true;
    }
    return std::nullopt;
}

std::optional<TFileFailure> TAtomicFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(state_->handle, data, ask, &written, nullptr)) {
            return LastFailure();
        }
        data += written;
        size -= written;
    }
    return std::nullopt;
}

std::optional<TFileFailure> TAtomicFile::Commit() {
    State& s = *state_;
    if (s.done || s.handle == INVALID_HANDLE_VALUE) {
        return TFileFailure{TFileError::Other, "the file was not opened"};
    }
    if (!::FlushFileBuffers(s.handle)) {
        const TFileFailure failure = LastFailure();
        s.Abandon();
        return failure;
    }
    if (!s.inPlace && (!SetDeleteOnClose(s.handle, false) || !RenameOver(s.handle, s.target))) {
        const TFileFailure failure = LastFailure();
        s.Abandon();
        return failure;
    }
    s.done = true;
    s.Close();
    return std::nullopt;
}

void TAtomicFile::Discard() {
    state_->Abandon();
}

} // namespace norvalt
