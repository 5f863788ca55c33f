#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "sheets/Csv.h"
#include "tools/MediaTool.h"
#include "tools/MediaToolCommon.h"

namespace norvalt::media_tool {

namespace {

// convert to CSV: a part of a media file's lines (or the whole) made into
// CSV rows, kept in one text for the conversion to write in order. A cell
// that is not code page 950 text is noted (reported after the reading's own
// messages, as a whole) and the part's rows are only checked from then on.
class TCsvWriter final : public TMediaReader {
public:
    // A cell's bytes that are not code page 950 text: its line in the part,
    // its column from 0, and the offset of the first such byte.
    struct TCellError {
        std::size_t line, column, bad;
    };

    TCsvWriter(const Context& ctx, std::string file, TRecordType type) : TMediaReader(ctx, std::move(file)) {
        for (const TLayoutField& f : LayoutOf(type)->Fields()) {
            if (f.conversion == TFieldConversion::Code && static_cast<std::size_t>(f.column) < coded_.size()) {
                coded_[static_cast<std::size_t>(f.column)] = true;
            }
        }
    }

    void Record(std::size_t line, std::span<const std::string_view> cells) override {
        if (!cellErrors_.empty()) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (std::size_t bad = 0; !IsValidCp950(cells[c], &bad)) {
                    cellErrors_.push_back({line, c, bad});
                }
            }
            return;
        }
        // Room for the row however its cells come out (a byte makes at most
        // four of UTF-8, doubled by quoting), so that plain cells are copied
        // with no test of room.
        std::size_t bytes = 0;
        for (const std::string_view cell : cells) {
            bytes += cell.size();
        }
        Room(bytes * 8 + cells.size() * 3 + 2);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                csv_[at_++] = ',';
            }
            const std::string_view cell = cells[c];
            // A coded field's cell is one of its few labels, mostly Chinese
            // and some long: it goes straight to the labels already made.
            if (coded_[c % coded_.size()] && !cell.empty()) {
                OtherCell(line, c, cell);
                continue;
            }
            // Copied as it stands, and kept when it is ASCII (its own UTF-8)
            // with nothing to quote: most cells are.
            char* const start = csv_.data() + at_;
            char* o = start;
            unsigned char special = 0;
            for (const char ch : cell) {
                *o++ = ch;
                special |= kSpecial[static_cast<unsigned char>(ch)];
            }
            if (special == 0) {
                at_ += cell.size();
                continue;
            }
            OtherCell(line, c, cell);
        }
        csv_[at_++] = '\r';
        csv_[at_++] = '\n';
    }
    // The rows made, handed over; empty once a cell has failed.
    std::string TakeCsv() {
        csv_.resize(cellErrors_.empty() ? at_ : 0);
        at_ = 0;
        return std::move(csv_);
    }
    const std::vector<TCellError>& CellErrors() const { return cellErrors_; }

    // The heading row, with the byte order mark that tells spreadsheets the
    // text is UTF-8.
    static std::string HeadingRow(TRecordType type) {
        std::string row = "\xEF\xBB\xBF";
        const auto headings = Headings(type);
        for (std::size_t c = 0; c < headings.size(); ++c) {
            if (c > 0) {
                row += ',';
            }
            AppendCsvField(Utf8(headings[c]), row);
        }
        row += "\r\n";
        return row;
    }

