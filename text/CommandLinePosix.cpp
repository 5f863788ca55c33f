#include "text/CommandLine.h"

namespace norvalt {

// The arguments are the bytes the caller gave; file names among them are the
// system's own bytes, UTF-8 on the systems the program runs on.
std::vector<std::string> CommandLineUtf8(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

} // namespace norvalt
