#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

// The session journal's file: a header, then entries appended one after the
// other. Each entry is framed as its payload's length and CRC-32 (four bytes
// each, little-endian) followed by the payload, so that a reader knows where
// an entry ends and whether it was written whole.
//
// A power cut while an entry is written leaves a torn last entry: its frame
// runs past the file's end, its checksum does not match with nothing after
// it, or the file ends in zero bytes where the system had extended it. Such
// a tail is dropped, keeping every whole entry before it. A bad entry with
// whole entries after it, a header that is not ours or a version newer than
// this program's mean the file is damaged: it is not read at all.
namespace journal {

constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kFrameBytes = 8;

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

std::string Header();
// Appends one framed entry.
void AppendFrame(std::string& out, std::string_view payload);

enum class TScanState {
    Whole,     // every byte belongs to a whole entry
    TornTail,  // a torn last entry was dropped
    Damaged,   // not ours, or bad in the middle
    Newer,     // written by a newer program
};

struct TScan {
    TScanState state = TScanState::Whole;
    std::vector<std::string_view> payloads; // views into the scanned bytes
    std::size_t wholeBytes = 0;             // header and whole entries
};

TScan Scan(std::string_view file);

} // namespace journal
} // namespace norvalt
