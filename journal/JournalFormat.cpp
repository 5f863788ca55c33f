/*
 * Writes and reads the journal's bytes on disk. A header is the magic followed by the version as
 * four little-endian bytes, and AppendFrame adds one length-and-checksum frame per entry. Scan
 * walks the frames after the header, collecting a view of each whole payload and sorting the
 * file's end into whole, torn tail, damaged or newer. On damage the views are cleared, so nothing
 * of the file is used. The views point into the bytes passed in, which must outlive the result.
 */
#include "journal/JournalFormat.h"

#include <array>

namespace norvalt::journal {

namespace {

constexpr std::string_view kMagic = "NVJOURNL";

const std::array<std::uint32_t, 256>& CrcTable() {
    // Built once, on first use; the language makes the first initialisation of a function-local
    // static thread-safe.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    return table;
}

void AppendU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

std::uint32_t ReadU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
    }
    return v;
}

bool AllZero(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

} // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    const auto& table = CrcTable();
    // The value is inverted on the way in and out, so passing an earlier result as crc continues
    // it: Crc32(b, Crc32(a)) equals the checksum of a followed by b.
    crc = ~crc;
    for (const char ch : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

std::string Header() {
    std::string out(kMagic);
    AppendU32(out, kVersion);
    return out;
}

void AppendFrame(std::string& out, std::string_view payload) {
    AppendU32(out, static_cast<std::uint32_t>(payload.size()));
    AppendU32(out, Crc32(payload));
    out.append(payload);
}

TScan Scan(std::string_view file) {
    TScan scan;
    if (file.size() < kHeaderBytes) {
        // A journal is created with its header synced before any entry; a
        // shorter file was cut while being created.
        scan.state = file.size() < kMagic.size() && kMagic.starts_with(file) ? TScanState::TornTail
                                                                             : TScanState::Damaged;
        return scan;
    }
    if (file.substr(0, kMagic.size()) != kMagic) {
        scan.state = TScanState::Damaged;
        return scan;
    }
    if (ReadU32(file, kMagic.size()) > kVersion) {
        scan.state = TScanState::Newer;
        return scan;
    }
    std::size_t at = kHeaderBytes;
    while (at < file.size()) {
        const std::string_view rest = file.substr(at);
        if (rest.size() < kFrameBytes) {
            scan.state = TScanState::TornTail;
            break;
        }
        const std::uint32_t length = ReadU32(rest, 0);
        const std::uint32_t crc = ReadU32(rest, 4);
        if (length > rest.size() - kFrameBytes) {
            scan.state = TScanState::TornTail; // the frame runs past the end
            break;
        }
        const std::string_view payload = rest.substr(kFrameBytes, length);
        const bool last = kFrameBytes + length == rest.size();
        if (length == 0 || Crc32(payload) != crc) {
            // A zero length or a wrong checksum is a torn tail only when the frame ends the file
            // or every byte left is zero; otherwise whole entries may follow, so the file is
            // damaged.
            scan.state = last || AllZero(rest) ? TScanState::TornTail : TScanState::Damaged;
            break;
        }
        scan.payloads.push_back(payload);
        at += kFrameBytes + length;
    }
    // The header and every whole frame; any bytes past this point form the dropped tail.
    scan.wholeBytes = at;
    if (scan.state == TScanState::Damaged) {
        scan.payloads.clear();
    }
    return scan;
}

} // namespace norvalt::journal
