#pragma once

#include <string>
#include <vector>

namespace norvalt {

// The program's arguments after its own name, as UTF-8. On Windows main's
// argv is in the system's code page, which loses the characters it lacks; the
// arguments are read again from the command line in UTF-16.
std::vector<std::string> CommandLineUtf8(int argc, char** argv);

} // namespace norvalt
