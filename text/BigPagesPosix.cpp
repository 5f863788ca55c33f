/*
 * Gets large tables from mmap at a 2 MB boundary, asks for transparent huge pages with madvise,
 * and returns them with munmap; UnmapBigPages rounds the size the same way MapBigPages does, so it
 * must get the size MapBigPages was asked for.
 */
#include "text/BigPages.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace norvalt::detail {

void* MapBigPages(std::size_t bytes) {
    bytes = (bytes + kBigPage - 1) / kBigPage * kBigPage;
    // One big page more than needed, so a 2 MB aligned start fits somewhere inside the mapping.
    void* raw = ::mmap(nullptr, bytes + kBigPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kBigPage - 1) & ~(kBigPage - 1);
    if (aligned > start) {
        ::munmap(raw, aligned - start);
    }
    // The tail is start + kBigPage - aligned; for a start 0x1000 past a boundary, 0x1FF000 goes at
    // the head and 0x1000 at the tail, and for an aligned start the whole extra page goes at the
    // tail.
    if (const std::uintptr_t tail = start + bytes + kBigPage - (aligned + bytes); tail > 0) {
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    }
    void* base = reinterpret_cast<void*>(aligned);
    ::madvise(base, bytes, MADV_HUGEPAGE);
    return base;
}

void UnmapBigPages(void* p, std::size_t bytes) {
    ::munmap(p, (bytes + kBigPage - 1) / kBigPage * kBigPage);
}

void AdviseBigPages(void* p, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t begin = (start + kBigPage - 1) & ~(kBigPage - 1);
    // The start is rounded up and the end rounded down, so only whole big pages inside the buffer
    // are advised.
    const std::uintptr_t end = (start + bytes) & ~(kBigPage - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

bool PopulatePages(unsigned char* begin, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    return ::madvise(begin, size, MADV_POPULATE_WRITE) == 0; // fails on an older kernel
#else
    (void)begin;
    (void)size;
    return false;
#endif
}

} // namespace norvalt::detail
