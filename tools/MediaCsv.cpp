#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "media/CodeTable.h"
#include "sheets/Csv.h"
#include "text/Strings.h"
#include "tools/MediaTool.h"
#include "tools/MediaToolCommon.h"

namespace norvalt {
namespace media_tool {

std::size_t convertPartBytes = 0; // see SetConvertPartBytes

namespace {

// What every thread that makes CSV rows of one record type reads: the CSV
// text of each code of each coded field, made once, and the header row.
struct TCsvCodes {
    explicit TCsvCodes(TRecordType type) {
        codedAt.fill(-1);
        std::string utf8;
        std::array<std::string, 256> texts;
        for (const TLayoutField& f : LayoutOf(type)->Fields()) {
            if ((f.conversion == TFieldConversion::Rate || f.conversion == TFieldConversion::Decimal ||
                 f.conversion == TFieldConversion::Whole) &&
                static_cast<std::size_t>(f.column) < numberAt.size()) {
                numberAt[static_cast<std::size_t>(f.column)] = true;
            }
            if (f.conversion == TFieldConversion::Code && static_cast<std::size_t>(f.column) < codedAt.size()) {
                codedAt[static_cast<std::size_t>(f.column)] = static_cast<int>(csv.size());
                TCodedCsv& coded = csv.emplace_back();
                for (int code = 0; code < 256; ++code) {
                    utf8.clear();
                    texts[static_cast<std::size_t>(code)].clear();
                    AppendCp950AsUtf8(f.table->Read(static_cast<char>(code)), utf8);
                    AppendCsvField(utf8, texts[static_cast<std::size_t>(code)]);
                    coded.block = std::max(coded.block, (texts[static_cast<std::size_t>(code)].size() + 15) / 16 * 16);
                }
                longestBlock = std::max(longestBlock, coded.block);
                coded.padded.assign(256 * coded.block, '\0');
                for (std::size_t code = 0; code < 256; ++code) {
                    std::memcpy(coded.padded.data() + code * coded.block, texts[code].data(), texts[code].size());
                    coded.sizes[code] = static_cast<std::uint32_t>(texts[code].size());
                }
            }
        }
        header = "\xEF\xBB\xBF";
        const auto headings = Headings(type);
        for (std::size_t c = 0; c < headings.size(); ++c) {
            if (c > 0) {
                header += ',';
            }
            AppendCsvField(Utf8(headings[c]), header);
        }
        header += "\r\n";
    }

    // A coded field's CSV text of each code, at the front of a block of a
    // whole number of 16 bytes: a row copies the whole block, one copy of
    // one size whatever the code, and keeps the text's size of it.
    struct TCodedCsv {
        std::size_t block = 16;
        std::vector<char> padded; // 256 blocks, by code
        std::array<std::uint32_t, 256> sizes{};
    };
    std::array<int, 32> codedAt; // by column: a coded field's among csv, or -1
    // By column: a number field's, whose cell the parse writes in ASCII
    // digits, sign, point and exponent only, which CSV takes as they stand.
    std::array<bool, 32> numberAt{};
    std::vector<TCodedCsv> csv;
    std::size_t longestBlock = 16;
    std::string header;
};

// A cell that is not code page 950 text: its line (in the part read), its
// column and the offset of its first bad byte.
struct TBadCell {
    std::size_t line;
    std::size_t column;
    std::size_t byte;
};

// Makes records into CSV rows appended to a text; one for each thread, which
// keeps the CSV of the texts it met last in each column.
class TCsvRows {
public:
    explicit TCsvRows(const TCsvCodes& codes) : codes_(codes) {}

    // Rows made from here on are written to out from its start, its size
    // taken as room (grown when short), and each cell that is not code page
    // 950 text is added to bad; End gives the bytes of the rows made.
    void Begin(std::string& out, std::vector<TBadCell>& bad) {
        out_ = &out;
        at_ = 0;
        bad_ = &bad;
    }
    std::size_t End() const { return at_; }

