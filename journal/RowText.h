#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace norvalt {

// A grid row's cells as one string: each cell as its length (seven bits a
// byte, low bits first) and its bytes; empty cells at the row's end are left
// out. The record history keeps rows in this form, and the session journal
// writes them so.
void AppendLength(std::string& out, std::size_t n);
// Reads a length at `at`, moving `at` past it; false when the bytes end
// inside it or it does not fit.
bool ReadLength(std::string_view in, std::size_t& at, std::size_t& n);

void AppendRowText(std::string& out, std::span<const std::string_view> cells);
std::string RowText(std::span<const std::string_view> cells);
// The cells of a row text, at most `capacity` of them, as views into it; a
// cell that runs past the text's end is cut at it.
std::size_t SplitRowText(std::string_view text, std::string_view* cells, std::size_t capacity);

} // namespace norvalt
