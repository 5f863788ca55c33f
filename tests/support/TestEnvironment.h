// Environment variables for the tests, the same on POSIX and Windows: setting
// one, and the folder the windows' journals go to (XDG_STATE_HOME on POSIX,
// LOCALAPPDATA on Windows).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace norvalt::test {

inline void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

#ifdef _WIN32
inline constexpr const char* kStateFolderVariable = "LOCALAPPDATA";
#else
inline constexpr const char* kStateFolderVariable = "XDG_STATE_HOME";
#endif

// The journals of windows made from now on go below folder.
inline void UseStateFolder(const std::filesystem::path& folder) {
    SetVariable(kStateFolderVariable, folder.string());
}

} // namespace norvalt::test
