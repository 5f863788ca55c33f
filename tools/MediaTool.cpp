#include "tools/MediaTool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>

#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RecordType.h"
#include "media/RoundTrip.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/PathUtf8.h"
#include "tools/Csv.h"
#include "validation/RecordSweep.h"

namespace norvalt {

namespace {

enum Exit { kOk = 0, kSkipped = 1, kFailed = 2 };

std::string MediaToolUsageText() {
    return R"(usage: norvalt-media [--type tran01|tran06|tran06e|tran11] COMMAND FILE...

Reads media files exactly as the program's import does. The record type comes
from the file's name (tran01, tran06, tran06e or tran11 in any letter case,
without extension) unless --type names it.

Commands:
  show FILE          Writes the records as tab-separated UTF-8 text: a line of
                     column headings, then one line per record with the texts
                     the grid shows. Tab, CR, LF and backslash in a cell are
                     written as \t, \r, \n and \\. The records are written
                     as they are read: a line whose number field is not a
                     number ends the output after the records before it.
                       norvalt-media show examples/tran01
  convert IN OUT     From a media file to CSV when OUT ends in .csv (UTF-8 with
                     a byte-order mark, CR LF, a header row, the grid's texts);
                     from CSV to a media file when IN ends in .csv (the record
                     type from OUT's name; the header must be the type's
                     headings; each row is written as the export writes a grid
                     row). Nothing is written when anything cannot be converted.
                     The file is replaced through a new file beside it; in a
                     folder that takes no new file, an existing file that can
                     be written is written in place.
                       norvalt-media convert examples/tran01 trades.csv
                       norvalt-media convert trades.csv out/tran01
  check FILE         Runs on every record the checks that adding it on its entry
                     panel would run, against the records before it. Warns of
                     every field that an export of the imported records would
                     not write back as the file holds it (FILE:LINE: warning:
                     ...); the warnings do not change the exit status.
                       norvalt-media check examples/tran01

Messages go to standard error as FILE:LINE: message (CSV input: FILE:ROW:COLUMN).
Exit status: 0 everything read / every record passed; 1 lines skipped or
refused, or records failed the check; 2 a usage error, an unreadable file, an
unknown record type or a conversion that could not complete.
)";
}

std::string Utf8(std::string_view cp950) {
    return Cp950ToUtf8(cp950);
}

// A message on one line: its line breaks as spaces.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

// Appends a cell's UTF-8 with tab, CR, LF and backslash written as \t, \r,
// \n and \\.
void AppendEscaped(std::string_view utf8, std::string& out) {
    for (const char c : utf8) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

std::string EscapeCell(std::string_view utf8) {
    std::string out;
    AppendEscaped(utf8, out);
    return out;
}

std::string EndsWithCsv(const std::string& name) {
    return name.size() >= 4 && (name.compare(name.size() - 4, 4, ".csv") == 0 ||
                                name.compare(name.size() - 4, 4, ".CSV") == 0)
               ? "csv"
               : "";
}

const char* FileErrorText(TFileError e) {
    switch (e) {
    case TFileError::NotFound:
        return "no such file";
    case TFileError::NoPermission:
        return "permission denied";
    case TFileError::IsFolder:
        return "is a folder";
    case TFileError::NotRegular:
        return "is not a regular file (a pipe or a device)";
    case TFileError::NoSpace:
        return "no space left";
    case TFileError::Other:
        break;
    }
    return "cannot be read or written";
}

const char* UnwritableText(TCellFault fault) {
    switch (fault) {
    case TCellFault::NotANumber:
        return "not a number";
    case TCellFault::LineBreak:
        return "a line break or a NUL byte would break the line";
    case TCellFault::SplitCharacter:
        return "the text is longer than its field, and cutting it would split a two-byte character";
    case TCellFault::FieldNotANumber:
        return "the number, written into its field, would not read back as a number";
    }
    return "cannot be written";
}

struct Context {
    std::ostream& out;
    std::ostream& err;
    std::optional<TRecordType> forcedType;
};

std::optional<TRecordType> TypeFor(const Context& ctx, const std::string& file) {
    if (ctx.forcedType) {
        return ctx.forcedType;
    }
    const auto type = RecordTypeFromFileName(Utf8ToPath(file));
    if (!type) {
        ctx.err << file
                << ": the name is not tran01, tran06, tran06e or tran11; name the record type with --type\n";
        return std::nullopt;
    }
    if (!HasLayout(*type)) {
        ctx.err << file << ": the record type " << FileNameOf(*type) << " is not supported yet\n";
        return std::nullopt;
    }
    return type;
}

// Reads a media file through the import's own loop (one parse text per line,
// the cells as views into it) and reports the lines that the loop skips or
// refuses as they come; what a command does with the records is its own.
class TMediaReader : public TRecordSink {
public:
    TMediaReader(const Context& ctx, std::string file) : ctx_(ctx), file_(std::move(file)) {}

    void WrongLength(std::size_t line, std::string_view text) override {
        if (!quiet_) {
            ctx_.err << file_ << ":" << line << ": " << Utf8(OneLine(messages::WrongLineLength())) << " "
                     << EscapeCell(Utf8(messages::ShownLine(text))) << "\n";
        }
    }
    void Refused(std::size_t line, const std::string& message) override {
        if (!quiet_) {
            ctx_.err << file_ << ":" << line << ": " << Utf8(OneLine(message)) << "\n";
        }
    }

    // Reads the file as the type its name (or --type) gives: kOk when every
    // line was taken, kSkipped when lines were skipped or refused, kFailed
    // (reported) when the type is unknown, the file cannot be read or a line
    // ended the reading.
    int Read() {
        const auto type = TypeFor(ctx_, file_);
        if (!type) {
            return kFailed;
        }
        type_ = *type;
        std::optional<TRoundTrip> roundTrip;
        if (roundTripWarnings_) {
            roundTrip.emplace(*LayoutOf(type_), 0);
            roundTrip->OnDifference = [this](const TRecordDifference& d) { RoundTripWarning(d); };
        }
        std::optional<TFileFailure> readFailure;
        const TLoadSummary summary =
            LoadRecordFile(type_, Utf8ToPath(file_), *this, readFailure, roundTrip ? &*roundTrip : nullptr);
        if (readFailure) {
            ctx_.err << file_ << ": " << FileErrorText(readFailure->error) << " (" << readFailure->detail
                     << ")\n";
            return kFailed;
        }
        if (summary.failure) {
            ctx_.err << file_ << ":" << summary.failure->lineNumber << ": " << Utf8(summary.failure->message)
                     << "\n";
            return kFailed;
        }
        return (summary.skipped + summary.refused) > 0 ? kSkipped : kOk;
    }
    TRecordType Type() const { return type_; }
    const std::string& File() const { return file_; }
    // Messages off: for a second reading of the same file.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // Warns of every taken line that the export would not write back as the
    // file holds it, one warning per differing field; warnings leave the exit
    // status alone.
    void SetRoundTripWarnings(bool on) { roundTripWarnings_ = on; }

protected:
    const Context& ctx_;

private:
    void RoundTripWarning(const TRecordDifference& record) {
        if (quiet_) {
            return;
        }
        for (const TFieldDifference& d : record.fields) {
            const TLayoutField& f = *d.field;
            ctx_.err << file_ << ":" << record.lineNumber << ": warning: ";
            if (!f.heading.empty()) {
                ctx_.err << Utf8(f.heading) << " ";
            }
            ctx_.err << "(bytes " << f.start << "-" << f.start + f.width - 1 << "): the file holds \""
                     << EscapeCell(Utf8(messages::ShownLine(d.fileBytes))) << "\", ";
            if (d.writtenBytes.empty()) {
                ctx_.err << "the export cannot write it\n";
            } else {
                ctx_.err << "the export writes \"" << EscapeCell(Utf8(messages::ShownLine(d.writtenBytes)))
                         << "\"\n";
            }
        }
    }

    std::string file_;
    TRecordType type_ = TRecordType::Tran01;
    bool quiet_ = false;
    bool roundTripWarnings_ = false;
};

// Whether a cell is ASCII (its own UTF-8) with no CR, LF or either of the two
// characters a command writes in its own way: most cells are.
bool IsPlain(std::string_view cell, char a, char b) {
    for (const char c : cell) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == a || c == b || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

// Output is handed on in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 20;

// The grid's headings of a type the tool reads (TypeFor saw to its layout).
std::vector<std::string> Headings(TRecordType type) {
    return LayoutOf(type)->Headings();
}

// show: the records as tab-separated UTF-8, written as they are read.
class TShowWriter final : public TMediaReader {
public:
    using TMediaReader::TMediaReader;

    void Record(std::size_t, std::span<const std::string_view> cells) override {
        if (!headed_) {
            Head();
        }
        Line(cells);
    }
    // Writes what is left (the headings at least, for a file that gave no
    // record).
    void Finish() {
        if (!headed_) {
            Head();
        }
        Flush();
    }
    void Flush() {
        ctx_.out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    void Head() {
        headed_ = true;
        const auto headings = Headings(Type());
        std::vector<std::string_view> views(headings.begin(), headings.end());
        Line(views);
    }
    void Line(std::span<const std::string_view> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                text_ += '\t';
            }
            if (IsPlain(cells[i], '\t', '\\')) {
                text_ += cells[i]; // its own UTF-8, and nothing to escape
                continue;
            }
            utf8_.clear();
            AppendCp950AsUtf8(cells[i], utf8_);
            AppendEscaped(utf8_, text_);
        }
        text_ += '\n';
        if (text_.size() >= kOutputPiece) {
            Flush();
        }
    }
    bool headed_ = false;
    std::string text_;
    std::string utf8_; // one cell's, reused
};

int Show(const Context& ctx, const std::string& file) {
    TShowWriter writer(ctx, file);
    const int status = writer.Read();
    if (status == kFailed) {
        // A line that ended the reading ends the output after the records
        // before it; an unknown type or an unreadable file writes nothing.
        writer.Flush();
        return status;
    }
    writer.Finish();
    return status;
}

// convert to CSV: the records as CSV rows, made as they are read and handed
// to the file's writer in large pieces. A cell that is not code page 950
// text is reported (after the reading's own messages, as a whole) and
// nothing is written.
class TCsvWriter final : public TMediaReader {
public:
    TCsvWriter(const Context& ctx, std::string file, TAtomicFileWriter* out)
        : TMediaReader(ctx, std::move(file)), out_(out) {}

    void Record(std::size_t line, std::span<const std::string_view> cells) override {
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
    TAtomicFileWriter* out_;
    bool headed_ = false;
    bool failed_ = false;
    std::string csv_;
    std::size_t at_ = 0; // the end of what csv_ holds
    std::string utf8_;   // one cell's, reused
    std::string field_;  // one cell's CSV, reused
    std::ostringstream cellErrors_;
};

int MediaToCsv(const Context& ctx, const std::string& in, const std::string& out) {
    // The output is opened first and written while the input is read; a
    // failure to open it is reported after the input's own messages.
    TAtomicFileWriter file;
    const auto openFailure = file.Open(Utf8ToPath(out));
    auto convert = [&](TAtomicFileWriter* into, bool quiet) {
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
    };
    int status = kOk;
    if (!openFailure && file.Mode() == TAtomicFileWriter::TMode::InPlace) {
        // The target is written in place, where a conversion that fails
        // part-way could not be undone: the file is read once to check it
        // before anything is written.
        status = convert(nullptr, false);
        if (status != kFailed && convert(&file, true) == kFailed) {
            return kFailed; // the file changed between the two readings
        }
    } else {
        status = convert(openFailure ? nullptr : &file, false);
    }
    if (status == kFailed) {
        return kFailed;
    }
    std::optional<TFileFailure> failure = openFailure;
    if (!failure) {
        failure = file.Commit();
    }
    if (failure) {
        ctx.err << out << ": " << FileErrorText(failure->error) << " (" << failure->detail << ")\n";
        return kFailed;
    }
    return status;
}

// The records of a media file, kept for the checks that compare a record with
// those before it.
class TStoredRecords final : public TMediaReader {
public:
    using TMediaReader::TMediaReader;
    void Record(std::size_t line, std::span<const std::string_view> cells) override {
        records.emplace_back(cells.begin(), cells.end());
        lines.push_back(line);
    }
    std::vector<std::vector<std::string>> records;
    std::vector<std::size_t> lines;
};

int CsvToMedia(const Context& ctx, const std::string& in, const std::string& out) {
    const auto type = TypeFor(ctx, out);
    if (!type) {
        return kFailed;
    }
    const TReadResult read = ReadWholeFile(Utf8ToPath(in));
    if (read.failure) {
        ctx.err << in << ": " << FileErrorText(read.failure->error) << " (" << read.failure->detail << ")\n";
        return kFailed;
    }
    const TRecordLayout& layout = *LayoutOf(*type);
    const auto headings = Headings(*type);
    // Reads the CSV record by record and hands the lines on in large pieces
    // (to nowhere when `into` is empty); false, with every fault reported,
    // when a record cannot be written.
    auto convert = [&](TAtomicFileWriter* into, bool quiet) {
        std::ostringstream silent;
        std::ostream& err = quiet ? silent : ctx.err;
        TCsvReader reader(read.bytes);
        std::vector<std::string> fields;
        if (!reader.Next(fields)) {
            if (reader.Error()) {
                err << in << ":" << reader.Error()->row << ":" << reader.Error()->column << ": "
                    << reader.Error()->message << "\n";
            } else {
                err << in << ":1:1: the header row is missing\n";
            }
            return false;
        }
        for (std::size_t c = 0; c < std::max(fields.size(), headings.size()); ++c) {
            if (c >= fields.size() || c >= headings.size() || fields[c] != Utf8(headings[c])) {
                err << in << ":1:" << c + 1 << ": the header row must be the " << FileNameOf(*type)
                    << " headings; column " << c + 1 << " should be \""
                    << (c < headings.size() ? Utf8(headings[c]) : std::string()) << "\"\n";
                return false;
            }
        }
        constexpr std::size_t kPiece = 1 << 20;
        std::string piece;
        std::vector<std::string> cells(headings.size());
        std::vector<std::string_view> views(headings.size());
        bool failed = false;
        while (reader.Next(fields)) {
            const std::size_t r = reader.Row();
            if (fields.size() != headings.size()) {
                err << in << ":" << r << ":" << std::min(fields.size(), headings.size()) + 1
                    << ": the row has " << fields.size() << " fields, not " << headings.size() << "\n";
                failed = true;
                continue;
            }
            bool rowOk = true;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                auto cp950 = TryUtf8ToCp950(fields[c]);
                if (!cp950) {
                    err << in << ":" << r << ":" << c + 1 << ": text that code page 950 cannot hold\n";
                    rowOk = false;
                    continue;
                }
                cells[c] = std::move(*cp950);
                views[c] = cells[c];
            }
            if (!rowOk) {
                failed = true;
                continue;
            }
            try {
                layout.Append(views, piece);
            } catch (const ECellConvertError& e) {
                err << in << ":" << r << ":" << e.Column() + 1 << ": " << Utf8(e.Message()) << "\n";
                failed = true;
                continue;
            }
            // A line that would not read back as it was written is refused too.
            if (const auto bad = layout.FindUnwritableCell(views, true)) {
                err << in << ":" << r << ":" << bad->column + 1 << ": " << UnwritableText(bad->fault) << "\n";
                piece.resize(piece.size() - layout.LineLength());
                failed = true;
                continue;
            }
            piece += "\r\n";
            if (piece.size() >= kPiece) {
                if (into && !failed) {
                    into->Put(piece);
                }
                piece.clear();
            }
        }
        if (reader.Error()) {
            err << in << ":" << reader.Error()->row << ":" << reader.Error()->column << ": "
                << reader.Error()->message << "\n";
            return false;
        }
        if (into && !failed && !piece.empty()) {
            into->Put(piece);
        }
        return !failed;
    };
    TAtomicFileWriter file;
    const auto openFailure = file.Open(Utf8ToPath(out));
    bool converted = false;
    if (!openFailure && file.Mode() == TAtomicFileWriter::TMode::InPlace) {
        // The target is written in place, where a conversion that fails
        // part-way could not be undone: the text is checked before anything
        // is written.
        converted = convert(nullptr, false) && convert(&file, true);
    } else {
        converted = convert(openFailure ? nullptr : &file, false);
    }
    if (!converted) {
        file.Discard();
        return kFailed;
    }
    std::optional<TFileFailure> failure = openFailure;
    if (!failure) {
        failure = file.Commit();
    }
    if (failure) {
        ctx.err << out << ": " << FileErrorText(failure->error) << " (" << failure->detail << ")\n";
        return kFailed;
    }
    return kOk;
}

// A file's records as grid rows from 1.
class StoredRows final : public IRecordRows {
public:
    explicit StoredRows(const std::vector<std::vector<std::string>>& records) : records_(records) {}
    int RowCount() const override { return static_cast<int>(records_.size()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (row < 1 || static_cast<std::size_t>(row) > records_.size()) {
            return {};
        }
        const auto& record = records_[static_cast<std::size_t>(row - 1)];
        return static_cast<std::size_t>(col) < record.size()
                   ? std::string_view(record[static_cast<std::size_t>(col)])
                   : std::string_view();
    }

private:
    const std::vector<std::vector<std::string>>& records_;
};

int Check(const Context& ctx, const std::string& file) {
    TStoredRecords stored(ctx, file);
    stored.SetRoundTripWarnings(true);
    int status = stored.Read();
    if (status == kFailed) {
        return status;
    }
    const StoredRows rows(stored.records);
    TRecordSweep sweep(stored.Type(), rows);
    std::vector<std::string_view> views;
    for (std::size_t r = 0; r < stored.records.size(); ++r) {
        const auto& cells = stored.records[r];
        views.assign(cells.begin(), cells.end());
        const std::size_t failed = sweep.CheckNext(views, [&](std::string_view line) {
            ctx.err << file << ":" << stored.lines[r] << ": " << Utf8(line) << "\n";
        });
        if (failed > 0) {
            status = kSkipped;
        }
    }
    return status;
}

} // namespace

std::string MediaToolUsage() {
    return MediaToolUsageText();
}

int RunMediaTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Context ctx{out, err, std::nullopt};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << MediaToolUsageText();
            return kOk;
        }
        if (args[i] == "--type") {
            if (i + 1 >= args.size() || !RecordTypeFromName(args[i + 1])) {
                err << "norvalt-media: --type takes tran01, tran06, tran06e or tran11\n";
                return kFailed;
            }
            ctx.forcedType = RecordTypeFromName(args[++i]);
            if (!HasLayout(*ctx.forcedType)) {
                err << "norvalt-media: the record type " << args[i] << " is not supported yet\n";
                return kFailed;
            }
            continue;
        }
        words.push_back(args[i]);
    }
    auto usage = [&] {
        err << MediaToolUsageText();
        return kFailed;
    };
    if (words.empty()) {
        return usage();
    }
    const std::string& command = words[0];
    if (command == "show" && words.size() == 2) {
        return Show(ctx, words[1]);
    }
    if (command == "check" && words.size() == 2) {
        return Check(ctx, words[1]);
    }
    if (command == "convert" && words.size() == 3) {
        const bool inCsv = !EndsWithCsv(words[1]).empty();
        const bool outCsv = !EndsWithCsv(words[2]).empty();
        if (inCsv == outCsv) {
            err << "norvalt-media: convert needs one CSV file (ending in .csv) and one media file\n";
            return kFailed;
        }
        return outCsv ? MediaToCsv(ctx, words[1], words[2]) : CsvToMedia(ctx, words[1], words[2]);
    }
    return usage();
}

} // namespace norvalt
