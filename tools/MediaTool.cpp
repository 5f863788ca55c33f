/*
 * Parses the command line and runs one of show, check or convert, each of which reads its media
 * file through a TMediaReader subclass that receives the records as cell views. For show,
 * TShowWriter turns each record into a tab-separated UTF-8 line, keeps the text in a buffer and
 * hands it to the output in pieces of about kOutputPiece bytes. Show then decides, from the
 * reading's status, whether to flush what has collected or to finish with the headings added. The
 * exit status is kOk, kSkipped or kFailed.
 */
#include "tools/MediaTool.h"

#include <ostream>

#include "tools/MediaToolCommon.h"

namespace norvalt {

namespace media_tool {

namespace {

// The same text serves --help, written to out with status 0, and every usage error, written to err
// with status 2.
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


// show: the records as tab-separated UTF-8, written as they are read.
class TShowWriter final : public TMediaReader {
public:
    using TMediaReader::TMediaReader;

    // The headings wait for the first record, so a reading that fails before any record is taken
    // writes nothing at all, not even the heading line.
    void Record(std::size_t, std::span<const std::string_view> cells) override {
        if (!headed_) {
            Head();
        }
        Line(cells);
    }
    // Writes what is left (the headings at least, for a file that gave no
    // record).
    void Finish() {
        // Finish is reached only after a reading that did not fail, so Type() is already set and a
        // file with no records still gets its heading line.
        if (!headed_) {
            Head();
        }
        Flush();
    }
    // Called from Line once the buffer reaches kOutputPiece and at the end; it writes the buffer
    // and empties it, so nothing is written twice.
    void Flush() {
        ctx_.out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    void Head() {
        headed_ = true;
        const auto headings = Headings(Type());
        // Line takes views, so the headings are viewed in place; the vector they view lives until
        // Line returns.
        std::vector<std::string_view> views(headings.begin(), headings.end());
        Line(views);
    }
    void Line(std::span<const std::string_view> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                text_ += '\t';
            }
            // A cell of ASCII with no tab, backslash, CR or LF is already its own UTF-8 and needs
            // no escapes. Any other cell is converted from code page 950 and then escaped, so a
            // cell holding a, tab, b is written as the four characters a, backslash, t, b.
            if (IsPlain(cells[i], '\t', '\\')) {
                text_ += cells[i]; // its own UTF-8, and nothing to escape
                continue;
            }
            utf8_.clear();
            // The position of a bad byte that AppendCp950AsUtf8 returns is not looked at here;
            // whatever it appended is escaped and written.
            AppendCp950AsUtf8(cells[i], utf8_);
            AppendEscaped(utf8_, text_);
        }
        text_ += '\n';
        // The size is checked only after a whole line, so a flush never splits a line.
        if (text_.size() >= kOutputPiece) {
            Flush();
        }
    }
    bool headed_ = false;
    std::string text_;
    std::string utf8_; // one cell's, reused
};

} // namespace

// Show returns the status of the reading itself; Finish and Flush only decide whether the headings
// are added.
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

} // namespace media_tool

using namespace media_tool;

std::string MediaToolUsage() {
    return MediaToolUsageText();
}

// Options may come anywhere among the words. --help or -h wins at once with status 0, even after a
// bad command, while a later --type replaces an earlier one. Every other argument becomes a word:
// the command and then its files.
int RunMediaTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Context ctx{out, err, std::nullopt};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << MediaToolUsageText();
            return kOk;
        }
        if (args[i] == "--type") {
            // The bounds check comes first, so a trailing --type with no name is refused instead
            // of reading past the end.
            if (i + 1 >= args.size() || !RecordTypeFromName(args[i + 1])) {
                err << "norvalt-media: --type takes tran01, tran06, tran06e or tran11\n";
                return kFailed;
            }
            ctx.forcedType = RecordTypeFromName(args[++i]);
            // A name that parses but has no layout is still a usage failure, so TypeFor can trust
            // a forced type without checking it again.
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
        // Exactly one side must be a media file: two media files are refused, and so are two
        // spreadsheets such as a.csv and b.xlsx, where both sides compare false.
        if ((inKind == TFileKind::Media) == (outKind == TFileKind::Media)) {
            err << "norvalt-media: convert needs one spreadsheet (ending in .csv or .xlsx) and one media file\n";
            return kFailed;
        }
        // With a media input the output must be a spreadsheet here, so anything that is not .csv
        // is taken as .xlsx.
        if (inKind != TFileKind::Media) {
            return SheetToMedia(ctx, words[1], words[2]);
        }
        return outKind == TFileKind::Csv ? MediaToCsv(ctx, words[1], words[2]) : MediaToXlsx(ctx, words[1], words[2]);
    }
    return usage();
}

} // namespace norvalt