private:
    // The bytes that keep a cell from being copied as it stands: those of
    // Chinese text and those that call for quotes.
    static constexpr std::array<unsigned char, 256> kSpecial = [] {
        std::array<unsigned char, 256> special{};
        for (int b = 0x80; b < 256; ++b) {
            special[static_cast<std::size_t>(b)] = 1;
        }
        for (const char c : {',', '"', '\r', '\n'}) {
            special[static_cast<unsigned char>(c)] = 1;
        }
        return special;
    }();

    // A cell to convert, and perhaps to quote. These are mostly the labels of
    // coded fields, a few per column, whose CSV texts are kept.
    void OtherCell(std::size_t line, std::size_t column, std::string_view cell) {
        std::array<TKnownCell, kKnownPerColumn>& known = known_[column % known_.size()];
        const std::uint64_t key = KeyOf(cell);
        for (const TKnownCell& k : known) {
            if (k.key == key && k.cp950.size() == cell.size() && (cell.size() <= 8 || k.cp950 == cell)) {
                Put(k.csv);
                return;
            }
        }
        utf8_.clear();
        field_.clear();
        const std::size_t bad = AppendCp950AsUtf8(cell, utf8_);
        AppendCsvField(utf8_, field_);
        Put(field_);
        if (bad != std::string_view::npos) {
            cellErrors_.push_back({line, column, bad});
            return;
        }
        TKnownCell& slot = known[next_[column % known_.size()]++ % kKnownPerColumn];
        slot.key = key;
        slot.cp950.assign(cell);
        slot.csv = field_;
    }
    // The CSV is written by position into csv_, whose size is its room.
    void Room(std::size_t bytes) {
        if (at_ + bytes > csv_.size()) {
            csv_.resize(std::max(at_ + bytes, csv_.size() * 2));
        }
    }
    void Put(std::string_view text) {
        std::memcpy(csv_.data() + at_, text.data(), text.size());
        at_ += text.size();
    }
    // A known cell's first eight bytes (zeros after a shorter one) and its
    // size tell it from the others before its bytes are compared; a cell
    // that comes here is never empty, so a slot never used matches nothing.
    struct TKnownCell {
        std::uint64_t key = 0;
        std::string cp950, csv;
    };
    static std::uint64_t KeyOf(std::string_view cell) {
        std::uint64_t key = 0;
        std::memcpy(&key, cell.data(), std::min<std::size_t>(cell.size(), 8));
        return key;
    }
    static constexpr std::size_t kKnownPerColumn = 16;
    std::array<std::array<TKnownCell, kKnownPerColumn>, 32> known_; // by column
    std::array<std::size_t, 32> next_{};                            // the slot a new text takes
    std::array<bool, 32> coded_{};                                  // by column: a coded field's
    std::string csv_;
    std::size_t at_ = 0; // the end of what csv_ holds
    std::string utf8_;   // one cell's, reused
    std::string field_;  // one cell's CSV, reused
    std::vector<TCellError> cellErrors_;
};

std::size_t convertPartBytes = 0; // see SetConvertPartBytes

