// What the rows of norvalt-bench share: the clock's seconds, the generated
// Tran01, Tran06 and Tran11 files, the resident size, the printing of a row
// (a table, or a JSON object a line), the best of several runs and the
// writing of an input file.
#include "bench/Bench.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "media/MediaFile.h"
#include "text/Cp950.h"

namespace norvalt::bench {

// The time from a to b as a double count of seconds; negative when b comes before a.
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Builds n records in the fixed-width layout for the given type. Each record is a 94-byte common
// part, a 27-byte tail and CRLF, so 123 bytes, which is what the reservation assumes. The fixed
// seed makes every call with the same n and type draw the same sequence.
std::string MakeFile(std::size_t n, TRecordType type) {
    // Types whose page is Tran06's page get only three categories and the Tran06 tail; every other
    // type gets five categories and the forward tail.
    const bool tran06 = PageOf(type) == PageOf(TRecordType::Tran06);
    const char* categories = tran06 ? "123" : "12345";
    static const char* partners = "1234567890A";
    const std::string customers[] = {"A123456789", "B223344556", Utf8ToCp950("王小明    "),
                                     Utf8ToCp950("台灣壽險  "), "12345678  "};
    std::string out;
    out.reserve(n * 123);
    char buf[160];
    TXorShift next(88172645463325252ull);
    for (std::size_t i = 0; i < n; ++i) {
        const char category = categories[next() % (tran06 ? 3 : 5)];
        // Category 4 marks a forward record. It can only be drawn when five categories are in use,
        // so a Tran06 record is never forward.
        const bool forward = category == '4';
        const unsigned rate = static_cast<unsigned>(next() % 200000);
        // Each customer entry is ten bytes wide and each number is drawn below its field's width,
        // so the printed text is exactly 94 bytes (4+2+2+3+1+5+1+10+1+1+1+5+1+1+7+7+7+14+14+6+1).
        // The sixth-from-last field is 0 for a forward record and 1 to 50 otherwise.
        std::snprintf(buf, sizeof buf, "%04u11%02u%03u0%05zu%c%s%c%cA%05u %c%07u%07u%07u%014llu%014llu%06u%c",
                      static_cast<unsigned>(9800 + next() % 100), static_cast<unsigned>(1 + next() % 12),
                      static_cast<unsigned>(101 + next() % 28), i % 100000, next() % 2 ? '1' : '2',
                      customers[next() % 5].c_str(), next() % 2 ? '1' : '2', category,
                      static_cast<unsigned>(next() % 100000), static_cast<char>('1' + next() % 8), rate + 100,
                      rate, rate + 50, static_cast<unsigned long long>(next() % 10000000000000ull),
                      static_cast<unsigned long long>(next() % 10000000000000ull),
                      forward ? 0u : static_cast<unsigned>(1 + next() % 50), partners[next() % 11]);
        // Exactly 94 bytes are taken, whatever snprintf wrote.
        out.append(buf, 94);
        if (tran06) {
            // Accounts left blank now and then, as dealers do.
            const bool blank = next() % 4 == 0;
            // This tail is 7+4+7+1+1+1 characters and six blanks, 27 bytes like the other tail.
            std::snprintf(buf, sizeof buf, "%7u%4s%07u%c%c%c      ", static_cast<unsigned>(next() % 10000000),
                          blank ? "    " : "9A01", static_cast<unsigned>(next() % 10000000),
                          next() % 2 ? '1' : '2', next() % 2 ? '1' : '2', " 12345678"[next() % 9]);
        } else {
            // A forward record gets a code from 1 to 4 and two amounts below 10^9, each
            // zero-padded to 13 digits. Any other record gets a blank and two zero fields, still
            // 27 bytes.
            std::snprintf(buf, sizeof buf, "%c%013llu%013llu",
                          forward ? static_cast<char>('1' + next() % 4) : ' ',
                          forward ? static_cast<unsigned long long>(next() % 1000000000ull) : 0ull,
                          forward ? static_cast<unsigned long long>(next() % 1000000000ull) : 0ull);
        }
        out.append(buf, 27);
        out += "\r\n";
    }
    return out;
}

// Builds n records of 54 bytes plus CRLF, 56 bytes each as reserved, from its own fixed seed.
std::string MakeTran11File(std::size_t n) {
    std::string out;
    out.reserve(n * 56);
    char buf[80];
    TXorShift next(2463534242ull);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned type = static_cast<unsigned>(1 + next() % 3);
        // face is a multiple of 10^8 up to 10^13, so it fits the 14-digit field. amount is
        // face/1000 times 990 to 1009, plus under 100; for example, a face of 10^8 gives
        // 99,000,000 to 100,900,099.
        const unsigned long long face = (1 + next() % 100000) * 100000000ull;
        const unsigned long long amount = face / 1000 * (990 + next() % 20) + next() % 100;
        // For type 3 the seven-digit field after the type and the last field are zero. Otherwise
        // the first is 1110000 + 100·(1..12) + (1..28), so draws of 3 and 15 give 1110315, and the
        // last is below 2,000,000.
        std::snprintf(
            buf, sizeof buf, "%04uA%05u %u%07u%014llu%014llu%07u", static_cast<unsigned>(9800 + next() % 100),
            static_cast<unsigned>(next() % 100000), type,
            type == 3 ? 0u : static_cast<unsigned>(1110000 + 100 * (1 + next() % 12) + 1 + next() % 28), face,
            amount, type == 3 ? 0u : static_cast<unsigned>(next() % 2000000));
        out.append(buf, 54);
        out += "\r\n";
    }
    return out;
}

