#include "Cp950Reference.h"

#include <windows.h>

namespace norvalt::test {
namespace {

// The UTF-8 of the bytes, or false when the system refuses them.
bool Decode(std::string_view bytes, std::string& out) {
    wchar_t wide[4];
    const int n = ::MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), wide, 4);
    if (n <= 0) {
        return false;
    }
    char utf8[16];
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, sizeof utf8, nullptr, nullptr);
    out.append(utf8, static_cast<std::size_t>(m));
    return m > 0;
}

} // namespace

// The system converts no text in part, so it is asked character by
// character, as the code page reads: a lead byte with the byte after it,
// any other byte alone.
std::string Cp950ToUtf8BySystem(std::string_view cp950, std::size_t* firstStop) {
    if (firstStop) {
        *firstStop = std::string_view::npos;
    }
    std::string out;
    std::size_t i = 0;
    while (i < cp950.size()) {
        const bool lead = ::IsDBCSLeadByteEx(950, static_cast<BYTE>(cp950[i]));
        const std::size_t length = lead ? 2 : 1;
        if (i + length <= cp950.size() && Decode(cp950.substr(i, length), out)) {
            i += length;
            continue;
        }
        if (firstStop && *firstStop == std::string_view::npos) {
            *firstStop = i;
        }
        out += "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

} // namespace norvalt::test
