/*
 * Finds a CP950 pattern in CP950 text, optionally ignoring ASCII case, stepping through the text
 * by character so a match never starts on the second byte of a two-byte character. The constructor
 * marks which pattern bytes belong to two-byte characters and folds only the single-byte ones.
 * MayBeIn is a bytewise check with no character steps, which can answer true where FindIn finds
 * nothing.
 */
#include "text/Cp950Finder.h"

#include <cstring>

#include "text/Cp950.h"

namespace norvalt {

namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

TCp950Finder::TCp950Finder(std::string_view pattern, bool ignoreAsciiCase)
    : pattern_(pattern), folded_(pattern), twoByte_(pattern.size(), 0), ignoreCase_(ignoreAsciiCase) {
    // A lead byte with a byte after it counts as two bytes, so a lead byte at the pattern's end
    // stays a single byte and is folded.
    for (std::size_t i = 0; i < pattern_.size();) {
        const std::size_t length = Cp950CharLength(pattern_, i);
        if (length == 2) {
            twoByte_[i] = twoByte_[i + 1] = 1;
        } else if (ignoreCase_) {
            folded_[i] = FoldAscii(pattern_[i]);
        }
        i += length;
    }
}

bool TCp950Finder::MatchesAt(std::string_view text, std::size_t at) const {
    // The caller must pass at no greater than text.size(); FindIn passes at most lastStart.
    if (text.size() - at < pattern_.size()) {
        return false;
    }
    if (!ignoreCase_) {
        if (std::memcmp(text.data() + at, pattern_.data(), pattern_.size()) != 0) {
            return false;
        }
    } else {
        for (std::size_t i = 0; i < pattern_.size(); ++i) {
            const char c = text[at + i];
            // Bytes of a two-byte character are compared exactly, because a second byte can fall
            // in 'A'..'Z' and folding it would match a different character.
            if (twoByte_[i] ? c != pattern_[i] : FoldAscii(c) != folded_[i]) {
                return false;
            }
        }
    }
    // A pattern that ends in a lone lead byte must not take the first half of
    // a character of the text.
    const std::size_t end = at + pattern_.size();
    if (end < text.size() && !pattern_.empty() && !twoByte_.back()) {
        const auto last = static_cast<unsigned char>(pattern_.back());
        if (last >= 0x81 && last <= 0xFE) {
            return false;
        }
    }
    return true;
}

std::size_t TCp950Finder::FindIn(std::string_view text) const {
    if (pattern_.empty() || text.size() < pattern_.size()) {
        return std::string_view::npos;
    }
    const std::size_t lastStart = text.size() - pattern_.size();
    // Stepping by Cp950CharLength skips the second byte of each two-byte character, so no match
    // can start there.
    for (std::size_t at = 0; at <= lastStart; at += Cp950CharLength(text, at)) {
        if (MatchesAt(text, at)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool TCp950Finder::MayBeIn(std::string_view bytes) const {
    if (pattern_.empty() || bytes.size() < pattern_.size()) {
        return false;
    }
    const std::size_t n = pattern_.size();
    const char* const end = bytes.data() + bytes.size() - n + 1; // past the last start
    // When the first byte needs no folding, memchr jumps to each place it occurs.
    if (!ignoreCase_ || !IsAsciiLetter(folded_[0])) {
        const char first = pattern_[0];
        for (const char* p = bytes.data(); p < end;) {
            p = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(end - p)));
            if (!p) {
                return false;
            }
            bool same = true;
            for (std::size_t i = 1; i < n && same; ++i) {
                // Folding is applied to every byte here, second bytes included, which is why this
                // check may accept where FindIn does not.
                same = ignoreCase_ ? FoldAscii(p[i]) == FoldAscii(folded_[i]) : p[i] == pattern_[i];
            }
            if (same) {
                return true;
            }
            ++p;
        }
        return false;
    }
    // A pattern that starts with a letter whose case is ignored.
    for (const char* p = bytes.data(); p < end; ++p) {
        if (FoldAscii(*p) != folded_[0]) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 1; i < n && same; ++i) {
            same = FoldAscii(p[i]) == FoldAscii(folded_[i]);
        }
        if (same) {
            return true;
        }
    }
    return false;
}

} // namespace norvalt
