#pragma once

#include <string_view>

namespace norvalt {

// The component stream of the main window's design, compiled from Form1.nfm:
// the record grid DataGrid with its settings, headings and formatting.
std::string_view Form1Resource();

} // namespace norvalt
