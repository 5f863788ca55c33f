/*
 * Writes and reads comma- or tab-separated records, and tells UTF-8 bytes from Big5 bytes.
 * AppendCsvField and CsvRecord build the text of one record. TCsvReader walks a text view one
 * record per Next call, keeping its position, row and first error between calls, and once it has
 * an error it yields nothing more. ParseCsv collects every record with it, and CsvBytesAsUtf8
 * turns a file's bytes into the UTF-8 text the reader takes, trying UTF-8 first and Big5 second.
 */
#include "sheets/Csv.h"

#include "text/Cp950.h"

namespace norvalt {

void AppendCsvField(std::string_view field, std::string& out) {
    // A byte of those that call for quotes is at most ','; most are not.
    bool quote = false;
    for (const char c : field) {
        // The cheap <= ',' test skips the four comparisons for most bytes, because ',', '"', CR
        // and LF all lie at or below it.
        if (static_cast<unsigned char>(c) <= ',' && (c == ',' || c == '"' || c == '\r' || c == '\n')) {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            // Each quote is doubled inside the quotes: x"y is written as "x""y".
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
    // The record ends with CR LF even when it has no fields, which gives just the line end.
    out += "\r\n";
    return out;
}

TCsvReader::TCsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {
    // A leading UTF-8 byte-order mark is dropped so that it does not land in the first field.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        text_.remove_prefix(3);
    }
}

bool TCsvReader::Next(std::vector<std::string>& fields) {
    // After an error every call returns false. A text that ends in a line end gives no empty
    // record after its last one.
    if (error_ || at_ >= text_.size()) {
        return false;
    }
    ++row_;
    std::size_t count = 0;
    // Reuses the caller's strings from earlier records instead of making new ones. count indexes
    // the field being filled, and the vector is cut to count + 1 at the end.
    auto field = [&]() -> std::string& {
        if (count == fields.size()) {
            fields.emplace_back();
        }
        std::string& f = fields[count];
        f.clear();
        return f;
    };
    auto fail = [&](const char* message) {
        error_ = TCsvError{row_, count + 1, message};
        return false;
    };
    std::string* current = &field();
    while (at_ < text_.size()) {
        const char c = text_[at_];
        // A quote opens a quoted field only at the start of a field; after plain bytes it reaches
        // the "quote inside" error below.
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
                // A doubled quote stands for one quote in the value, so "a""b" reads as a"b. CR
                // and LF inside the quotes are copied as they are.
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
            // After the closing quote only a separator, a line end or the end of the text may
            // follow.
            if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\r' && text_[at_] != '\n') {
                return fail("text after the closing quote of a field");
            }
            continue;
        }
        if (c == separator_) {
            ++count;
            current = &field();
            ++at_;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, and a lone CR or LF ends the record too.
            at_ += (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ? 2 : 1;
            break;
        } else if (c == '"') {
            return fail("a quote inside a field that is not quoted");
        } else {
            // Plain bytes up to the next byte that means something.
            const char stops[] = {separator_, '\r', '\n', '"'};
            const std::size_t end = text_.find_first_of(std::string_view(stops, 4), at_);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            current->append(text_.substr(at_, stop - at_));
            at_ = stop;
        }
    }
    // "a,b," yields three fields, the last of them empty. Strings left over from a longer earlier
    // record are dropped.
    fields.resize(count + 1);
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // The narrower second-byte ranges shut out overlong forms (after E0 and F0),
            // surrogates (after ED) and code points past U+10FFFF (after F4). C0, C1 and F5 to FF
            // never start a sequence.
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text is invalid.
        if (i + length > n) {
            return false;
        }
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < 0x80 || next > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::optional<std::string> CsvBytesAsUtf8(std::string_view bytes, TCsvEncoding& encoding, std::string& error) {
    if (IsValidUtf8(bytes)) {
        encoding = TCsvEncoding::Utf8;
        return std::string(bytes);
    }
    std::size_t bad = 0;
    // Tried only after UTF-8 fails, so pure ASCII text is always reported as UTF-8.
    if (IsValidCp950(bytes, &bad)) {
        encoding = TCsvEncoding::Big5;
        return Cp950ToUtf8(bytes);
    }
    // Where the text stops being Big5 tells more than where it stops being
    // UTF-8, which is mostly at its first Chinese character.
    std::size_t row = 1;
    // Counts the LF bytes before the first bad byte. A bad byte with two LFs before it is on row
    // 3.
    for (std::size_t i = 0; i < bad && i < bytes.size(); ++i) {
        row += bytes[i] == '\n' ? 1 : 0;
    }
    error = "the file is neither UTF-8 nor Big5 (code page 950) text: row " + std::to_string(row) +
            " holds bytes that neither encoding reads (at byte " + std::to_string(bad + 1) + " of the file)";
    return std::nullopt;
}

std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text, TCsvError& error) {
    TCsvReader reader(text);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields;
    // Each record is copied into rows, because Next reuses the strings in fields.
    while (reader.Next(fields)) {
        rows.push_back(fields);
    }
    if (reader.Error()) {
        error = *reader.Error();
        return std::nullopt;
    }
    return rows;
}

} // namespace norvalt
