/*
 * Helpers that the tool's commands share: the text of messages and their FILE:LINE: prefix, the
 * escaping of cells, words for file errors, the choice of a file's record type and its kind by
 * extension. WriteConversion runs a conversion callback against a TAtomicFileWriter and commits
 * the file or discards it by the status the callback returns.
 */
#include "tools/MediaToolCommon.h"

#include <charconv>

#include "text/Strings.h"

namespace norvalt::media_tool {

std::string Utf8(std::string_view cp950) {
    return Cp950ToUtf8(cp950);
}

void AppendPlace(std::string& text, std::string_view file, std::size_t line) {
    char digits[24];
    // Twenty-four chars hold any 64-bit count, which has at most 20 digits, so to_chars cannot run
    // out of room.
    const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    text += file;
    text += ':';
    text.append(digits, end);
    text += ": ";
}

// Trailing breaks are dropped first and inner ones then become spaces: "a\r\nb\n" gives "a  b"
// (two spaces).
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

// Other, and any value outside the listed cases, falls to the generic text after the switch.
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

std::optional<TRecordType> TypeFor(const Context& ctx, const std::string& file) {
    // A forced type is returned without the HasLayout check, which RunMediaTool has already made.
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

static bool EndsWith(const std::string& name, std::string_view suffix) {
    // The comparison ignores ASCII case, so "T.CSV" is a CSV file.
    return name.size() >= suffix.size() && UpperAscii(name.substr(name.size() - suffix.size())) == UpperAscii(suffix);
}

TFileKind KindOf(const std::string& name) {
    // Any other name, including one with no extension, counts as a media file.
    return EndsWith(name, ".csv") ? TFileKind::Csv : EndsWith(name, ".xlsx") ? TFileKind::Xlsx : TFileKind::Media;
}

int WriteConversion(const Context& ctx, const std::string& out, int lastWritten,
                    const std::function<int(TAtomicFileWriter* into, bool quiet)>& convert) {
    TAtomicFileWriter file;
    const auto openFailure = file.Open(Utf8ToPath(out));
    int status = kOk;
    // In place, a failure part-way could not be undone, so the first run only reads, with nowhere
    // to write, and reports; the file is written by a second, quiet run only if the first did not
    // exceed lastWritten.
    if (!openFailure && file.Mode() == TAtomicFileWriter::TMode::InPlace) {
        status = convert(nullptr, false);
        if (status <= lastWritten) {
            // A status above what the first reading gave means the input
            // changed between the two readings.
            if (const int again = convert(&file, true); again > lastWritten) {
                file.Discard();
                return again;
            }
        }
    } else {
        // When the open failed, convert still runs with nowhere to write, so the input's own
        // messages come before the open failure.
        status = convert(openFailure ? nullptr : &file, false);
    }
    // A status above lastWritten returns here, before an open failure is reported, and leaves the
    // target as it was.
    if (status > lastWritten) {
        file.Discard();
        return status;
    }
    std::optional<TFileFailure> failure = openFailure;
    if (!failure) {
        failure = file.Commit();
    }
    if (failure) {
        ctx.err << out << ": " << FileErrorText(failure->error) << " (" << failure->detail << ")\n";
        return kFailed;
    }
    // In place, this is the first run's status; the second run only counts when it comes out
    // worse.
    return status;
}

} // namespace norvalt::media_tool
