// norvalt-formc: the build step that turns a window's design from its text form
// into the component stream the program reads, as a C++ source file.
//
//   norvalt-formc FORM.nfm OUT.cpp FUNCTION
//
// OUT.cpp defines `std::string_view norvalt::FUNCTION()` with the stream's bytes.
#include <fstream>
#include <iostream>
#include <sstream>

#include "text/Exception.h"
#include "toolkit/FormText.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: norvalt-formc FORM.nfm OUT.cpp FUNCTION\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 2;
    }
    std::string stream;
    try {
        stream = norvalt::CompileFormText(text.str());
    } catch (const norvalt::Exception& e) {
        std::cerr << argv[1] << ":" << e.Message() << "\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Made by norvalt-formc from " << argv[1] << "; do not edit.\n"
        << "#include <string_view>\n\n"
        << "namespace norvalt {\n\n"
        << "std::string_view " << argv[3] << "() {\n"
        << "    static const unsigned char bytes[] = {";
    for (std::size_t i = 0; i < stream.size(); ++i) {
        out << (i % 16 == 0 ? "\n        " : " ")
            << static_cast<unsigned>(static_cast<unsigned char>(stream[i])) << ",";
    }
    out << "\n    };\n"
        << "    return {reinterpret_cast<const char*>(bytes), sizeof bytes};\n"
        << "}\n\n"
        << "} // namespace norvalt\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 2;
    }
    return 0;
}
