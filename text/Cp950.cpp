#include "text/Cp950.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "text/Exception.h"
#include "text/SystemCp950.h"

namespace norvalt {
namespace {

// The decoding of CP950 by table: what the converter makes of every single
// byte and of every lead byte with every second byte, asked of the converter
// itself, so that the table decodes exactly as it does. A lead byte's table
// is made the first time a text needs it; most texts need a few.
class Cp950Table {
public:
    struct Char {
        std::uint8_t size = 0; // bytes of UTF-8; 0: the bytes do not decode
        char utf8[7] = {};
        // The same character in UTF-16 code units: at most one unit per
        // byte it is made of; kTooLong when it would need more.
        std::uint8_t units = 0;
        char16_t utf16[2] = {};
    };
    static constexpr std::uint8_t kTooLong = 0xFF;
    using Row = std::array<Char, 256>;

    static const Cp950Table& Get() {
        static const Cp950Table table;
        return table;
    }

    // True when every byte below 0x80 stands for itself.
    bool AsciiIsItself() const { return asciiIsItself_; }
    // The character a byte makes alone (size 0 when it does not, a lead byte
    // included) and whether it leads a two-byte character.
    const Char& Single(unsigned char b) const { return single_[b]; }
    bool IsLead(unsigned char b) const { return lead_[b]; }
    // The characters the lead byte makes with each second byte.
    const Row& Pairs(unsigned char lead) const {
        const Row* row = pairs_[lead].load(std::memory_order_acquire);
        return row ? *row : MakePairs(lead);
    }

private:
    Cp950Table() {
        asciiIsItself_ = true;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            std::string out;
            switch (SystemCp950ToUtf8(std::string_view(&byte, 1), out)) {
            case TConversionStop::Done:
                single_[static_cast<std::size_t>(b)] = Make(out, 1);
                break;
            case TConversionStop::Incomplete:
                lead_[static_cast<std::size_t>(b)] = true;
                break;
            case TConversionStop::Invalid:
                break;
            }
            if (b < 0x80 && out != std::string_view(&byte, 1)) {
                asciiIsItself_ = false;
            }
        }
    }

    // A character of `bytes` bytes of CP950 whose UTF-8 the converter gave.
    static Char Make(const std::string& utf8, std::size_t bytes) {
        Char c;
        if (utf8.size() <= sizeof c.utf8) {
            c.size = static_cast<std::uint8_t>(utf8.size());
            std::copy(utf8.begin(), utf8.end(), c.utf8);
            const std::u16string utf16 = Utf8AsUtf16(utf8);
            if (utf16.size() <= bytes) {
                c.units = static_cast<std::uint8_t>(utf16.size());
                std::copy(utf16.begin(), utf16.end(), c.utf16);
            } else {
                c.units = kTooLong;
            }
        }
        return c;
    }

    // The converter's UTF-8, which is always well formed, as UTF-16.
    static std::u16string Utf8AsUtf16(std::string_view utf8) {
        std::u16string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            std::uint32_t cp = length == 1 ? b : b & (0x7Fu >> length);
            for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
                cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            }
            if (cp >= 0x10000) {
                cp -= 0x10000;
                out += static_cast<char16_t>(0xD800 + (cp >> 10));
                out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            } else {
                out += static_cast<char16_t>(cp);
            }
            i += length;
        }
        return out;
    }

    const Row& MakePairs(unsigned char lead) const {
        std::lock_guard lock(mutex_);
        if (const Row* row = pairs_[lead].load(std::memory_order_acquire)) {
            return *row;
        }
        auto row = std::make_unique<Row>();
        for (int t = 0; t < 256; ++t) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(t)};
            std::string out;
            if (SystemCp950ToUtf8(std::string_view(bytes, 2), out) == TConversionStop::Done && !out.empty()) {
                (*row)[static_cast<std::size_t>(t)] = Make(out, 2);
            }
        }
        const Row* made = row.get();
        rows_[lead] = std::move(row);
        pairs_[lead].store(made, std::memory_order_release);
        return *made;
    }

    bool asciiIsItself_ = false;
    std::array<Char, 256> single_{};
    std::array<bool, 256> lead_{};
    mutable std::array<std::atomic<const Row*>, 256> pairs_{};
    mutable std::array<std::unique_ptr<Row>, 256> rows_;
    mutable std::mutex mutex_;
};

