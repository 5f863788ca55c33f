/*
 * Hashes a stream of bytes given in any number of pieces, so that only the joined bytes decide the
 * result, not how they were split. Add gathers input into 32-byte blocks, and Block folds each
 * block's four little-endian 8-byte words into the four lanes; fewer than 32 leftover bytes wait
 * in tail_ for the next Add or for Value. Value merges the lanes, the total length and the pending
 * tail without changing any state, so it can be asked for mid-stream. HashFile feeds a whole file
 * through one hash in 1 MiB reads.
 */
#include "journal/ContentHash.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace norvalt::journal {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t Rotl(std::uint64_t v, int s) {
    return (v << s) | (v >> (64 - s));
}

// Builds the number from p[7] down to p[0], so the first byte becomes the lowest one on any
// machine.
std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

std::uint64_t Mix(std::uint64_t acc, std::uint64_t v) {
    return Rotl(acc + v * kPrime2, 31) * kPrime1;
}

} // namespace

void TContentHash::Block(const unsigned char* p) {
    for (int i = 0; i < 4; ++i) {
        lanes_[i] = Mix(lanes_[i], Load64(p + 8 * i));
    }
}

void TContentHash::Add(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    total_ += n;
    if (tailBytes_ > 0) {
        // Tops the tail up to at most 32 bytes: with 20 held and 30 new, take is 12, a block is
        // completed, and 18 bytes go on to the loop below.
        const std::size_t take = std::min(n, sizeof tail_ - tailBytes_);
        std::memcpy(tail_ + tailBytes_, p, take);
        tailBytes_ += take;
        p += take;
        n -= take;
        // Still short of a block, which means all of the input went into the tail.
        if (tailBytes_ < sizeof tail_) {
            return;
        }
        Block(tail_);
        tailBytes_ = 0;
    }
    for (; n >= 32; p += 32, n -= 32) {
        Block(p);
    }
    // Fewer than 32 bytes remain here, and they start a fresh tail at offset 0.
    std::memcpy(tail_, p, n);
    tailBytes_ = n;
}

std::uint64_t TContentHash::Value() const {
    std::uint64_t h = Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) + Rotl(lanes_[3], 18);
    // The total covers every byte added, including those already folded into blocks.
    h ^= total_ * kPrime1;
    for (std::size_t i = 0; i < tailBytes_; ++i) {
        h = Rotl(h ^ (tail_[i] * kPrime2), 11) * kPrime1;
    }
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

std::optional<std::uint64_t> HashFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    TContentHash hash;
    std::vector<char> buffer(1 << 20);
    // The last read may return fewer bytes than the buffer holds, or none; gcount gives the exact
    // number, and adding zero bytes changes nothing.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        hash.Add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    // End of file also ends the loop, but it sets only eofbit and failbit; badbit alone marks a
    // failed read.
    if (in.bad()) {
        return std::nullopt;
    }
    return hash.Value();
}

} // namespace norvalt::journal