// Converts a media file to CSV rows in parts of whole lines on every core:
// this thread reads the file piece by piece and cuts it at line ends into
// parts, helper threads convert the parts, and this thread takes the
// converted parts in order, reporting each one's messages with the lines
// numbered in the whole file and handing its rows to `into` (nowhere when
// empty). The messages, the rows and the status are those of one reading
// from the first line: a line that ends the reading ends it, and once a cell
// has failed nothing more is handed on. No more than a few parts are in
// memory at once.
int ConvertInParts(const Context& ctx, const std::string& in, TRecordType type, bool quiet,
                   TAtomicFileWriter* into) {
    struct TPart {
        std::string bytes; // its lines, until converted
        std::string csv;
        std::vector<std::pair<std::size_t, std::string>> said; // by line in the part
        std::vector<TCsvWriter::TCellError> cellErrors;
        std::size_t lines = 0;
        int status = kOk;
        std::exception_ptr error;
        bool done = false;
    };
    auto convert = [&](TPart& part) {
        try {
            TCsvWriter writer(ctx, in, type);
            writer.SetQuiet(quiet);
            writer.OnLineMessage = [&part](std::size_t line, std::string text) {
                part.said.emplace_back(line, std::move(text));
            };
            part.status = writer.ReadPart(type, part.bytes, part.lines);
            part.csv = writer.TakeCsv();
            part.cellErrors = writer.CellErrors();
        } catch (...) {
            part.error = std::current_exception();
        }
        part.bytes = {};
    };

    // A small file is converted on this thread alone.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(Utf8ToPath(in), sizeError);
    const std::size_t helpers = convertPartBytes == 0 && (sizeError || size < (1u << 20))
                                    ? 0
                                    : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
    const std::size_t partBytes = convertPartBytes > 0 ? convertPartBytes : 4u << 20;
    const std::size_t window = std::max<std::size_t>(2 * helpers, 1);

    std::deque<std::unique_ptr<TPart>> inFlight; // in the file's order; only this thread changes it
    std::deque<TPart*> waiting;                  // those no helper has taken yet
    std::mutex lock;
    std::condition_variable changed;
    bool ending = false; // no more parts will come
    std::vector<std::jthread> threads;
    // However this function ends, the helpers are told and waited for
    // before the parts they may be converting go.
    struct TStop {
        std::mutex& lock;
        std::condition_variable& changed;
        bool& ending;
        std::deque<TPart*>& waiting;
        std::vector<std::jthread>& threads;
        ~TStop() {
            {
                const std::lock_guard<std::mutex> held(lock);
                ending = true;
                waiting.clear();
            }
            changed.notify_all();
            threads.clear();
        }
    } stop{lock, changed, ending, waiting, threads};
    for (std::size_t t = 0; t < helpers; ++t) {
        threads.emplace_back([&] {
            for (;;) {
                TPart* part = nullptr;
                {
                    std::unique_lock<std::mutex> held(lock);
                    changed.wait(held, [&] { return ending || !waiting.empty(); });
                    if (waiting.empty()) {
                        return;
                    }
                    part = waiting.front();
                    waiting.pop_front();
                }
                convert(*part);
                {
                    const std::lock_guard<std::mutex> held(lock);
                    part->done = true;
                }
                changed.notify_all();
            }
        });
    }

    int status = kOk;
    std::size_t linesBefore = 0;
    std::vector<TCsvWriter::TCellError> cellErrors; // lines in the whole file
    // Takes the oldest part once converted; false when its reading ended at
    // a line.
    auto takeOldest = [&] {
        std::unique_ptr<TPart> part;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return inFlight.front()->done; });
            part = std::move(inFlight.front());
            inFlight.pop_front();
        }
        if (part->error) {
            std::rethrow_exception(part->error);
        }
        for (const auto& [line, text] : part->said) {
            ctx.err << in << ":" << linesBefore + line << ": " << text << "\n";
        }
        if (part->status == kFailed) {
            status = kFailed;
            return false;
        }
        status = std::max(status, part->status);
        for (const TCsvWriter::TCellError& e : part->cellErrors) {
            cellErrors.push_back({linesBefore + e.line, e.column, e.bad});
        }
        if (into && cellErrors.empty()) {
            into->Put(part->csv);
        }
        linesBefore += part->lines;
        return true;
    };
    // Hands a part on to be converted; false when a part taken to make room
    // ended the reading.
    auto convertLater = [&](std::string bytes) {
        while (inFlight.size() >= window) {
            if (!takeOldest()) {
                return false;
            }
        }
        auto part = std::make_unique<TPart>();
        part->bytes = std::move(bytes);
        if (helpers == 0) {
            convert(*part);
            part->done = true;
            inFlight.push_back(std::move(part));
            return true;
        }
        {
            const std::lock_guard<std::mutex> held(lock);
            waiting.push_back(part.get());
            inFlight.push_back(std::move(part));
        }
        changed.notify_all();
        return true;
    };

    if (into) {
        std::string heading = TCsvWriter::HeadingRow(type);
        into->Put(heading);
    }
    std::string pending;
    std::size_t searched = 0; // pending holds no LF before this
    bool going = true;
    const std::optional<TFileFailure> readFailure = ReadFileInPieces(Utf8ToPath(in), [&](std::string_view piece) {
        pending.append(piece);
        // Parts of whole lines: an LF ends a line whatever the line ends are.
        std::size_t start = 0;
        while (going && pending.size() - start >= partBytes) {
            const std::size_t lf = pending.find('\n', std::max(start + partBytes - 1, searched));
            if (lf == std::string::npos) {
                searched = pending.size(); // a part of lines without LF goes on growing
                break;
            }
            going = convertLater(pending.substr(start, lf + 1 - start));
            start = lf + 1;
        }
        pending.erase(0, start);
        searched -= std::min(searched, start);
        return going;
    });
    if (going && !readFailure && !pending.empty()) {
        going = convertLater(std::move(pending));
    }
    while (going && !inFlight.empty()) {
        going = takeOldest();
    }
    if (!going) {
        return kFailed; // a line ended the reading, and said why
    }
    if (readFailure) {
        TMediaReader::ReportFileFailure(ctx, in, *readFailure);
        return kFailed;
    }
    if (!cellErrors.empty()) {
        std::string text;
        for (const TCsvWriter::TCellError& e : cellErrors) {
            text += in + ":" + std::to_string(e.line) + ":" + std::to_string(e.column + 1) +
                    ": bytes that are not code page 950 text (at byte " + std::to_string(e.bad + 1) +
                    " of the cell)\n";
        }
        ctx.err << text;
        return kFailed;
    }
    return status;
}

} // namespace

int MediaToCsv(const Context& ctx, const std::string& in, const std::string& out) {
    const auto type = TypeFor(ctx, in);
    if (!type) {
        return kFailed;
    }
    return WriteConversion(ctx, out, kSkipped, [&](TAtomicFileWriter* into, bool quiet) {
        return ConvertInParts(ctx, in, *type, quiet, into);
    });
}

} // namespace norvalt::media_tool

void norvalt::SetConvertPartBytes(std::size_t bytes) {
    media_tool::convertPartBytes = bytes;
}
