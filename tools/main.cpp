#include <iostream>

#include "tools/Console.h"
#include "tools/MediaTool.h"

int main(int argc, char** argv) {
    norvalt::PrepareConsoleForUtf8();
    // Messages are many for a damaged file: standard error is written in
    // large pieces, not one system call for every part of every message.
    std::ios::sync_with_stdio(false);
    std::cerr.unsetf(std::ios::unitbuf);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = norvalt::RunMediaTool(args, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
