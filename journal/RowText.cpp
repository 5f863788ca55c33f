/*
 * Encodes a row of cells as text and splits it back. Each cell is written as its byte length in
 * base-128 (seven bits per byte, low bits first, high bit set on every byte but the last),
 * followed by its bytes. Trailing empty cells are left out. SplitRowText returns views into the
 * text.
 */
#include "journal/RowText.h"

#include <algorithm>

namespace norvalt {

void AppendLength(std::string& out, std::size_t n) {
    // 300 goes as 0xAC 0x02: 300 & 0x7F is 44, which with the high bit set is 0xAC, and 300 >> 7
    // is 2.
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

bool ReadLength(std::string_view in, std::size_t& at, std::size_t& n) {
    n = 0;
    for (int shift = 0; at < in.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(in[at++]);
        n |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            return true;
        }
    }
    return false;
}

void AppendRowText(std::string& out, std::span<const std::string_view> cells) {
    std::size_t used = cells.size();
    // Rows that differ only in trailing empty cells give the same text.
    while (used > 0 && cells[used - 1].empty()) {
        --used;
    }
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < used; ++c) {
        bytes += cells[c].size() + 1;
    }
    out.reserve(out.size() + bytes + used);
    for (std::size_t c = 0; c < used; ++c) {
        AppendLength(out, cells[c].size());
        out.append(cells[c]);
    }
}

std::string RowText(std::span<const std::string_view> cells) {
    std::string text;
    AppendRowText(text, cells);
    return text;
}

std::size_t SplitRowText(std::string_view text, std::string_view* cells, std::size_t capacity) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size() && count < capacity) {
        std::size_t n = 0;
        ReadLength(text, at, n);
        // A length that runs past the text is cut to what remains, so no view reaches outside the
        // text.
        n = std::min(n, text.size() - at);
        cells[count++] = text.substr(at, n);
        at += n;
    }
    return count;
}

} // namespace norvalt
