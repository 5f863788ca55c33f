#pragma once

// A file's path as UTF-8 and back. The narrow forms of std::filesystem::path
// (path(std::string), string()) are the system's code page on Windows, where
// Chinese names do not survive them; the char8_t forms are UTF-8 everywhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace norvalt {

inline std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

inline std::filesystem::path Utf8ToPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace norvalt
