#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt::journal {

// A path as the journal writes it (UTF-8), and back, unchanged on every system.
std::string PathBytes(const std::filesystem::path& path);
std::filesystem::path PathOfBytes(std::string_view bytes);

// What a window keeps with its records: the page, the page's own choice
// (Tran06 or Tran06E), the row its panel writes to and the file the records
// came from.
struct TFrame {
    int page = 0;
    int variant = 0;
    int editRow = 1;
    std::string sourceFile;
    bool operator==(const TFrame&) const = default;
};

// A file read into the grid, named by reference: where it was, its size,
// modification time and content hash when it was read, its record type, and
// how many records were taken from it.
struct TFileReference {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t hash = 0;
    int recordType = 0;
    std::int64_t records = 0;
    bool operator==(const TFileReference&) const = default;
};

// Rows [at, at + removed) were replaced by `rows` (row texts).
struct THunkView {
    std::int64_t at = 0;
    std::int64_t removed = 0;
    std::span<const std::string> rows;
};

// The payloads of the journal's entries. Every change entry carries the
// frame it left; a snapshot is its begin entry, any number of row entries
// (so that a large grid is written in pieces) and its end entry, and counts
// only when its end entry is there.
std::string SnapshotBegin(const TFrame& frame, std::int64_t rows);
void AppendSnapshotRow(std::string& payload, std::string_view row); // payload starts empty
std::string SnapshotRows(std::string rowsPayload);
std::string SnapshotEnd();
// Hunks in row order, positions as the rows stood before the change; they
// are applied from the last to the first.
std::string RowsChange(const TFrame& frame, std::span<const THunkView> hunks);
// Rows from .. from + order.size() - 1 were reordered: row from + i holds
// what stood at order[i].
std::string OrderChange(const TFrame& frame, std::int64_t from, std::span<const int> order);
// The grid was replaced by the file's records.
std::string FileRead(const TFrame& frame, const TFileReference& file);

// The state a journal leads to, replayed from its entries.
struct TImage {
    TFrame frame;
    std::vector<std::string> rows; // row texts of every grid row, headings first
};

enum class TReplayState { Ok, Damaged };

struct TReplay {
    TReplayState state = TReplayState::Ok;
    std::optional<TImage> image; // none before the first whole state
    std::size_t entries = 0;     // entries applied
    // Files read by reference that were found changed or gone: the image
    // holds what the journal itself holds (the entries before and after).
    std::vector<TFileReference> unreadable;
};

// Fills rows with the grid the file gives (headings first); false when the
// file is gone or no longer the one read (size, time or hash differ).
using TFileLoader = std::function<bool(const TFileReference& file, std::vector<std::string>& rows)>;

TReplay Replay(std::span<const std::string_view> payloads, const TFileLoader& load);

} // namespace norvalt::journal
