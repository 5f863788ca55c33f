#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvalt {
struct TFieldFault;
}

namespace norvalt::messages {

// "載入資料有誤！略過\r\n": a line of the wrong length (the line follows).
const std::string& WrongLineLength();
// A line of the wrong length as the message shows it: control bytes as
// visible marks (^@ to ^_, ^?), and a line longer than kShownLineBytes cut
// between two characters, followed by its length in bytes.
std::string ShownLine(std::string_view line);
constexpr std::size_t kShownLineBytes = 200;
// Bytes between corner brackets, so that blanks at their ends can be seen,
// with control bytes as visible marks.
std::string Quoted(std::string_view bytes);
// A field that would not come back as its cell, as the user is told of it:
// "「HEADING」：表格中是「cell」，檔案會寫成「bytes」".
std::string FieldFaultText(std::string_view heading, std::string_view cell, const TFieldFault& fault);
// The rate of an imported or typed record lies out of range.
const std::string& RateFormat();

} // namespace norvalt::messages
