#include "tools/Console.h"

namespace norvalt {

void PrepareConsoleForUtf8() {
    // A terminal shows the bytes as its locale says; nothing to tell it.
}

} // namespace norvalt
