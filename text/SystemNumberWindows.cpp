#include "text/SystemNumber.h"

#include <cstdlib>

namespace norvalt {

long double SystemReadLongDouble(const std::string& text) {
    // The C runtime of Windows has no strtold taking a locale. The runtime's
    // locale stays "C" (neither this program nor Qt on Windows calls
    // setlocale), so its strtold reads the point form.
    return std::strtold(text.c_str(), nullptr);
}

} // namespace norvalt
