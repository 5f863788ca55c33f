#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace norvalt::journal {

// A fast 64-bit hash of a file's bytes, to tell whether a file read earlier
// still holds what it held (not a defence against a deliberate change).
class TContentHash {
public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    void Block(const unsigned char* p);
    std::uint64_t lanes_[4] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                               0x85EBCA77C2B2AE63ull};
    unsigned char tail_[32] = {};
    std::size_t tailBytes_ = 0;
    std::uint64_t total_ = 0;
};

// The hash of the file's bytes; none when it cannot be read.
std::optional<std::uint64_t> HashFile(const std::filesystem::path& path);

} // namespace norvalt::journal
