#pragma once

// What the commands of norvalt-media share: the exit statuses, the command's
// context, the reading of a media file with its messages, the records kept
// for the checks, and the commands themselves, one file each.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/MediaFile.h"
#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "media/RecordType.h"
#include "media/RoundTrip.h"
#include "text/BigPages.h"
#include "text/Cp950.h"
#include "text/PathUtf8.h"

namespace norvalt::media_tool {

enum Exit { kOk = 0, kSkipped = 1, kFailed = 2 };

struct Context {
    std::ostream& out;
    std::ostream& err;
    std::optional<TRecordType> forcedType;
};

// Output is handed on in pieces of about this size.
constexpr std::size_t kOutputPiece = 1 << 20;

std::string Utf8(std::string_view cp950);
// Appends "FILE:LINE: ", the place a message is about, to its text.
void AppendPlace(std::string& text, std::string_view file, std::size_t line);
// A message on one line: its line breaks as spaces.
std::string OneLine(std::string text);
// Appends a cell's UTF-8 with tab, CR, LF and backslash written as \t, \r,
// \n and \\.
void AppendEscaped(std::string_view utf8, std::string& out);
std::string EscapeCell(std::string_view utf8);
const char* FileErrorText(TFileError e);
// The record type a file is read or written as: --type, else its name;
// nothing (reported) when neither gives a type the tool reads.
std::optional<TRecordType> TypeFor(const Context& ctx, const std::string& file);


// Whether a cell is ASCII (its own UTF-8) with no CR, LF or either of the two
// characters a command writes in its own way: most cells are.
inline bool IsPlain(std::string_view cell, char a, char b) {
    for (const char c : cell) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || c == a || c == b || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

// The grid's headings of a type the tool reads (TypeFor saw to its layout).
inline std::vector<std::string> Headings(TRecordType type) {
    return LayoutOf(type)->Headings();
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
        const TReading reading{*this};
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
        const TReading reading{*this};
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
    // Whether the cells of the line just taken all come back (known only
    // with round-trip warnings on, whose comparison comes before the record
    // is handed on): TRoundTrip::LastCellsComeBack.
    bool CellsComeBack() const { return roundTrip_ != nullptr && roundTrip_->LastCellsComeBack(); }

    const Context& ctx_;

private:
    // A reading's round trip is forgotten when the reading ends, however it
    // ends.
    struct TReading {
        TMediaReader& reader;
        ~TReading() { reader.roundTrip_ = nullptr; }
    };
    void StartRoundTrip(std::optional<TRoundTrip>& roundTrip) {
        roundTrip_ = nullptr;
        if (roundTripWarnings_) {
            roundTrip.emplace(*LayoutOf(type_), 0);
            roundTrip->OnDifference = [this](const TRecordDifference& d) { RoundTripWarning(d); };
            roundTrip_ = &*roundTrip;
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
    const TRoundTrip* roundTrip_ = nullptr; // while a reading with round-trip warnings goes on
};


// The records of a media file, kept for the checks that compare a record with
// those before it.
class TStoredRecords final : public TMediaReader {
public:
    using TMediaReader::TMediaReader;
    void Record(std::size_t line, std::span<const std::string_view> cells) override {
        if (lines.empty()) {
            Reserve(cells.size());
        }
        const std::size_t begin = bytes_.size();
        begin_.push_back(begin);
        firstCell_.push_back(ends_.size());
        comeBack_.push_back(CellsComeBack());
        lines.push_back(line);
        // The parse writes a record's cells back to back, which take one
        // copy; a cell's end is kept from its record's start, in four bytes.
        const char* next = cells.empty() ? nullptr : cells.front().data();
        std::size_t end = 0;
        ends_.resize(ends_.size() + cells.size());
        std::uint32_t* ends = ends_.data() + ends_.size() - cells.size();
        for (const std::string_view cell : cells) {
            if (cell.data() != next && !cell.empty()) {
                next = nullptr;
            } else if (next != nullptr) {
                next += cell.size();
            }
            end += cell.size();
            *ends++ = static_cast<std::uint32_t>(end);
        }
        if (next != nullptr) {
            bytes_.append(cells.front().data(), end);
        } else {
            for (const std::string_view cell : cells) {
                bytes_.append(cell);
            }
        }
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
        const std::size_t begin = column == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin_[record] + begin, ends_[i] - begin);
    }
    // Whether a record's cells are known to come back (CellsComeBack).
    bool ComeBack(std::size_t record) const { return comeBack_[record] != 0; }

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
        begin_.reserve(records);
        firstCell_.reserve(records);
        comeBack_.reserve(records);
        lines.reserve(records);
        // The cells and their ends fill big pages: one fault for each 2 MB.
        detail::AdviseBigPages(bytes_.data(), bytes_.capacity());
        detail::AdviseBigPages(ends_.data(), ends_.capacity() * sizeof(std::uint32_t));
    }

    // Every record's cells back to back, where each record's cells start in
    // the bytes and among the ends, and where each cell ends from its
    // record's start: a million records take a few allocations.
    std::string bytes_;
    std::vector<std::size_t> begin_;
    std::vector<std::size_t> firstCell_;
    std::vector<std::uint32_t> ends_;
    std::vector<unsigned char> comeBack_;
    std::size_t bytesToRead_ = 0;
};

enum class TFileKind { Media, Csv, Xlsx };
// What a file's name says it is: a CSV file, a workbook or a media file.
TFileKind KindOf(const std::string& name);

// Writes what a conversion makes to the file `out` as the export writes a
// file: through a new file beside it that then replaces it. The file is
// opened first and written while convert(into, quiet) reads its input; a
// failure to open it is reported after the input's own messages. Where the
// folder takes no new file the target is written in place, where a
// conversion that fails part-way could not be undone: convert runs once with
// nowhere to write, and again, quiet, into the file only when it went
// through. A status above `lastWritten` writes nothing and is returned.
int WriteConversion(const Context& ctx, const std::string& out, int lastWritten,
                    const std::function<int(TAtomicFileWriter* into, bool quiet)>& convert);

// The commands.
int Show(const Context& ctx, const std::string& file);
int Check(const Context& ctx, const std::string& file);
// A media file to CSV, a spreadsheet (CSV or workbook) to a media file, and
// a media file to a workbook.
int MediaToCsv(const Context& ctx, const std::string& in, const std::string& out);
int SheetToMedia(const Context& ctx, const std::string& in, const std::string& out);
int MediaToXlsx(const Context& ctx, const std::string& in, const std::string& out);

} // namespace norvalt::media_tool