bool IsAscii(std::string_view s) {
    for (unsigned char ch : s) {
        if (ch >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

std::optional<std::string> ConvertToCp950(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    if (SystemUtf8ToCp950(utf8, out) != TConversionStop::Done) {
        return std::nullopt;
    }
    return out;
}

// What CP950 makes of each character of the basic plane, asked of the
// converter once per thread and kept: a pasted text runs to many megabytes of
// few distinct characters. Per code point: 0 not asked yet, kRefused, else
// kKnown | size << 16 | first byte << 8 | last byte.
constexpr std::uint32_t kKnown = 1u << 24, kRefused = 0xFFFFFFFFu;

std::vector<std::uint32_t>& Cp950Cache() {
    thread_local std::vector<std::uint32_t> cache(0x10000, 0);
    return cache;
}

// What CP950 makes of the character, asked of the converter the first time;
// `cache` is this thread's Cp950Cache(), fetched once for a whole text.
std::uint32_t Cp950Of(std::uint32_t cp, std::vector<std::uint32_t>& cache) {
    std::uint32_t& known = cache[cp];
    if (known != 0) {
        return known;
    }
    char utf8[3];
    std::size_t length = 0;
    if (cp < 0x800) {
        utf8[0] = static_cast<char>(0xC0 | cp >> 6);
        utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
        length = 2;
    } else {
        utf8[0] = static_cast<char>(0xE0 | cp >> 12);
        utf8[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
        length = 3;
    }
    const std::optional<std::string> one = ConvertToCp950(std::string_view(utf8, length));
    known = one && (one->size() == 1 || one->size() == 2)
                ? kKnown | static_cast<std::uint32_t>(one->size()) << 16 |
                      static_cast<std::uint32_t>(static_cast<unsigned char>((*one)[0])) << 8 |
                      static_cast<unsigned char>(one->back())
                : kRefused;
    return known;
}

// Writes a known character's bytes at o; returns where they end.
char* PutCp950(std::uint32_t known, char* o) {
    if (((known >> 16) & 0xFF) == 2) {
        *o++ = static_cast<char>((known >> 8) & 0xFF);
    }
    *o++ = static_cast<char>(known & 0xFF);
    return o;
}

// UTF-8 to CP950 character by character (a non-ASCII character of the basic
// plane through Cp950Of). Anything unusual (a character beyond the basic
// plane, a malformed sequence) leaves the text to the converter.
std::optional<std::string> ConvertToCp950ByCharacter(std::string_view utf8) {
    std::vector<std::uint32_t>& cache = Cp950Cache();
    std::string out;
    out.resize(utf8.size());
    char* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t length = 0;
        if (b >= 0xC2 && b < 0xE0 && i + 1 < n && (in[i + 1] & 0xC0) == 0x80) {
            cp = (b & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu);
            length = 2;
        } else if (b >= 0xE0 && b < 0xF0 && i + 2 < n && (in[i + 1] & 0xC0) == 0x80 &&
                   (in[i + 2] & 0xC0) == 0x80) {
            cp = (b & 0x0Fu) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3Fu);
            length = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) {
                return ConvertToCp950(utf8);
            }
        } else {
            return ConvertToCp950(utf8);
        }
        const std::uint32_t known = Cp950Of(cp, cache);
        if (known == kRefused) {
            return std::nullopt;
        }
        o = PutCp950(known, o);
        i += length;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

} // namespace

std::optional<std::string> TryUtf8ToCp950(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    return Cp950Table::Get().AsciiIsItself() ? ConvertToCp950ByCharacter(utf8) : ConvertToCp950(utf8);
}

std::string Utf8ToCp950(std::string_view utf8) {
    auto converted = TryUtf8ToCp950(utf8);
    if (!converted) {
        throw Exception("text cannot be held in code page 950: " + std::string(utf8));
    }
    return *converted;
}

std::size_t AppendCp950AsUtf8(std::string_view cp950, std::string& out) {
    const Cp950Table& table = Cp950Table::Get();
    const std::size_t n = cp950.size();
    std::size_t bad = std::string_view::npos;
    // Room for the worst case (a replacement mark of three bytes per byte,
    // or a pair that makes up to seven), written by pointer, cut at the end.
    const std::size_t at = out.size();
    out.resize(at + n * 4);
    char* o = out.data() + at;
    const auto* in = reinterpret_cast<const unsigned char*>(cp950.data());
    const bool ascii = table.AsciiIsItself();
    auto put = [&](const Cp950Table::Char& c) {
        std::memcpy(o, c.utf8, sizeof c.utf8);
        o += c.size;
    };
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x80 && ascii) {
            *o++ = static_cast<char>(b);
            ++i;
            continue;
        }
        if (table.IsLead(b) && i + 1 < n) {
            const Cp950Table::Char& c = table.Pairs(b)[in[i + 1]];
            if (c.size > 0) {
                put(c);
                i += 2;
                continue;
            }
        } else if (const Cp950Table::Char& c = table.Single(b); c.size > 0) {
            put(c);
            ++i;
            continue;
        }
        // A byte that does not decode (or a lead byte at the end) becomes
        // U+FFFD, and decoding goes on with the next byte.
        if (bad == std::string_view::npos) {
            bad = i;
        }
        std::memcpy(o, "\xEF\xBF\xBD", 3);
        o += 3;
        ++i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return bad;
}

std::string Cp950ToUtf8(std::string_view cp950) {
    if (IsAscii(cp950)) {
        return std::string(cp950);
    }
    std::string out;
    AppendCp950AsUtf8(cp950, out);
    return out;
}

std::optional<std::size_t> Cp950ToUtf16(std::string_view cp950, char16_t* out) {
    const Cp950Table& table = Cp950Table::Get();
    const std::size_t n = cp950.size();
    char16_t* o = out;
    const auto* in = reinterpret_cast<const unsigned char*>(cp950.data());
    const bool ascii = table.AsciiIsItself();
    // A character's units: false when it needs more than the bytes it is
    // made of, which the caller's room does not allow for.
    auto put = [&](const Cp950Table::Char& c) {
        if (c.units == Cp950Table::kTooLong) {
            return false;
        }
        o[0] = c.utf16[0];
        if (c.units == 2) {
            o[1] = c.utf16[1];
        }
        o += c.units;
        return true;
    };
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x80 && ascii) {
            // Most of a text is ASCII: eight bytes at a time while they are.
            std::uint64_t word = 0;
            while (i + 8 <= n && (std::memcpy(&word, in + i, 8), (word & 0x8080808080808080ull) == 0)) {
                for (std::size_t k = 0; k < 8; ++k) {
                    o[k] = in[i + k];
                }
                o += 8;
                i += 8;
            }
            if (i < n && in[i] < 0x80) {
                *o++ = in[i++];
            }
            continue;
        }
        if (table.IsLead(b) && i + 1 < n) {
            const Cp950Table::Char& c = table.Pairs(b)[in[i + 1]];
            if (c.size > 0) {
                if (!put(c)) {
                    return std::nullopt;
                }
                i += 2;
                continue;
            }
        } else if (const Cp950Table::Char& c = table.Single(b); c.size > 0) {
            if (!put(c)) {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        // As in the UTF-8: U+FFFD for a byte that does not decode.
        *o++ = 0xFFFD;
        ++i;
    }
    return static_cast<std::size_t>(o - out);
}

namespace {

// Copies the ASCII units from `in` on, up to `end` or the first unit that is
// not ASCII, as bytes to o; `in` moves past them. Returns where they end.
char* NarrowAscii(const char16_t*& in, const char16_t* end, char* o) {
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen units at a time while they are.
    const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (end - in >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), notAscii), _mm_setzero_si128())) !=
            0xFFFF) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
        in += 16;
        o += 16;
    }
