#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace norvalt {

// The text without blanks and control characters (bytes up to 0x20) at both
// ends.
std::string_view Trim(std::string_view text);
// The text with the ASCII letters a to z made upper case; other bytes as they are.
std::string UpperAscii(std::string_view text);

// Copies n bytes; an empty view's bytes may be a null pointer, which memcpy
// must not be given even for none. A copy of up to 16 bytes, a usual field's,
// is two fixed-size copies that overlap, made in line rather than by a call.
// n bytes, sizeof(Word) to twice that, as a first and a last word.
template <typename Word> void CopyOverlapping(char* out, const char* from, std::size_t n) {
    Word first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + n - sizeof last, sizeof last);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + n - sizeof last, &last, sizeof last);
}
inline void CopyBytes(char* out, const char* from, std::size_t n) {
    if (n > 16) {
        std::memcpy(out, from, n);
    } else if (n >= 8) {
        CopyOverlapping<std::uint64_t>(out, from, n);
    } else if (n >= 4) {
        CopyOverlapping<std::uint32_t>(out, from, n);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = from[i];
        }
    }
}

} // namespace norvalt
