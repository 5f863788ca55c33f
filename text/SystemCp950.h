#pragma once

#include <string>
#include <string_view>

// The operating system's own conversion between UTF-8 and code page 950:
// iconv where the C library has it, the system's code page conversion on
// Windows. Everything else in the program converts through text/Cp950.h,
// which asks these once per character and keeps the answers.
namespace norvalt {

enum class TConversionStop {
    Done,       // the whole text converted
    Invalid,    // a character that does not convert
    Incomplete, // the text ends inside a character
};

// Appends the CP950 bytes of UTF-8 text to out. On anything but Done, what
// was appended is of no use.
TConversionStop SystemUtf8ToCp950(std::string_view utf8, std::string& out);

// Appends the UTF-8 of CP950 bytes to out. On anything but Done, what was
// appended is of no use.
TConversionStop SystemCp950ToUtf8(std::string_view cp950, std::string& out);

} // namespace norvalt
