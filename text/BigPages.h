#pragma once

#include <cstddef>

// Memory for large tables straight from the operating system, in one file
// per system.
namespace norvalt::detail {

// Memory for large tables in big pages (2 MB aligned, asked for as such where
// the system has them): a fresh page costs a fault, and a big page is one
// fault instead of 512. Throws std::bad_alloc when the system has none.
void* MapBigPages(std::size_t bytes);
void UnmapBigPages(void* p, std::size_t bytes);
constexpr std::size_t kBigPage = 2u << 20;

// Asks for big pages for the whole big pages within memory the program
// already holds (a large buffer from the allocator, not yet written), where
// the system gives them on request; elsewhere it does nothing.
void AdviseBigPages(void* p, std::size_t bytes);

// Faults the pages in without writing them, so that a helper thread can
// ready memory another thread writes; false when the system cannot (then the
// pages fault in on use).
bool PopulatePages(unsigned char* begin, std::size_t size);

} // namespace norvalt::detail
