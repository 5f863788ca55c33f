#include "text/BigPages.h"

#include <new>
#include <windows.h>

namespace norvalt::detail {

// Large pages on Windows need a privilege a user rarely has; the memory is
// committed in ordinary pages.
void* MapBigPages(std::size_t bytes) {
    bytes = (bytes + kBigPage - 1) / kBigPage * kBigPage;
    void* base = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!base) {
        throw std::bad_alloc();
    }
    return base;
}

void UnmapBigPages(void* p, std::size_t) {
    ::VirtualFree(p, 0, MEM_RELEASE);
}

void AdviseBigPages(void*, std::size_t) {}

bool PopulatePages(unsigned char*, std::size_t) {
    return false;
}

} // namespace norvalt::detail
