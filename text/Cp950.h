#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Code page 950 (Big5) is the program's text model: every text is a
// std::string of CP950 bytes. These conversions are the only way in and out.
namespace norvalt {

// UTF-8 to CP950. Returns nothing when the text holds a character that CP950
// cannot hold (or is not valid UTF-8).
std::optional<std::string> TryUtf8ToCp950(std::string_view utf8);

// UTF-8 to CP950 for texts known to be representable (the program's own
// literals); throws norvalt::Exception otherwise.
std::string Utf8ToCp950(std::string_view utf8);

// CP950 to UTF-8. A byte sequence that does not decode becomes U+FFFD; the
// source bytes themselves are never changed.
std::string Cp950ToUtf8(std::string_view cp950);

// Whether the bytes are valid CP950 text; when not, *badOffset receives the
// offset of the first byte that does not decode.
bool IsValidCp950(std::string_view cp950, std::size_t* badOffset = nullptr);

// Appends the UTF-8 of CP950 bytes to out, exactly as Cp950ToUtf8 makes it,
// with no text of its own: the way to convert many texts into one buffer.
// Returns the offset of the first byte that does not decode, or npos.
std::size_t AppendCp950AsUtf8(std::string_view cp950, std::string& out);

// CP950 to UTF-16 in one pass, decoding exactly as Cp950ToUtf8 does: out has
// room for cp950.size() code units, which is enough for every text the code
// page makes (nothing is returned for one that would need more; the UTF-8 way
// then serves). Returns the units written.
std::optional<std::size_t> Cp950ToUtf16(std::string_view cp950, char16_t* out);

enum class TUtf16ToCp950 {
    Done,    // out holds the CP950 text
    Refused, // a character CP950 cannot hold
    Unusual, // a character beyond the basic plane or a lone surrogate: left to the UTF-8 way
};
// What becomes of a character CP950 cannot hold.
enum class TUnheld {
    Refuse,   // the whole text is Refused
    LeaveOut, // the rest of the text is converted without it
};
// UTF-16 to CP950 in one pass, character by character as TryUtf8ToCp950
// converts the same text's UTF-8 (each character of the basic plane asked of
// the converter once, then by table).
TUtf16ToCp950 Utf16ToCp950(std::u16string_view utf16, std::string& out, TUnheld unheld = TUnheld::Refuse);

// Whether every byte below 0x80 is the character of the same code, as in
// ASCII (then such a byte is its own UTF-8 and its own UTF-16 unit).
bool Cp950AsciiIsItself();

// Length in bytes of the character starting at text[pos]: 2 for a lead byte
// followed by a byte, else 1.
std::size_t Cp950CharLength(std::string_view text, std::size_t pos);

} // namespace norvalt
