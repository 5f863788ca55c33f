#include "Cp950Reference.h"

#include <cerrno>
#include <iconv.h>

namespace norvalt::test {

std::string Cp950ToUtf8BySystem(std::string_view cp950, std::size_t* firstStop) {
    iconv_t cd = iconv_open("UTF-8", "CP950");
    const std::size_t total = cp950.size();
    if (firstStop) {
        *firstStop = std::string_view::npos;
    }
    std::string out;
    char buffer[256];
    while (!cp950.empty()) {
        char* src = const_cast<char*>(cp950.data());
        std::size_t srcLeft = cp950.size();
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        cp950 = std::string_view(src, srcLeft);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            if (firstStop && *firstStop == std::string_view::npos) {
                *firstStop = total - cp950.size();
            }
            out += "\xEF\xBF\xBD";
            cp950.remove_prefix(1);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace norvalt::test
