#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvalt {

// Finds a CP950 text inside others, byte for byte. A match starts on a
// character boundary of the text searched (and ends on one), so that the
// trail byte of one character and the lead byte of the next never match a
// character that happens to have those bytes. With ignoreAsciiCase, the
// ASCII letters of one-byte characters match in either case; the bytes of
// two-byte characters always match exactly.
class TCp950Finder {
public:
    TCp950Finder(std::string_view pattern, bool ignoreAsciiCase);

    const std::string& Pattern() const { return pattern_; }
    bool IgnoresAsciiCase() const { return ignoreCase_; }
    bool Empty() const { return pattern_.empty(); }

    // The offset of the first match in text, or npos. An empty pattern
    // matches nothing.
    std::size_t FindIn(std::string_view text) const;
    bool FoundIn(std::string_view text) const { return FindIn(text) != std::string_view::npos; }

    // Whether the pattern's bytes occur anywhere in the bytes (letters
    // folded when the case is ignored), with no regard to character
    // boundaries: a quick test that passes at least every text FindIn
    // matches, for ruling out many texts at once (the cells of a row stored
    // back to back, say).
    bool MayBeIn(std::string_view bytes) const;

private:
    // Whether the pattern matches at text[at] (which is a character boundary).
    bool MatchesAt(std::string_view text, std::size_t at) const;

    std::string pattern_;
    std::string folded_; // the pattern with its letters folded (when the case is ignored)
    // By pattern byte: whether it is the lead or trail byte of a two-byte
    // character (compared exactly) rather than a one-byte character.
    std::string twoByte_;
    bool ignoreCase_;
};

} // namespace norvalt
