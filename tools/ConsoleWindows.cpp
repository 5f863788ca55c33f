#include "tools/Console.h"

#include <cstdlib>
#include <windows.h>

namespace norvalt {
namespace {

UINT previousCodePage = 0;

// The console is a shared one (the command prompt's): it gets its code page
// back when the tool ends.
void RestoreCodePage() {
    ::SetConsoleOutputCP(previousCodePage);
}

} // namespace

void PrepareConsoleForUtf8() {
    previousCodePage = ::GetConsoleOutputCP(); // 0 without a console
    if (previousCodePage != 0 && previousCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreCodePage);
    }
}

} // namespace norvalt
