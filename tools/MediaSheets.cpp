#include <algorithm>
#include <sstream>

#include "sheets/Csv.h"
#include "sheets/RecordSheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "text/Literal.h"
#include "tools/MediaToolCommon.h"

namespace norvalt::media_tool {

using namespace literals;

namespace {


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

} // namespace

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
    // A record whose fields would not come back is refused (1); a text that
    // is no CSV of the records ends the conversion (2): either writes nothing.
    return WriteConversion(ctx, out, kOk, convert);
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

} // namespace norvalt::media_tool
