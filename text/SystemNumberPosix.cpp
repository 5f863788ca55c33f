#include "text/SystemNumber.h"

#include <cstdlib>
#include <locale.h>

namespace norvalt {
namespace {

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

long double SystemReadLongDouble(const std::string& text) {
    // The program's locale may use a comma for the point (Qt sets it from the
    // environment); the text's form does not change with it.
    return strtold_l(text.c_str(), nullptr, CLocale());
}

} // namespace norvalt