#else
    // Four units at a time while they are.
    std::uint64_t word = 0;
    while (end - in >= 4 && (std::memcpy(&word, in, 8), (word & 0xFF80FF80FF80FF80ull) == 0)) {
        for (std::size_t k = 0; k < 4; ++k) {
            o[k] = static_cast<char>(in[k]);
        }
        in += 4;
        o += 4;
    }
#endif
    while (in != end && *in < 0x80) {
        *o++ = static_cast<char>(*in++);
    }
    return o;
}

} // namespace

TUtf16ToCp950 Utf16ToCp950(std::u16string_view utf16, std::string& out, TUnheld unheld) {
    out.clear();
    if (!Cp950Table::Get().AsciiIsItself()) {
        return TUtf16ToCp950::Unusual;
    }
    std::vector<std::uint32_t>& cache = Cp950Cache();
    const std::uint32_t* const table = cache.data(); // of a size that never changes
    // A unit of the basic plane takes at most two bytes: room for all of them
    // at once, filled a block at a time from a buffer on the stack, so that
    // a large text is neither cleared first nor grown on the way.
    out.reserve(utf16.size() * 2);
    constexpr std::size_t kBlock = 4096;
    char buffer[kBlock * 2];
    const char16_t* in = utf16.data();
    const char16_t* const end = in + utf16.size();
    while (in != end) {
        const char16_t* const stop = in + std::min<std::size_t>(static_cast<std::size_t>(end - in), kBlock);
        char* o = buffer;
        while (in != stop) {
            o = NarrowAscii(in, stop, o);
            if (in == stop) {
                break;
            }
            const char16_t u = *in++; // not ASCII
            if (u >= 0xD800 && u < 0xE000) {
                out.clear();
                return TUtf16ToCp950::Unusual;
            }
            std::uint32_t known = table[u];
            if (known == 0) {
                known = Cp950Of(u, cache);
            }
            if (known == kRefused) {
                if (unheld == TUnheld::Refuse) {
                    out.clear();
                    return TUtf16ToCp950::Refused;
                }
                continue;
            }
            o = PutCp950(known, o);
        }
        out.append(buffer, static_cast<std::size_t>(o - buffer));
    }
    return TUtf16ToCp950::Done;
}

bool IsValidCp950(std::string_view cp950, std::size_t* badOffset) {
    if (IsAscii(cp950)) {
        return true;
    }
    std::string sink;
    const std::size_t bad = AppendCp950AsUtf8(cp950, sink);
    if (bad == std::string_view::npos) {
        return true;
    }
    if (badOffset) {
        *badOffset = bad;
    }
    return false;
}

bool Cp950AsciiIsItself() {
    return Cp950Table::Get().AsciiIsItself();
}

std::size_t Cp950CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    return (lead >= 0x81 && lead <= 0xFE && pos + 1 < text.size()) ? 2 : 1;
}

} // namespace norvalt
