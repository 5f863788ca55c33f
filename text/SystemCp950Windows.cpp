#include "text/SystemCp950.h"

#include <limits>
#include <windows.h>

namespace norvalt {
namespace {

constexpr UINT kCp950 = 950;

// Code page to UTF-16; false when a byte sequence does not convert.
bool ToWide(UINT codePage, std::string_view in, std::wstring& wide) {
    if (in.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    const int inSize = static_cast<int>(in.size());
    const int size = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), inSize, nullptr, 0);
    if (size <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(size));
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), inSize, wide.data(), size) ==
           size;
}

// UTF-16 to the code page, appended to out; false when a character has no
// place in it. No best fit: a character is converted as itself or not at all.
bool FromWide(UINT codePage, const std::wstring& wide, std::string& out) {
    const int inSize = static_cast<int>(wide.size());
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int size =
        ::WideCharToMultiByte(codePage, flags, wide.data(), inSize, nullptr, 0, nullptr, usedDefaultOut);
    if (size <= 0 || usedDefault) {
        return false;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(size));
    return ::WideCharToMultiByte(codePage, flags, wide.data(), inSize, out.data() + at, size, nullptr,
                                 usedDefaultOut) == size &&
           !usedDefault;
}

} // namespace

TConversionStop SystemUtf8ToCp950(std::string_view utf8, std::string& out) {
    if (utf8.empty()) {
        return TConversionStop::Done;
    }
    std::wstring wide;
    if (!ToWide(CP_UTF8, utf8, wide) || !FromWide(kCp950, wide, out)) {
        return TConversionStop::Invalid;
    }
    return TConversionStop::Done;
}

TConversionStop SystemCp950ToUtf8(std::string_view cp950, std::string& out) {
    if (cp950.empty()) {
        return TConversionStop::Done;
    }
    std::wstring wide;
    if (ToWide(kCp950, cp950, wide) && FromWide(CP_UTF8, wide, out)) {
        return TConversionStop::Done;
    }
    // The system does not say where it stopped: a text whose last character
    // is a lead byte alone is cut short, as long as what comes before it
    // converts.
    std::size_t i = 0;
    std::size_t lastStart = 0;
    while (i < cp950.size()) {
        lastStart = i;
        i += ::IsDBCSLeadByteEx(kCp950, static_cast<BYTE>(cp950[i])) ? 2 : 1;
    }
    if (i > cp950.size() && (lastStart == 0 || ToWide(kCp950, cp950.substr(0, lastStart), wide))) {
        return TConversionStop::Incomplete;
    }
    return TConversionStop::Invalid;
}

} // namespace norvalt
