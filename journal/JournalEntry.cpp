/*
 * Encodes journal entries as byte payloads and replays a sequence of them into an image of rows.
 * Each payload starts with a kind byte, followed by lengths, zigzag integers and length-prefixed
 * texts. A snapshot is a Begin payload that declares its row count, any number of Rows payloads,
 * and an End payload; Replay stages it and makes it the image only once the counts agree. Rows and
 * Order entries edit the current image, and a FileRead entry replaces it with rows from the
 * caller's loader, or with placeholder rows when loading fails. Any malformed payload or
 * out-of-range edit ends the replay as Damaged, with no image.
 */
#include "journal/JournalEntry.h"

#include <algorithm>
#include <numeric>

#include "journal/RowText.h"

namespace norvalt::journal {

namespace {

enum class TKind : unsigned char {
    SnapshotBegin = 1,
    SnapshotRows = 2,
    SnapshotEnd = 3,
    Rows = 4,
    Order = 5,
    FileRead = 6,
};

// Whole numbers as zigzag lengths, so that a negative one stays short.
void AppendInt(std::string& out, std::int64_t v) {
    // The sign moves to bit 0: 0 becomes 0, -1 becomes 1, 1 becomes 2 and -2 becomes 3, because v
    // >> 63 is all ones for a negative v.
    AppendLength(out, static_cast<std::size_t>((static_cast<std::uint64_t>(v) << 1) ^
                                               static_cast<std::uint64_t>(v >> 63)));
}

void AppendText(std::string& out, std::string_view text) {
    AppendLength(out, text.size());
    out.append(text);
}

std::string Start(TKind kind) {
    return std::string(1, static_cast<char>(kind));
}

void AppendFrameFields(std::string& out, const TFrame& frame) {
    AppendInt(out, frame.page);
    AppendInt(out, frame.variant);
    AppendInt(out, frame.editRow);
    AppendText(out, frame.sourceFile);
}

// Reads a payload; any read past its end marks it bad.
class TReader {
public:
    explicit TReader(std::string_view in) : in_(in) {}
    std::uint64_t Length() {
        std::size_t n = 0;
        if (!ReadLength(in_, at_, n)) {
            bad_ = true;
        }
        return n;
    }
    std::int64_t Int() {
        const std::uint64_t z = Length();
        // Undoes AppendInt: 3 gives 1 ^ -1, which is -2, and 2 gives 1.
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    std::string_view Text() {
        const std::uint64_t n = Length();
        // Compared against the bytes that remain, so a huge n cannot overflow at_ + n.
        if (n > in_.size() - at_) {
            bad_ = true;
            return {};
        }
        const std::string_view text = in_.substr(at_, n);
        at_ += n;
        return text;
    }
    TFrame Frame() {
        TFrame frame;
        frame.page = static_cast<int>(Int());
        frame.variant = static_cast<int>(Int());
        frame.editRow = static_cast<int>(Int());
        frame.sourceFile = std::string(Text());
        return frame;
    }
    bool Bad() const { return bad_; }
    bool AtEnd() const { return at_ == in_.size(); }

private:
    std::string_view in_;
    // Byte 0 is the kind, which the caller reads from the payload directly.
    std::size_t at_ = 1; // past the kind
    bool bad_ = false;
};

// Stands for a row of a file that could not be read again; no row text is
// this byte alone (a length byte with its continuation bit set must be
// followed by another).
constexpr std::string_view kPlace = "\xFF";

// A count read from a payload, bounded by what the payload can hold.
bool Plausible(std::uint64_t count, std::size_t payloadBytes) {
    return count <= payloadBytes;
}

} // namespace

// Stores paths as their UTF-8 bytes whatever the platform's native encoding is; PathOfBytes turns
// such bytes back into a path.
std::string PathBytes(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path PathOfBytes(std::string_view bytes) {
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

std::string SnapshotBegin(const TFrame& frame, std::int64_t rows) {
    std::string out = Start(TKind::SnapshotBegin);
    AppendFrameFields(out, frame);
    AppendInt(out, rows);
    return out;
}

// The kind byte is written with the first row, so an empty payload still means that no rows were
// added.
void AppendSnapshotRow(std::string& payload, std::string_view row) {
    if (payload.empty()) {
        payload = Start(TKind::SnapshotRows);
    }
    AppendText(payload, row);
}

// A snapshot with no rows still yields a valid payload: the kind byte alone.
std::string SnapshotRows(std::string rowsPayload) {
    if (rowsPayload.empty()) {
        rowsPayload = Start(TKind::SnapshotRows);
    }
    return rowsPayload;
}

std::string SnapshotEnd() {
    return Start(TKind::SnapshotEnd);
}

std::string RowsChange(const TFrame& frame, std::span<const THunkView> hunks) {
    std::string out = Start(TKind::Rows);
    AppendFrameFields(out, frame);
    AppendLength(out, hunks.size());
    for (const THunkView& hunk : hunks) {
        AppendInt(out, hunk.at);
        AppendInt(out, hunk.removed);
        AppendLength(out, hunk.rows.size());
        for (const std::string& row : hunk.rows) {
            AppendText(out, row);
        }
    }
    return out;
}

std::string OrderChange(const TFrame& frame, std::int64_t from, std::span<const int> order) {
    std::string out = Start(TKind::Order);
    AppendFrameFields(out, frame);
    AppendInt(out, from);
    AppendLength(out, order.size());
    // Three bytes per row is only a capacity hint; the string still grows if needed.
    out.reserve(out.size() + order.size() * 3);
    for (const int row : order) {
        AppendInt(out, row);
    }
    return out;
}

std::string FileRead(const TFrame& frame, const TFileReference& file) {
    std::string out = Start(TKind::FileRead);
    AppendFrameFields(out, frame);
    AppendText(out, file.path);
    AppendLength(out, file.size);
    AppendInt(out, file.modified);
    AppendLength(out, file.hash);
    AppendInt(out, file.recordType);
    AppendInt(out, file.records);
    return out;
}

TReplay Replay(std::span<const std::string_view> payloads, const TFileLoader& load) {
    TReplay replay;
    std::optional<TImage> staged; // a snapshot being read
    std::int64_t stagedRows = 0;
    // Returns a copy of the replay with no image; entries keeps the number of payloads that were
    // fully applied before the damage.
    auto damaged = [&replay] {
        replay.state = TReplayState::Damaged;
        replay.image.reset();
        return replay;
    };
    for (const std::string_view payload : payloads) {
        if (payload.empty()) {
            return damaged();
        }
        TReader in(payload);
        const auto kind = static_cast<TKind>(payload[0]);
        switch (kind) {
        case TKind::SnapshotBegin:
            // A new Begin drops any staged snapshot that never got its End.
            staged.emplace();
            staged->frame = in.Frame();
            stagedRows = in.Int();
            if (stagedRows < 0 || !Plausible(static_cast<std::uint64_t>(stagedRows), SIZE_MAX / 64)) {
                return damaged();
            }
            break;
        case TKind::SnapshotRows: {
            if (!staged) {
                return damaged();
            }
            // Takes texts up to the payload's end; a bad read stops the loop and is caught after
            // the switch.
            while (!in.AtEnd() && !in.Bad()) {
                staged->rows.emplace_back(in.Text());
            }
            break;
        }
        case TKind::SnapshotEnd:
            // The rows of all the Rows payloads together must number exactly what Begin declared.
            if (!staged || static_cast<std::int64_t>(staged->rows.size()) != stagedRows) {
                return damaged();
            }
            // The finished snapshot replaces any earlier image completely.
            replay.image = std::move(staged);
            staged.reset();
            break;
        case TKind::Rows: {
            if (!replay.image) {
                return damaged();
            }
            TImage& image = *replay.image;
            image.frame = in.Frame();
            const std::uint64_t count = in.Length();
            // The count is checked before that many hunks are allocated.
            if (!Plausible(count, payload.size())) {
                return damaged();
            }
            struct Hunk {
                std::int64_t at, removed;
                std::vector<std::string> rows;
            };
            std::vector<Hunk> hunks(static_cast<std::size_t>(count));
            for (Hunk& hunk : hunks) {
                hunk.at = in.Int();
                hunk.removed = in.Int();
                const std::uint64_t n = in.Length();
                if (in.Bad() || !Plausible(n, payload.size())) {
                    return damaged();
                }
                for (std::uint64_t i = 0; i < n; ++i) {
                    hunk.rows.emplace_back(in.Text());
                }
            }
            // Applied from last to first: when the hunks are in ascending order of at, applying a
            // later hunk does not shift the rows an earlier hunk points at. For example, with 8
            // rows, hunks at 2 and at 5 are applied 5 first, which leaves rows 0 to 4 as they were
            // for the hunk at 2.
            for (auto it = hunks.rbegin(); it != hunks.rend(); ++it) {
                const auto size = static_cast<std::int64_t>(image.rows.size());
                // Written as subtractions so that at + removed cannot overflow; at equal to size
                // appends.
                if (it->at < 0 || it->removed < 0 || it->at > size || it->removed > size - it->at) {
                    return damaged();
                }
                const auto first = image.rows.begin() + static_cast<std::ptrdiff_t>(it->at);
                image.rows.erase(first, first + static_cast<std::ptrdiff_t>(it->removed));
                image.rows.insert(image.rows.begin() + static_cast<std::ptrdiff_t>(it->at),
                                  std::make_move_iterator(it->rows.begin()),
                                  std::make_move_iterator(it->rows.end()));
            }
            break;
        }
        case TKind::Order: {
            if (!replay.image) {
                return damaged();
            }
            TImage& image = *replay.image;
            image.frame = in.Frame();
            const std::int64_t from = in.Int();
            const std::uint64_t n = in.Length();
            const auto size = static_cast<std::int64_t>(image.rows.size());
            // Order values are absolute row indexes within [from, from + n), and new row from + i
            // takes old row order[i]; from 2 with order {3, 2} swaps rows 2 and 3.
            if (in.Bad() || from < 0 || !Plausible(n, payload.size()) ||
                static_cast<std::int64_t>(n) > size - from) {
                return damaged();
            }
            std::vector<std::string> moved(static_cast<std::size_t>(n));
            std::vector<bool> used(static_cast<std::size_t>(n), false);
            for (std::uint64_t i = 0; i < n; ++i) {
                const std::int64_t source = in.Int() - from;
                // used turns the order into a permutation: a repeated index is refused, so no row
                // is moved out twice or lost.
                if (source < 0 || source >= static_cast<std::int64_t>(n) || used[static_cast<std::size_t>(source)]) {
                    return damaged();
                }
                used[static_cast<std::size_t>(source)] = true;
                moved[i] = std::move(image.rows[static_cast<std::size_t>(from + source)]);
            }
            std::move(moved.begin(), moved.end(), image.rows.begin() + static_cast<std::ptrdiff_t>(from));
            break;
        }
        // Unlike Rows and Order, this entry needs no prior image, because it replaces whatever
        // image there is.
        case TKind::FileRead: {
            TFrame frame = in.Frame();
            TFileReference file;
            file.path = std::string(in.Text());
            file.size = in.Length();
            file.modified = in.Int();
            file.hash = in.Length();
            file.recordType = static_cast<int>(in.Int());
            file.records = in.Int();
            if (in.Bad()) {
                return damaged();
            }
            std::vector<std::string> rows;
            // An empty loader counts as a failed load.
            if (load && load(file, rows)) {
                replay.image.emplace();
                replay.image->rows = std::move(rows);
            } else {
                // The file cannot give its records again: its rows stand as
                // places that later entries may fill, and those left unfilled
                // go at the end, so that what the journal itself holds is kept.
                replay.unreadable.push_back(file);
                replay.image.emplace();
                // The record count, clamped to between 0 and 2^26, plus two: 10 records give 12
                // places, and a negative count gives 2.
                const std::int64_t places = std::clamp<std::int64_t>(file.records, 0, 1 << 26) + 2;
                replay.image->rows.assign(static_cast<std::size_t>(places), std::string(kPlace));
            }
            replay.image->frame = std::move(frame);
            break;
        }
        default:
            return damaged();
        }
        // One check after the switch catches reads past the end in any kind, so the cases need not
        // test every field.
        if (in.Bad()) {
            return damaged();
        }
        ++replay.entries;
    }
    // Runs only if some file could not be loaded: places still unfilled at the end are removed,
    // while row 0 is kept whatever it holds.
    if (replay.image && !replay.unreadable.empty()) {
        auto& rows = replay.image->rows;
        rows.erase(std::remove(rows.begin() + (rows.empty() ? 0 : 1), rows.end(), std::string(kPlace)), rows.end());
    }
    return replay;
}

} // namespace norvalt::journal
