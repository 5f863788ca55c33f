#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken invariant ends the run with its description, so that libFuzzer
// keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace norvalt::fuzz {

// The input's bytes as a text.
inline std::string_view Bytes(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace norvalt::fuzz
