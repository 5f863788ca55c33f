#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvalt::messages {

// "載入資料有誤！略過\r\n": a line of the wrong length (the line follows).
const std::string& WrongLineLength();
// A line of the wrong length as the message shows it: control bytes as
// visible marks (^@ to ^_, ^?), and a line longer than kShownLineBytes cut
// between two characters, followed by its length in bytes.
std::string ShownLine(std::string_view line);
constexpr std::size_t kShownLineBytes = 200;
// The rate of an imported or typed record lies out of range.
const std::string& RateFormat();

} // namespace norvalt::messages
