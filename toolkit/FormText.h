#pragma once

#include <string>
#include <string_view>

namespace norvalt {

// Turns the text form of a window's design into its component stream. The
// text form, UTF-8:
//
//   # a comment, to the end of the line
//   object DataGrid: TRoseColoredGrid      (the class is a note for the reader)
//     ColCount = 19                         (an integer: decimal, or hex as 0x...)
//     Font.Name = 'Verdana'                 (a string; '' stands for one quote)
//     Cells = (0 0 w'交易商代號')            (a list; w'...' is written as UTF-16)
//     AlignCol = {00 00 02}                 (a byte block in hex)
//   end
//
// A string that is plain ASCII is written as a short or long string, any
// other as UTF-8, w'...' always as UTF-16. Every character must be one that
// code page 950 holds. Throws norvalt::Exception with "line N: ..." on a
// mistake.
std::string CompileFormText(std::string_view text);

} // namespace norvalt
