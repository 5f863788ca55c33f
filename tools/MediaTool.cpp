#include "tools/MediaTool.h"

#include <algorithm>
#include <functional>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RecordType.h"
#include "media/RoundTrip.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "text/PathUtf8.h"
#include "sheets/Csv.h"
#include "sheets/RecordSheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "text/Strings.h"
#include "validation/RecordSweep.h"

namespace norvalt {

using namespace literals;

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
  convert IN OUT     From a media file to a spreadsheet by OUT's extension: .csv
                     (UTF-8 with a byte-order mark, CR LF, a header row, the
                     grid's texts) or .xlsx (one sheet named after the record
                     type, the headings in a bold frozen first row, amounts,
                     counts and rates as numbers, other cells as text).
                     From a spreadsheet to a media file when IN ends in .csv
                     or .xlsx (the record type from OUT's name): the columns
                     are found by the type's headings in any order (other
                     columns are ignored); blank rows are skipped; amounts may
                     have thousands separators; a workbook's first sheet is
                     read; a CSV file is UTF-8 (with or without a byte-order
                     mark) or else Big5; each row is written as the export
                     writes a grid row. A row with a field that would not
                     read back as its cell (a text longer than its field, a
                     label not in its list, a number that does not fit its
                     digits) is refused (exit status 1), as is an OUT named
                     as another record type. Nothing is written when anything
                     cannot be converted. The file is replaced through a new
                     file beside it; in a folder that takes no new file, an
                     existing file that can be written is written in place.
                       norvalt-media convert examples/tran01 trades.csv
                       norvalt-media convert examples/tran01 trades.xlsx
                       norvalt-media convert trades.xlsx out/tran01
  check FILE         Runs on every record the checks that adding it on its entry
                     panel would run, against the records before it, and
                     names every field that would not read back as its cell.
                     Messages come in line order. Warns of
                     every field that an export of the imported records would
                     not write back as the file holds it (FILE:LINE: warning:
                     ...); the warnings do not change the exit status.
                       norvalt-media check examples/tran01

Messages go to standard error as FILE:LINE: message (CSV input: FILE:ROW:COLUMN).
Exit status: 0 everything read / every record passed; 1 lines skipped or
refused, records failed the check, or rows refused by convert; 2 a usage error, an unreadable file, an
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
            Say(line, Utf8(OneLine(messages::WrongLineLength())) + " " + EscapeCell(Utf8(messages::ShownLine(text))));
        }
    }
    void Refused(std::size_t line, const std::string& message) override {
        if (!quiet_) {
            Say(line, Utf8(OneLine(message)));
        }
    }

    // Where the messages of a line go (UTF-8, without FILE:LINE: in front):
    // when set, to a command that orders them with messages of its own;
    // otherwise they are written at once.
    std::function<void(std::size_t line, std::string text)> OnLineMessage;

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
        StartRoundTrip(roundTrip);
        std::optional<TFileFailure> readFailure;
        const TLoadSummary summary =
            LoadRecordFile(type_, Utf8ToPath(file_), *this, readFailure, roundTrip ? &*roundTrip : nullptr);
        if (readFailure) {
            ReportFileFailure(ctx_, file_, *readFailure);
            return kFailed;
        }
        return Ended(summary);
    }
    // Reads a part of the file's bytes (of the type given), whole lines, as
    // Read reads the whole, numbering its lines from 1: for a file read in
    // parts, each by a reader of its own. `lines` receives the lines read
    // (up to the one that ended the reading).
    int ReadPart(TRecordType type, std::string_view bytes, std::size_t& lines) {
        type_ = type;
        std::optional<TRoundTrip> roundTrip;
        StartRoundTrip(roundTrip);
        const TLoadSummary summary = LoadRecords(type_, bytes, *this, roundTrip ? &*roundTrip : nullptr);
        lines = summary.taken + summary.skipped + summary.refused + (summary.failure ? 1 : 0);
        return Ended(summary);
    }
    static void ReportFileFailure(const Context& ctx, const std::string& file, const TFileFailure& failure) {
        ctx.err << file << ": " << FileErrorText(failure.error) << " (" << failure.detail << ")\n";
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
    void StartRoundTrip(std::optional<TRoundTrip>& roundTrip) {
        if (roundTripWarnings_) {
            roundTrip.emplace(*LayoutOf(type_), 0);
            roundTrip->OnDifference = [this](const TRecordDifference& d) { RoundTripWarning(d); };
        }
    }
    // The status a reading ended with; a line that ended it is reported.
    int Ended(const TLoadSummary& summary) {
        if (summary.failure) {
            Say(summary.failure->lineNumber, Utf8(summary.failure->message));
            return kFailed;
        }
        return (summary.skipped + summary.refused) > 0 ? kSkipped : kOk;
    }
    void RoundTripWarning(const TRecordDifference& record) {
        if (quiet_) {
            return;
        }
        for (const TFieldDifference& d : record.fields) {
            const TLayoutField& f = *d.field;
            std::string text = "warning: ";
            if (!f.heading.empty()) {
                text += Utf8(f.heading) + " ";
            }
            text += "(bytes " + std::to_string(f.start) + "-" + std::to_string(f.start + f.width - 1) +
                    "): the file holds \"" + EscapeCell(Utf8(messages::ShownLine(d.fileBytes))) + "\", ";
            if (d.writtenBytes.empty()) {
                text += "the export cannot write it";
            } else {
                text += "the export writes \"" + EscapeCell(Utf8(messages::ShownLine(d.writtenBytes))) + "\"";
            }
            Say(record.lineNumber, text);
        }
    }

    void Say(std::size_t line, std::string text) {
        if (OnLineMessage) {
            OnLineMessage(line, std::move(text));
        } else {
            ctx_.err << file_ << ":" << line << ": " << text << "\n";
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
        for (const TLayoutField& f : LayoutOf(Type())->Fields()) {
            if (f.conversion == TFieldConversion::Code && static_cast<std::size_t>(f.column) < coded_.size()) {
                coded_[static_cast<std::size_t>(f.column)] = true;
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
    std::array<bool, 32> coded_{};                                  // by column: a coded field's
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
        if (firstCell_.empty()) {
            Reserve(cells.size());
        }
        for (const std::string_view cell : cells) {
            bytes_.append(cell);
            ends_.push_back(bytes_.size());
        }
        firstCell_.push_back(ends_.size() - cells.size());
        lines.push_back(line);
    }
    // The bytes that will be read (a part's), when not the file's size.
    void SetBytesToRead(std::size_t bytes) { bytesToRead_ = bytes; }
    // The records kept, and the line each came from.
    std::size_t Records() const { return lines.size(); }
    std::vector<std::size_t> lines;
    // A record's cells (from 0) as views into the kept bytes.
    std::size_t CellCount(std::size_t record) const {
        return (record + 1 < firstCell_.size() ? firstCell_[record + 1] : ends_.size()) - firstCell_[record];
    }
    std::string_view Cell(std::size_t record, std::size_t column) const {
        if (record >= firstCell_.size() || column >= CellCount(record)) {
            return {};
        }
        const std::size_t i = firstCell_[record] + column;
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }

private:
    // Room for as many records as the file's size allows, made at once, so
    // that a million records are not copied again and again as they grow.
    void Reserve(std::size_t cellsPerRecord) {
        std::error_code error;
        const std::size_t size =
            bytesToRead_ ? bytesToRead_ : static_cast<std::size_t>(std::filesystem::file_size(Utf8ToPath(File()), error));
        if (error) {
            return;
        }
        const std::size_t records = size / (LayoutOf(Type())->LineLength() + 1);
        bytes_.reserve(size + size / 2); // labels are longer than their codes
        ends_.reserve(records * cellsPerRecord);
        firstCell_.reserve(records);
        lines.reserve(records);
    }

    // Every record's cells back to back, where each cell ends, and where
    // each record's cells start: a million records take a few allocations.
    std::string bytes_;
    std::vector<std::size_t> ends_;
    std::vector<std::size_t> firstCell_;
    std::size_t bytesToRead_ = 0;
};

bool EndsWith(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() && UpperAscii(name.substr(name.size() - suffix.size())) == UpperAscii(suffix);
}

enum class TFileKind { Media, Csv, Xlsx };
TFileKind KindOf(const std::string& name) {
    return EndsWith(name, ".csv") ? TFileKind::Csv : EndsWith(name, ".xlsx") ? TFileKind::Xlsx : TFileKind::Media;
}

// The rows of a spreadsheet file, one after another: a CSV file's records
// (UTF-8 or Big5), or the cells of a workbook's first sheet.
class TSheetSource {
public:
    // False, with the failure reported, when the file cannot be read.
    bool Open(const Context& ctx, const std::string& file) {
        file_ = file;
        TReadResult read = ReadWholeFile(Utf8ToPath(file));
        if (read.failure) {
            ctx.err << file << ": " << FileErrorText(read.failure->error) << " (" << read.failure->detail << ")\n";
            return false;
        }
        if (KindOf(file) == TFileKind::Xlsx) {
            TXlsxReader reader;
            auto error = reader.Open(std::move(read.bytes));
            if (!error) {
                error = reader.ReadSheet(0, rows_);
            }
            if (error) {
                ctx.err << file << ": " << *error << "\n";
                return false;
            }
            return true;
        }
        TCsvEncoding encoding = TCsvEncoding::Utf8;
        std::string error;
        auto text = CsvBytesAsUtf8(read.bytes, encoding, error);
        if (!text) {
            ctx.err << file << ":1:1: " << error << "\n";
            return false;
        }
        csvText_ = std::move(*text);
        csv_.emplace(csvText_);
        return true;
    }
    // The next row and its number from 1; false at the end, or at text that
    // is not CSV (reported to err).
    bool Next(std::vector<std::string>& row, std::size_t& number, std::ostream& err) {
        if (!csv_) {
            if (next_ >= rows_.size()) {
                return false;
            }
            row = std::move(rows_[next_]);
            number = ++next_;
            return true;
        }
        if (!csv_->Next(row)) {
            if (const auto& e = csv_->Error()) {
                err << file_ << ":" << e->row << ":" << e->column << ": " << e->message << "\n";
                failed_ = true;
            }
            return false;
        }
        number = csv_->Row();
        return true;
    }
    bool Failed() const { return failed_; }
    bool IsCsv() const { return csv_.has_value(); }

private:
    std::string file_;
    TSheetRows rows_;
    std::size_t next_ = 0;
    std::string csvText_;
    std::optional<TCsvReader> csv_;
    bool failed_ = false;
};

bool IsBlank(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
}

// From a spreadsheet (CSV or workbook) to a media file: each row taken as the
// window's import of a spreadsheet takes it, written as the export writes a
// grid row. Nothing is written when any row is refused.
int SheetToMedia(const Context& ctx, const std::string& in, const std::string& out) {
    const auto type = TypeFor(ctx, out);
    if (!type) {
        return kFailed;
    }
    // A file named as another record type would be read as that type.
    if (const auto named = RecordTypeFromFileName(Utf8ToPath(out)); named && *named != *type) {
        ctx.err << out << ": the name is that of a " << FileNameOf(*named) << " file, which would be read as "
                << FileNameOf(*named) << ", not as the " << FileNameOf(*type)
                << " records converted; nothing was written\n";
        return kFailed;
    }
    const TRecordLayout& layout = *LayoutOf(*type);
    // Reads the sheet row by row and hands the lines on in large pieces (to
    // nowhere when `into` is empty); with every fault reported, kSkipped
    // when a row's fields would not come back, kFailed when the file is no
    // sheet of the records.
    auto convert = [&](TAtomicFileWriter* into, bool quiet) {
        std::ostringstream silent;
        std::ostream& err = quiet ? silent : ctx.err;
        TSheetSource source;
        if (!source.Open(ctx, in)) {
            return kFailed;
        }
        TSheetRecordReader reader(*type, TSheetChecks::Writable, TSheetRecordReader::TKeep::Nothing);
        constexpr std::size_t kPiece = 1 << 20;
        std::string piece;
        std::vector<std::string> row;
        std::size_t r = 0;
        std::size_t headingFields = 0;
        bool failed = false;
        bool fieldsFailed = false;
        while (source.Next(row, r, err)) {
            // A CSV row of another length than the heading row's is cut or
            // shifted somewhere; a blank one is only skipped.
            if (source.IsCsv() && headingFields > 0 && row.size() != headingFields && !IsBlank(row)) {
                err << in << ":" << r << ":" << std::min(row.size(), headingFields) + 1 << ": the row has "
                    << row.size() << " fields, not " << headingFields << "\n";
                failed = true;
                continue;
            }
            const std::size_t faultsBefore = reader.Result().faults.size();
            switch (reader.Next(row, r)) {
            case TSheetRecordReader::TRow::Headings:
                headingFields = row.size();
                break;
            case TSheetRecordReader::TRow::SheetRefused:
                err << in << ":" << reader.Result().errorRow << ":" << reader.Result().errorColumn << ": "
                    << Utf8(*reader.Result().error) << "\n";
                return kFailed;
            case TSheetRecordReader::TRow::Refused:
                for (std::size_t f = faultsBefore; f < reader.Result().faults.size(); ++f) {
                    const TSheetFault& fault = reader.Result().faults[f];
                    err << in << ":" << fault.row << ":" << fault.column << ": "
                        << Utf8(u8"「"_b5 + fault.heading + u8"」："_b5 + fault.detail) << "\n";
                    // Text that code page 950 cannot hold is no record's;
                    // a field that would not come back refuses its row.
                    (fault.kind == TSheetFaultKind::NotWritable ? fieldsFailed : failed) = true;
                }
                break;
            case TSheetRecordReader::TRow::Taken:
                if (!failed && !fieldsFailed) {
                    layout.Append(reader.RecordViews(), piece);
                    piece += "\r\n";
                    if (piece.size() >= kPiece) {
                        if (into) {
                            into->Put(piece);
                        }
                        piece.clear();
                    }
                }
                break;
            case TSheetRecordReader::TRow::Blank:
                break;
            }
        }
        if (source.Failed()) {
            return kFailed;
        }
        reader.Finish();
        if (reader.Result().error) {
            err << in << ":1:1: " << Utf8(*reader.Result().error) << "\n";
            return kFailed;
        }
        if (into && !failed && !fieldsFailed && !piece.empty()) {
            into->Put(piece);
        }
        return failed ? kFailed : fieldsFailed ? kSkipped : kOk;
    };
    TAtomicFileWriter file;
    const auto openFailure = file.Open(Utf8ToPath(out));
    int converted = kOk;
    if (!openFailure && file.Mode() == TAtomicFileWriter::TMode::InPlace) {
        // The target is written in place, where a conversion that fails
        // part-way could not be undone: the text is checked before anything
        // is written.
        converted = convert(nullptr, false);
        if (converted == kOk) {
            converted = convert(&file, true);
        }
    } else {
        converted = convert(openFailure ? nullptr : &file, false);
    }
    if (converted != kOk) {
        // A record whose fields would not come back is refused (1); a text
        // that is no CSV of the records ends the conversion (2).
        file.Discard();
        return converted;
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

// From a media file to a workbook of one sheet named after the record type.
// A cell that is not code page 950 text is reported and nothing is written.
int MediaToXlsx(const Context& ctx, const std::string& in, const std::string& out) {
    TStoredRecords stored(ctx, in);
    int status = stored.Read();
    if (status == kFailed) {
        return status;
    }
    std::vector<std::vector<std::string>> utf8(stored.Records());
    bool failed = false;
    for (std::size_t r = 0; r < stored.Records(); ++r) {
        for (std::size_t c = 0; c < stored.CellCount(r); ++c) {
            std::string& cell = utf8[r].emplace_back();
            const std::size_t bad = AppendCp950AsUtf8(stored.Cell(r, c), cell);
            if (bad != std::string_view::npos) {
                ctx.err << in << ":" << stored.lines[r] << ":" << c + 1
                        << ": bytes that are not code page 950 text (at byte " << bad + 1 << " of the cell)\n";
                failed = true;
            }
        }
    }
    if (failed) {
        return kFailed;
    }
    std::string bytes;
    const auto error = WriteXlsx(FileNameOf(stored.Type()), SheetColumns(stored.Type()), utf8.size(),
                                 [&](std::size_t r, std::size_t c) -> std::string_view {
                                     return c < utf8[r].size() ? std::string_view(utf8[r][c]) : "";
                                 },
                                 bytes);
    if (error) {
        ctx.err << out << ": " << *error << "\n";
        return kFailed;
    }
    if (const auto failure = WriteBytesAtomically(Utf8ToPath(out), bytes)) {
        ctx.err << out << ": " << FileErrorText(failure->error) << " (" << failure->detail << ")\n";
        return kFailed;
    }
    return status;
}

// A file's records read in parts, as one: the records of the parts one
// after another, each with its line in the whole file.
class TStoredParts {
public:
    void Add(std::unique_ptr<TStoredRecords> part, std::size_t linesBefore) {
        const std::size_t first = Records();
        parts_.push_back({std::move(part), first, linesBefore});
    }
    std::size_t Records() const {
        return parts_.empty() ? 0 : parts_.back().firstRecord + parts_.back().records->Records();
    }
    std::size_t CellCount(std::size_t record) const {
        const TPart& part = PartOf(record);
        return part.records->CellCount(record - part.firstRecord);
    }
    std::string_view Cell(std::size_t record, std::size_t column) const {
        if (record >= Records()) {
            return {};
        }
        const TPart& part = PartOf(record);
        return part.records->Cell(record - part.firstRecord, column);
    }
    std::size_t Line(std::size_t record) const {
        const TPart& part = PartOf(record);
        return part.linesBefore + part.records->lines[record - part.firstRecord];
    }

private:
    struct TPart {
        std::unique_ptr<TStoredRecords> records;
        std::size_t firstRecord; // in the whole
        std::size_t linesBefore; // the file's lines before the part's
    };
    const TPart& PartOf(std::size_t record) const {
        auto after = std::upper_bound(parts_.begin(), parts_.end(), record,
                                      [](std::size_t r, const TPart& p) { return r < p.firstRecord; });
        return *(after - 1);
    }
    std::vector<TPart> parts_;
};

// A file's records as grid rows from 1.
class StoredRows final : public IRecordRows {
public:
    explicit StoredRows(const TStoredParts& records) : records_(records) {}
    int RowCount() const override { return static_cast<int>(records_.Records()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (row < 1 || col < 0) {
            return {};
        }
        return records_.Cell(static_cast<std::size_t>(row - 1), static_cast<std::size_t>(col));
    }

private:
    const TStoredParts& records_;
};

std::size_t checkReadParts = 0; // see SetCheckReadParts

// A file's bytes cut into about `count` parts of whole lines, each ending
// after an LF (which ends a line whatever the line ends are), in order.
std::vector<std::string_view> LineParts(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t k = 1; k < count && start < bytes.size(); ++k) {
        const std::size_t lf = bytes.find('\n', std::max(start, bytes.size() * k / count));
        if (lf == std::string_view::npos) {
            break;
        }
        parts.push_back(bytes.substr(start, lf + 1 - start));
        start = lf + 1;
    }
    if (start < bytes.size() || parts.empty()) {
        parts.push_back(bytes.substr(start));
    }
    return parts;
}

int Check(const Context& ctx, const std::string& file) {
    // The reading's messages and the checks' are printed together in line
    // order (a line's reading messages before its checks'), so that a later
    // line's warning never comes before an earlier line's error.
    using TSaid = std::vector<std::pair<std::size_t, std::string>>;
    TSaid said; // the reading's
    std::vector<TSaid> parts; // the checks', by part, each in line order
    // Prints the reading's messages merged with the checks' by line, written
    // in large pieces.
    auto print = [&] {
        std::stable_sort(said.begin(), said.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        auto put = [&](const std::pair<std::size_t, std::string>& m) {
            text += file;
            text += ':';
            text += std::to_string(m.first);
            text += ": ";
            text += m.second;
            text += '\n';
            if (text.size() >= kOutputPiece) {
                ctx.err.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
            }
        };
        std::size_t next = 0;
        for (const TSaid& part : parts) {
            for (const auto& m : part) {
                for (; next < said.size() && said[next].first <= m.first; ++next) {
                    put(said[next]);
                }
                put(m);
            }
        }
        for (; next < said.size(); ++next) {
            put(said[next]);
        }
        ctx.err.write(text.data(), static_cast<std::streamsize>(text.size()));
    };
    const auto type = TypeFor(ctx, file);
    if (!type) {
        return kFailed;
    }
    TReadResult read = ReadWholeFile(Utf8ToPath(file));
    if (read.failure) {
        TMediaReader::ReportFileFailure(ctx, file, *read.failure);
        return kFailed;
    }
    // The file is read in parts of whole lines on every core, each part by a
    // reader of its own; the parts are then taken in order, up to one whose
    // reading ended at a line, exactly as one reading of the whole would.
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::vector<std::string_view> pieces =
        LineParts(read.bytes, checkReadParts > 0 ? checkReadParts : read.bytes.size() < (1u << 20) ? 1 : cores);
    struct TPieceRead {
        std::unique_ptr<TStoredRecords> records;
        TSaid said;
        std::size_t lines = 0;
        int status = kOk;
        std::exception_ptr error;
    };
    std::vector<TPieceRead> reads(pieces.size());
    auto readPiece = [&](std::size_t k) {
        TPieceRead& r = reads[k];
        try {
            r.records = std::make_unique<TStoredRecords>(ctx, file);
            r.records->SetRoundTripWarnings(true);
            r.records->SetBytesToRead(pieces[k].size());
            r.records->OnLineMessage = [&r](std::size_t line, std::string text) {
                r.said.emplace_back(line, std::move(text));
            };
            r.status = r.records->ReadPart(*type, pieces[k], r.lines);
        } catch (...) {
            r.error = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            helpers.emplace_back(readPiece, k);
        }
        readPiece(0);
    }
    TStoredParts stored;
    int status = kOk;
    std::size_t linesBefore = 0;
    for (TPieceRead& r : reads) {
        if (r.error) {
            std::rethrow_exception(r.error);
        }
        for (auto& [line, text] : r.said) {
            said.emplace_back(linesBefore + line, std::move(text));
        }
        if (r.status == kFailed) {
            print();
            return kFailed;
        }
        status = std::max(status, r.status);
        stored.Add(std::move(r.records), linesBefore);
        linesBefore += r.lines;
    }
    read = {};
    // The records are checked in parts on every core, as 全部檢查 checks
    // them; each part's messages are joined in row order afterwards.
    const StoredRows rows(stored);
    constexpr int kPartRows = 4096;
    const int lastRecord = static_cast<int>(stored.Records());
    parts.resize(PartCount(lastRecord, kPartRows));
    std::atomic<bool> failed{false};
    CheckInParts(*type, rows, lastRecord, kPartRows,
                 [&](std::size_t p, TRecordSweep& sweep, int first, int last, const std::function<bool(int)>& goOn) {
                     std::vector<std::string_view> views;
                     for (int row = first; row <= last && goOn(row); ++row) {
                         const auto r = static_cast<std::size_t>(row - 1);
                         views.clear();
                         for (std::size_t c = 0; c < stored.CellCount(r); ++c) {
                             views.push_back(stored.Cell(r, c));
                         }
                         if (sweep.CheckNext(views, [&](std::string_view line) {
                                 parts[p].emplace_back(stored.Line(r), Utf8(line));
                             }) > 0) {
                             failed = true;
                         }
                     }
                 });
    print();
    return failed ? kSkipped : status;
}

} // namespace

void SetCheckReadParts(std::size_t parts) {
    checkReadParts = parts;
}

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
        const TFileKind inKind = KindOf(words[1]);
        const TFileKind outKind = KindOf(words[2]);
        if ((inKind == TFileKind::Media) == (outKind == TFileKind::Media)) {
            err << "norvalt-media: convert needs one spreadsheet (ending in .csv or .xlsx) and one media file\n";
            return kFailed;
        }
        if (inKind != TFileKind::Media) {
            return SheetToMedia(ctx, words[1], words[2]);
        }
        return outKind == TFileKind::Csv ? MediaToCsv(ctx, words[1], words[2]) : MediaToXlsx(ctx, words[1], words[2]);
    }
    return usage();
}

} // namespace norvalt
