/*
 * Carries out the same file work on Windows through Win32 handles: it finds the local
 * application-data folder, holds a session lock as an unshared open of the lock file, appends to a
 * file flushed with FlushFileBuffers, and replaces a file with MoveFileExW. Failures carry
 * GetLastError's code in the system category. Each object keeps one handle, INVALID_HANDLE_VALUE
 * when closed, and opening again closes the earlier handle first. Syncing a folder needs no work
 * here and always succeeds.
 */
#include "journal/JournalFiles.h"

#include <windows.h>

#include <cstdlib>

namespace norvalt::journal {

namespace {

std::error_code LastError() {
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

} // namespace

std::filesystem::path StateFolder() {
    // The variable is read as wide text, so the path comes as the system gives it; when it is
    // unset or empty, the empty path means there is no folder.
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local) {
        return std::filesystem::path(local) / "norvalt";
    }
    return {};
}

struct TSessionLock::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

TSessionLock::~TSessionLock() {
    if (state_ && state_->handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(state_->handle);
    }
}

TSessionLock::TResult TSessionLock::Take(const std::filesystem::path& path, std::unique_ptr<TSessionLock>& lock,
                                         std::error_code& error) {
    // Opened without sharing: no other opening of the file succeeds while
    // this one is open, and the system closes it when the process ends.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        // A running window keeps the file open with share mode 0, so any other opening fails with
        // a sharing or lock violation and is reported as Held; other errors are failures.
        if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) {
            return TResult::Held;
        }
        error = {static_cast<int>(err), std::system_category()};
        return TResult::Failed;
    }
    lock.reset(new TSessionLock);
    lock->state_ = std::make_unique<State>();
    lock->state_->handle = handle;
    return TResult::Taken;
}

struct TSyncedFile::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

TSyncedFile::TSyncedFile() : state_(std::make_unique<State>()) {}

TSyncedFile::~TSyncedFile() {
    Close();
}

std::error_code TSyncedFile::Create(const std::filesystem::path& path) {
    Close();
    // CREATE_NEW fails when the file exists. While it is open, other openings may still read or
    // delete it.
    state_->handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return state_->handle == INVALID_HANDLE_VALUE ? LastError() : std::error_code{};
}

std::error_code TSyncedFile::OpenToAppend(const std::filesystem::path& path) {
    Close();
    // Asking for FILE_APPEND_DATA alone, without GENERIC_WRITE, sends every write to the file's
    // end.
    state_->handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return state_->handle == INVALID_HANDLE_VALUE ? LastError() : std::error_code{};
}

std::error_code TSyncedFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so at most 2^30 bytes go in one call: 3 GiB goes as
        // three calls of 1 GiB. A partial write carries on from what was written.
        const DWORD chunk = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
        DWORD written = 0;
        if (!::WriteFile(state_->handle, data, chunk, &written, nullptr)) {
            return LastError();
        }
        data += written;
        size -= written;
    }
    return {};
}

std::error_code TSyncedFile::Sync() {
    return ::FlushFileBuffers(state_->handle) ? std::error_code{} : LastError();
}

void TSyncedFile::Close() {
    if (state_->handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(state_->handle);
        state_->handle = INVALID_HANDLE_VALUE;
    }
}

bool TSyncedFile::IsOpen() const {
    return state_->handle != INVALID_HANDLE_VALUE;
}

std::error_code SyncFolder(const std::filesystem::path&) {
    // A rename with write-through is on disk when it returns; a new file's
    // name is put there with its first flush.
    return {};
}

std::error_code MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? std::error_code{}
               : LastError();
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::GetCurrentProcessId());
}

} // namespace norvalt::journal