    // A record's row. With the codes of its coded fields (by column) the
    // cells are the parse's: a label goes straight to its CSV text, and a
    // number is copied as it stands.
    void Row(std::size_t line, std::span<const std::string_view> cells, const char* codes) {
        // Room for the row however its cells come out (a byte makes at most
        // four of UTF-8, doubled by quoting), and for a coded field's whole
        // block after the last cell, so that cells are copied with no test of
        // room.
        std::size_t bytes = 0;
        for (const std::string_view cell : cells) {
            bytes += cell.size();
        }
        Room(bytes * 8 + cells.size() * 3 + 2 + codes_.longestBlock);
        // The row is written through a pointer of its own: a byte written
        // through a member would make the compiler read every member again.
        char* const csv = out_->data();
        char* o = csv + at_;
        const int* const codedAt = codes_.codedAt.data();
        const bool* const numberAt = codes_.numberAt.data();
        const std::size_t columns = std::min(cells.size(), codes_.codedAt.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                *o++ = ',';
            }
            const std::string_view cell = cells[c];
            const int coded = c < columns ? codedAt[c] : -1;
            // A coded field's cell is one of its few labels, mostly Chinese
            // and some long: it goes straight to the labels already made.
            if (coded >= 0 && !cell.empty() && codes != nullptr) {
                const TCsvCodes::TCodedCsv& csvOf = codes_.csv[static_cast<std::size_t>(coded)];
                const auto code = static_cast<unsigned char>(codes[c]);
                const std::size_t block = csvOf.block;
                const char* const from = csvOf.padded.data() + code * block;
                const std::size_t size = csvOf.sizes[code];
                for (std::size_t k = 0; k < block; k += 16) {
                    std::memcpy(o + k, from + k, 16);
                }
                o += size;
                continue;
            }
            if (codes != nullptr && c < columns && numberAt[c]) {
                CopyBytes(o, cell.data(), cell.size());
                o += cell.size();
                continue;
            }
            // Copied as it stands, and kept when it is ASCII (its own UTF-8)
            // with nothing to quote (most cells are); a coded field's label
            // without its code goes to the texts already met.
            unsigned char special = coded >= 0 && !cell.empty() ? 1 : 0;
            char* p = o;
            for (const char ch : cell) {
                *p++ = ch;
                special |= kSpecial[static_cast<unsigned char>(ch)];
            }
            if (special == 0) {
                o = p;
                continue;
            }
            at_ = static_cast<std::size_t>(o - csv);
            OtherCell(line, c, cell);
            o = csv + at_;
        }
        *o++ = '\r';
        *o++ = '\n';
        at_ = static_cast<std::size_t>(o - csv);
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
            bad_->push_back({line, column, bad});
            return;
        }
        TKnownCell& slot = known[next_[column % known_.size()]++ % kKnownPerColumn];
        slot.key = key;
        slot.cp950.assign(cell);
        slot.csv = field_;
    }
    // The CSV is written by position into out_, whose size is its room.
    void Room(std::size_t bytes) {
        if (at_ + bytes > out_->size()) {
            out_->resize(std::max(at_ + bytes, out_->size() * 2));
        }
    }
    void Put(std::string_view text) {
        std::memcpy(out_->data() + at_, text.data(), text.size());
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

    const TCsvCodes& codes_;
    static constexpr std::size_t kKnownPerColumn = 16;
    std::array<std::array<TKnownCell, kKnownPerColumn>, 32> known_; // by column
    std::array<std::size_t, 32> next_{};                            // the slot a new text takes
    std::string* out_ = nullptr;
    std::size_t at_ = 0; // the end of what out_ holds
    std::vector<TBadCell>* bad_ = nullptr;
    std::string utf8_;  // one cell's, reused
    std::string field_; // one cell's CSV, reused
};

// Whether the byte at i ends a line as the reading cuts lines, whatever
// comes after it: an LF, or a CR whose next byte has come and is no LF.
bool EndsLine(std::string_view bytes, std::size_t i) {
    return bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] != '\n');
}
// The last line end at or after `from`, or the first at or after `at`; npos
// for none.
std::size_t LastLineEnd(std::string_view bytes, std::size_t from) {
    for (std::size_t i = bytes.size(); i > from;) {
        i = bytes.find_last_of("\r\n", i - 1);
        if (i == std::string_view::npos || i < from) {
            break;
        }
        if (EndsLine(bytes, i)) {
            return i;
        }
    }
    return std::string_view::npos;
}
std::size_t FirstLineEnd(std::string_view bytes, std::size_t at) {
    for (std::size_t i = bytes.find_first_of("\r\n", at); i != std::string_view::npos;
         i = bytes.find_first_of("\r\n", i + 1)) {
        if (EndsLine(bytes, i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A part of the file, whole lines, read as a whole file would be (its lines
// numbered from 1), its rows made into CSV.
class TCsvPartReader final : public TMediaReader {
public:
    TCsvPartReader(const Context& ctx, std::string file, TCsvRows& rows) : TMediaReader(ctx, std::move(file)), rows_(rows) {}
    void Record(std::size_t line, std::span<const std::string_view> cells) override { rows_.Row(line, cells, nullptr); }
    void RecordRow(std::size_t line, const TParsedRow& row) override {
        rows_.Row(line, row.Cells(), row.codes.data());
    }

private:
    TCsvRows& rows_;
};

// convert to CSV. The file is read in parts of whole lines, which helper
// threads, one for each core, read and make into CSV rows at once; the
// parts' rows and messages are handed on in the file's order, each as soon
// as the parts before it are, and the rows to the file's writer in large
// pieces. A few parts at most are read ahead of the one handed on next. The
// messages come out as one reading of the whole file prints them, and a line
// that ends the reading ends it here too: no part after it is handed on. A
// cell that is not code page 950 text is reported (after the reading's own
// messages, as a whole) and nothing is written.
class TCsvConversion {
public:
    TCsvConversion(const Context& ctx, std::string file, TAtomicFileWriter* out, bool quiet)
        : ctx_(ctx), file_(std::move(file)), out_(out), quiet_(quiet) {}
    ~TCsvConversion() { Stop(); }
    TCsvConversion(const TCsvConversion&) = delete;
    TCsvConversion& operator=(const TCsvConversion&) = delete;

    // The reading's status (as TMediaReader::Read gives it). Raises what
    // reading a part raised.
    int Read() {
        const auto type = TypeFor(ctx_, file_);
        if (!type) {
            return kFailed;
        }
        type_ = *type;
        codes_.emplace(type_);
        const std::size_t partBytes = convertPartBytes > 0 ? convertPartBytes : kPartBytes;
        // The bytes read and not yet in a part, from `from` on.
        std::string pending;
        const std::optional<TFileFailure> readFailure =
            ReadFileInPieces(Utf8ToPath(file_), [&](std::string_view piece) {
                pending.append(piece);
                std::size_t from = 0;
                bool going = true;
                while (going && pending.size() - from >= partBytes) {
                    // A part ends after the last line end read or, where
                    // much more than a part has come, after the first past a
                    // part's size. A file without one is one part.
                    const std::size_t end = pending.size() - from >= 2 * partBytes
                                                ? FirstLineEnd(pending, from + partBytes - 1)
                                                : LastLineEnd(pending, from);
                    if (end == std::string::npos) {
                        break;
                    }
                    going = Hand(std::string_view(pending).substr(from, end + 1 - from), false);
                    from = end + 1;
                }
                pending.erase(0, from);
                return going;
            });
        if (!readFailure && !pending.empty()) {
            Hand(pending, true);
        }
        Stop();
        if (error_) {
            std::rethrow_exception(error_);
        }
        if (readFailure) {
            TMediaReader::ReportFileFailure(ctx_, file_, *readFailure);
            return kFailed;
        }
        return status_;
    }
    // Hands the rest over (the header row at least), when the reading went
    // through and no cell failed.
    void Finish() {
        if (!headed_ && out_ != nullptr) {
            std::string header = codes_->header;
            out_->Put(header);
        }
    }
    bool Failed() const { return failed_; }
    std::string CellErrors() const { return cellErrors_.str(); }

private:
    struct TPart {
        std::string bytes; // whole lines of the file
        std::string csv;   // their rows, in its first csvBytes; the rest is room
        std::size_t csvBytes = 0;
        std::vector<std::pair<std::size_t, std::string>> said; // the reading's messages, by line in the part
        std::vector<TBadCell> bad;
        std::size_t lines = 0;
        int status = kOk;
        bool done = false;
    };
    static constexpr std::size_t kPartBytes = std::size_t{1} << 20;

    // A part to fill, with the room of one handed on before.
    std::unique_ptr<TPart> NewPart() {
        const std::lock_guard lock(mutex_);
        if (spare_.empty()) {
            return std::make_unique<TPart>();
        }
        std::unique_ptr<TPart> part = std::move(spare_.back());
        spare_.pop_back();
        return part;
    }
    // Queues a part of these bytes for the helpers (started with the first);
    // waits while several are read ahead already. A file of one part is read
    // here, with no helper. False once the reading has ended.
    bool Hand(std::string_view bytes, bool last) {
        std::unique_ptr<TPart> part = NewPart();
        part->bytes.assign(bytes);
        if (last && helpers_.empty()) {
            TCsvRows rows(*codes_);
            ReadPart(*part, rows);
            const std::lock_guard lock(mutex_);
            part->done = true;
            parts_.push_back(std::move(part));
            ++taken_;
            HandOnDone();
            return true;
        }
        std::unique_lock lock(mutex_);
        if (helpers_.empty()) {
            const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
            for (std::size_t k = 0; k < cores; ++k) {
                helpers_.emplace_back([this] { Help(); });
            }
            ahead_ = cores + 1;
        }
        changed_.wait(lock, [&] { return parts_.size() < ahead_ || ended_; });
        if (ended_) {
            return false;
        }
        parts_.push_back(std::move(part));
        lock.unlock();
        changed_.notify_all();
        return true;
    }
    // A helper: reads the next part not yet taken, until told to stop with
    // none left.
    void Help() {
        TCsvRows rows(*codes_);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return taken_ < parts_.size() || stopping_ || ended_; });
            if (ended_ || taken_ == parts_.size()) {
                return;
            }
            TPart& part = *parts_[taken_++];
            lock.unlock();
            try {
                ReadPart(part, rows);
                lock.lock();
                part.done = true;
                HandOnDone();
            } catch (...) {
                if (!lock.owns_lock()) {
                    lock.lock();
                }
                if (!error_) {
                    error_ = std::current_exception();
                }
                ended_ = true;
                changed_.notify_all();
                return;
            }
            changed_.notify_all();
        }
    }
    void ReadPart(TPart& part, TCsvRows& rows) {
        // Room for the part's rows as a record's CSV mostly comes out: a
        // Tran06 record's is about two and a half times its line. The room
        // of a part before is kept, not cleared again.
        if (part.csv.size() < part.bytes.size() * 3) {
            part.csv.resize(part.bytes.size() * 3);
        }
        rows.Begin(part.csv, part.bad);
        TCsvPartReader reader(ctx_, file_, rows);
        reader.SetQuiet(quiet_);
        reader.OnLineMessage = [&part](std::size_t line, std::string text) {
            part.said.emplace_back(line, std::move(text));
        };
        part.status = reader.ReadPart(type_, part.bytes, part.lines);
        part.csvBytes = rows.End();
    }
    // Hands on the parts done whose turn it is (the lock held): their
    // messages, their rows and their cells that failed. A part whose reading
    // ended at a line ends the reading.
    void HandOnDone() {
        while (!ended_ && !parts_.empty() && parts_.front()->done) {
            std::unique_ptr<TPart> part = std::move(parts_.front());
            parts_.pop_front();
            --taken_;
            std::string text;
            for (const auto& [line, said] : part->said) {
                AppendPlace(text, file_, linesBefore_ + line);
                text += said;
                text += '\n';
            }
            ctx_.err.write(text.data(), static_cast<std::streamsize>(text.size()));
            for (const TBadCell& b : part->bad) {
                cellErrors_ << file_ << ":" << linesBefore_ + b.line << ":" << b.column + 1
                            << ": bytes that are not code page 950 text (at byte " << b.byte + 1
                            << " of the cell)\n";
                failed_ = true;
            }
            // Once a cell has failed nothing will be written: the rows are
            // only checked from then on.
            if (!failed_ && out_ != nullptr && part->status != kFailed) {
                if (!headed_) {
                    std::string header = codes_->header;
                    out_->Put(header);
                    headed_ = true;
                }
                out_->Put(part->csv, part->csvBytes);
            }
            linesBefore_ += part->lines;
            status_ = std::max(status_, part->status);
            if (part->status == kFailed) {
                ended_ = true;
            }
            part->bytes.clear();
            part->csvBytes = 0;
            part->said.clear();
            part->bad.clear();
            part->lines = 0;
            part->status = kOk;
            part->done = false;
            spare_.push_back(std::move(part));
        }
    }
    // Lets the helpers read what they were handed, then ends them.
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        helpers_.clear();
    }

    const Context& ctx_;
    const std::string file_;
    TAtomicFileWriter* const out_;
    const bool quiet_;
    TRecordType type_ = TRecordType::Tran01;
    std::optional<TCsvCodes> codes_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<TPart>> parts_; // handed to the helpers, in order, not yet handed on
    std::size_t taken_ = 0;                    // of parts_, those a helper took
    std::vector<std::unique_ptr<TPart>> spare_;
    std::size_t ahead_ = 0;
    bool stopping_ = false; // no part comes after those handed
    bool ended_ = false;    // a line or an error ended the reading
    std::exception_ptr error_;
    std::size_t linesBefore_ = 0; // the lines of the parts handed on
    int status_ = kOk;
    bool headed_ = false;
    bool failed_ = false;
    std::ostringstream cellErrors_;
    std::vector<std::jthread> helpers_; // last, so that they end before what they use
};

} // namespace

int MediaToCsv(const Context& ctx, const std::string& in, const std::string& out) {
    return WriteConversion(ctx, out, kSkipped, [&](TAtomicFileWriter* into, bool quiet) {
        TCsvConversion conversion(ctx, in, into, quiet);
        int status = conversion.Read();
        if (status != kFailed && conversion.Failed()) {
            ctx.err << conversion.CellErrors();
            status = kFailed;
        }
        if (status != kFailed) {
            conversion.Finish();
        }
        return status;
    });
}

} // namespace media_tool

void SetConvertPartBytes(std::size_t bytes) {
    media_tool::convertPartBytes = bytes;
}

} // namespace norvalt
