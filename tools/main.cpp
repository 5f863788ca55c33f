#include <iostream>

#include "text/CommandLine.h"
#include "tools/Console.h"
#include "tools/MediaTool.h"

int main(int argc, char** argv) {
    norvalt::PrepareConsoleForUtf8();
    // Messages are many for a damaged file: standard error is written in
    // large pieces, not one system call for every part of every message.
    std::ios::sync_with_stdio(false);
    std::cerr.unsetf(std::ios::unitbuf);
    const std::vector<std::string> args = norvalt::CommandLineUtf8(argc, argv);
    const int status = norvalt::RunMediaTool(args, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