// Writes the bytes to the file, then reads the whole file back once. Returns false when either
// step fails; only a failed write prints a message to stderr.
bool WriteInputFile(const std::filesystem::path& file, std::string_view bytes) {
    if (WriteBytesAtomically(file, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    // A large file is written past the system's cache: read once, its bytes
    // are in the cache for every run, the first as much as the others.
    return !ReadWholeFile(file).failure;
}

// Reads /proc/self/statm, whose second field is the resident page count, and scales it by the page
// size. Both counts start at 0, so an unreadable file gives 0.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void PrintHeader() {
    // The column widths here match the table rows printed by Print.
    std::printf("%-14s %10s %14s %14s %8s\n", "figure", "N", "value", "baseline", "ratio");
}

void Print(const std::vector<Row>& rows, bool json) {
    for (const auto& r : rows) {
        // A ratio exists only when there is a baseline above zero, so a zero baseline prints null
        // or "-" instead of being divided by.
        const std::optional<double> ratio =
            r.baseline && *r.baseline > 0 ? std::optional<double>(r.value / *r.baseline) : std::nullopt;
        if (json) {
            std::printf("{\"figure\":\"%s\",\"n\":%zu,\"value\":%.6g,\"unit\":\"%s\",\"baseline\":",
                        r.figure.c_str(), r.n, r.value, r.unit.c_str());
            // The baseline and ratio are printed separately so that an absent one can appear as
            // JSON null.
            r.baseline ? std::printf("%.6g", *r.baseline) : std::printf("null");
            std::printf(",\"ratio\":");
            ratio ? std::printf("%.4g", *ratio) : std::printf("null");
            std::printf("}\n");
        } else {
            // Formats a value by unit: "s" to four decimals, "bytes" as whole bytes, and any other
            // unit as whole bytes per record.
            auto fmt = [&](double v) {
                char b[32];
                if (r.unit == "s") {
                    std::snprintf(b, sizeof b, "%.4f s", v);
                } else if (r.unit == "bytes") {
                    std::snprintf(b, sizeof b, "%.0f B", v);
                } else {
                    std::snprintf(b, sizeof b, "%.0f B/rec", v);
                }
                return std::string(b);
            };
            // The ratio is cut to the first five characters of std::to_string, so 1.234567 prints
            // as "1.234x".
            std::printf("%-14s %10zu %14s %14s %8s\n", r.figure.c_str(), r.n, fmt(r.value).c_str(),
                        r.baseline ? fmt(*r.baseline).c_str() : "-",
                        ratio ? (std::to_string(*ratio).substr(0, 5) + "x").c_str() : "-");
        }
        // Each row is flushed as soon as it is printed, so a reader on a pipe sees it before the
        // next figure is measured.
        std::fflush(stdout);
    }
}

// Counts the bytes and newlines written and feeds the stream to Mix eight bytes at a time. Words
// are taken at fixed offsets of the whole stream, however it is cut into pieces.
std::streamsize TOutputSink::xsputn(const char* s, std::streamsize n) {
    const auto size = static_cast<std::size_t>(n);
    bytes_ += size;
    lines_ += static_cast<std::size_t>(std::count(s, s + size, '\n'));
    std::size_t i = 0;
    // Eight bytes a word, the bytes a piece ends with carried to the next.
    for (; carried_ > 0 && carried_ < 8 && i < size; ++i) {
        carry_[carried_++] = static_cast<unsigned char>(s[i]);
    }
    if (carried_ == 8) {
        std::uint64_t word;
        std::memcpy(&word, carry_, 8);
        Mix(word);
        carried_ = 0;
    }
    // This loop is reached with carried_ at 0 unless the piece ran out while topping up, so words
    // taken straight from s keep the stream's alignment.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        Mix(word);
    }
    for (; i < size; ++i) {
        carry_[carried_++] = static_cast<unsigned char>(s[i]);
    }
    return n;
}

// A single character is passed through xsputn; end-of-file writes nothing, and not_eof keeps the
// stream from seeing a failure.
TOutputSink::int_type TOutputSink::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        const char byte = traits_type::to_char_type(c);
        xsputn(&byte, 1);
    }
    return traits_type::not_eof(c);
}

// The carried tail, zero-filled to eight bytes, is folded in, then the byte count. Streams that
// differ only by trailing zero bytes therefore still hash apart.
std::uint64_t TOutputSink::Hash() const {
    std::uint64_t last = 0;
    std::memcpy(&last, carry_, carried_);
    return ((hash_ ^ last) * 0x100000001b3u) ^ bytes_;
}

// Returns the smallest result of runs calls of f; with runs at 0 it returns 1e100.
double Best(int runs, const std::function<double()>& f) {
    double best = 1e100;
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, f());
    }
    return best;
}

// Each turn runs baseline and then figure, so the two alternate instead of running in two blocks.
// Returns the smallest of each, figure first.
std::pair<double, double> BestInTurns(int runs, const std::function<double()>& figure,
                                      const std::function<double()>& baseline) {
    double best = 1e100, bestBaseline = 1e100;
    for (int i = 0; i < runs; ++i) {
        bestBaseline = std::min(bestBaseline, baseline());
        best = std::min(best, figure());
    }
    return {best, bestBaseline};
}

} // namespace norvalt::bench
