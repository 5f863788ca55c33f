/*
 * Converts between UTF-8 and CP950 through iconv. Each direction keeps one converter per thread,
 * opened on the first call in that thread; Run resets it, then passes the input through a
 * 1024-byte buffer, appending each pass's output and mapping how iconv stopped to a
 * TConversionStop.
 */
#include "text/SystemCp950.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace norvalt {
namespace {

// One open converter per direction and thread; opening iconv is far more
// expensive than a conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    TConversionStop Run(std::string_view in, std::string& out) {
        // Returns the converter to its initial state, so an earlier run that stopped short leaves
        // nothing behind.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Read before the append, which may change errno.
            const int err = errno;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            // E2BIG only means the buffer is full, so the loop goes on with it empty. EINVAL is
            // input ending inside a character.
            if (rc == static_cast<std::size_t>(-1) && err != E2BIG) {
                return err == EINVAL ? TConversionStop::Incomplete : TConversionStop::Invalid;
            }
        }
        return TConversionStop::Done;
    }

private:
    iconv_t cd_;
};

} // namespace

TConversionStop SystemUtf8ToCp950(std::string_view utf8, std::string& out) {
    thread_local Converter c("CP950", "UTF-8");
    return c.Run(utf8, out);
}

TConversionStop SystemCp950ToUtf8(std::string_view cp950, std::string& out) {
    thread_local Converter c("UTF-8", "CP950");
    return c.Run(cp950, out);
}

} // namespace norvalt
