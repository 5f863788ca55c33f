#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "media/CodeTable.h"
#include "sheets/Csv.h"
#include "tools/MediaToolCommon.h"

namespace norvalt::media_tool {

namespace {

// convert to CSV: the records as CSV rows, made as they are read and handed
// to the file's writer in large pieces. A cell that is not code page 950
// text is reported (after the reading's own messages, as a whole) and
// nothing is written.
class TCsvWriter final : public TMediaReader {
public:
    TCsvWriter(const Context& ctx, std::string file, TAtomicFileWriter* out)
        : TMediaReader(ctx, std::move(file)), out_(out) {}

    void Record(std::size_t line, std::span<const std::string_view> cells) override {
        Row(line, cells, nullptr);
    }
    void RecordRow(std::size_t line, const TParsedRow& row) override {
        Row(line, row.Cells(), row.codes.data());
    }
    // Hands the rest over (the header row at least).
    void Finish() {
        if (!headed_) {
            Head();
        }
        Hand();
    }
    bool Failed() const { return failed_; }
    std::string CellErrors() const { return cellErrors_.str(); }

private:
    // A record's row; with the codes of its coded fields (by column), whose
    // labels go straight to their CSV texts, made once for every code.
    void Row(std::size_t line, std::span<const std::string_view> cells, const char* codes) {
        if (!headed_) {
            Head();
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
            if (const int coded = codedAt_[c % codedAt_.size()]; coded >= 0 && !cell.empty()) {
                if (codes != nullptr) {
                    Put(codeCsv_[static_cast<std::size_t>(coded)][static_cast<unsigned char>(codes[c])]);
                } else {
                    OtherCell(line, c, cell);
                }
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
        if (at_ >= kOutputPiece) {
            Hand();
        }
    }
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
            cellErrors_ << File() << ":" << line << ":" << column + 1
                        << ": bytes that are not code page 950 text (at byte " << bad + 1
                        << " of the cell)\n";
            failed_ = true;
            return;
        }
        TKnownCell& slot = known[next_[column % known_.size()]++ % kKnownPerColumn];
        slot.key = key;
        slot.cp950.assign(cell);
        slot.csv = field_;
    }
    void Head() {
        headed_ = true;
        codedAt_.fill(-1);
        for (const TLayoutField& f : LayoutOf(Type())->Fields()) {
            if (f.conversion == TFieldConversion::Code &&
                static_cast<std::size_t>(f.column) < codedAt_.size()) {
                codedAt_[static_cast<std::size_t>(f.column)] = static_cast<int>(codeCsv_.size());
                std::array<std::string, 256>& csv = codeCsv_.emplace_back();
                for (int code = 0; code < 256; ++code) {
                    utf8_.clear();
                    AppendCp950AsUtf8(f.table->Read(static_cast<char>(code)), utf8_);
                    AppendCsvField(utf8_, csv[static_cast<std::size_t>(code)]);
                }
            }
        }
        field_ = "\xEF\xBB\xBF";
        const auto headings = Headings(Type());
        for (std::size_t c = 0; c < headings.size(); ++c) {
            if (c > 0) {
                field_ += ',';
            }
            AppendCsvField(Utf8(headings[c]), field_);
        }
        field_ += "\r\n";
        Room(field_.size());
        Put(field_);
    }
    // The CSV is written by position into csv_, whose size is its room.
    void Room(std::size_t bytes) {
        if (at_ + bytes > csv_.size()) {
            csv_.resize(std::max(at_ + bytes, kOutputPiece + (kOutputPiece >> 4)));
        }
    }
    void Put(std::string_view text) {
        std::memcpy(csv_.data() + at_, text.data(), text.size());
        at_ += text.size();
    }
    // Once a cell has failed nothing will be written: the rows are only
    // checked from then on.
    void Hand() {
        csv_.resize(at_);
        if (!failed_ && out_) {
            out_->Put(csv_);
        }
        csv_.clear();
        at_ = 0;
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
    std::array<int, 32> codedAt_ = [] {
        std::array<int, 32> none;
        none.fill(-1);
        return none;
    }();                                                // by column: a coded field's among codeCsv_, or -1
    std::vector<std::array<std::string, 256>> codeCsv_; // a coded field's CSV text of each code
    TAtomicFileWriter* out_;
    bool headed_ = false;
    bool failed_ = false;
    std::string csv_;
    std::size_t at_ = 0; // the end of what csv_ holds
    std::string utf8_;   // one cell's, reused
    std::string field_;  // one cell's CSV, reused
    std::ostringstream cellErrors_;
};

} // namespace

int MediaToCsv(const Context& ctx, const std::string& in, const std::string& out) {
    return WriteConversion(ctx, out, kSkipped, [&](TAtomicFileWriter* into, bool quiet) {
        TCsvWriter writer(ctx, in, into);
        writer.SetQuiet(quiet);
        int status = writer.Read();
        if (status != kFailed && writer.Failed()) {
            ctx.err << writer.CellErrors();
            status = kFailed;
        }
        if (status != kFailed) {
            writer.Finish();
        }
        return status;
    });
}

} // namespace norvalt::media_tool
