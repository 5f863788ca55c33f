/*
 * Writes CSV fields and records, quoting where needed, and reads CSV text one record at a time.
 * TCsvReader keeps its position, row number and first error across calls to Next, and Next stops
 * for good once either the end or an error is reached. ParseCsv calls Next until it returns false,
 * then checks Error to tell a finished parse from a failed one.
 */
#include "tools/Csv.h"

namespace norvalt {

void AppendCsvField(std::string_view field, std::string& out) {
    // A byte of those that call for quotes is at most ','; most are not.
    bool quote = false;
    for (const char c : field) {
        if (static_cast<unsigned char>(c) <= ',' && (c == ',' || c == '"' || c == '\r' || c == '\n')) {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += field;
        return;
    }
    // Quoted form: each quote inside the field is doubled, so a"b becomes "a""b".
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendCsvField(fields[i], out);
    }
    // Each record ends with CRLF, the last one included.
    out += "\r\n";
    return out;
}

TCsvReader::TCsvReader(std::string_view text) : text_(text) {
    // Drops a leading UTF-8 byte order mark so that it does not become part of the first field.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        text_.remove_prefix(3);
    }
}

bool TCsvReader::Next(std::vector<std::string>& fields) {
    // After an error, Next keeps returning false and leaves fields as they were when the error
    // occurred.
    if (error_ || at_ >= text_.size()) {
        return false;
    }
    ++row_;
    std::size_t count = 0;
    // Reuses the caller's strings so that their capacity carries over between records; entries
    // past the last field are trimmed at the end.
    auto field = [&]() -> std::string& {
        if (count == fields.size()) {
            fields.emplace_back();
        }
        std::string& f = fields[count];
        f.clear();
        return f;
    };
    auto fail = [&](const char* message) {
        // The column is 1-based: the fields already finished plus the one in progress.
        error_ = TCsvError{row_, count + 1, message};
        return false;
    };
    std::string* current = &field();
    while (at_ < text_.size()) {
        const char c = text_[at_];
        // A quote opens a quoted field only at the start of a field; anywhere else it fails below.
        if (c == '"' && current->empty()) {
            // A quoted field runs to the next quote that is not doubled.
            ++at_;
            bool closed = false;
            while (at_ < text_.size()) {
                const std::size_t quote = text_.find('"', at_);
                if (quote == std::string_view::npos) {
                    at_ = text_.size();
                    break;
                }
                current->append(text_.substr(at_, quote - at_));
                // A doubled quote stands for one literal quote and does not close the field.
                if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
                    *current += '"';
                    at_ = quote + 2;
                    continue;
                }
                at_ = quote + 1;
                closed = true;
                break;
            }
            if (!closed) {
                return fail("a quoted field is not closed");
            }
            if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n') {
                return fail("text after the closing quote of a field");
            }
            continue;
        }
        if (c == ',') {
            ++count;
            current = &field();
            ++at_;
        } else if (c == '\r' || c == '\n') {
            // CRLF is taken as one line end; a lone CR or LF also ends the record.
            at_ += (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ? 2 : 1;
            break;
        } else if (c == '"') {
            return fail("a quote inside a field that is not quoted");
        } else {
            // Plain bytes up to the next byte that means something.
            const std::size_t end = text_.find_first_of(std::string_view(",\r\n\"", 4), at_);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            current->append(text_.substr(at_, stop - at_));
            at_ = stop;
        }
    }
    // An empty line gives one empty field, and text with no final line end still yields its last
    // record.
    fields.resize(count + 1);
    return true;
}

std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text, TCsvError& error) {
    TCsvReader reader(text);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields;
    while (reader.Next(fields)) {
        // This copies the fields, because the reader overwrites them on the next call.
        rows.push_back(fields);
    }
    if (reader.Error()) {
        error = *reader.Error();
        return std::nullopt;
    }
    return rows;
}

} // namespace norvalt
