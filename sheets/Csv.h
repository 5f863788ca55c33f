#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 has them: fields with a comma, a quote,
// a CR or an LF are quoted, quotes doubled; records end with CR LF.
namespace norvalt {

std::string CsvRecord(const std::vector<std::string>& fields);
// Appends one field, quoted when it needs it (no separator, no line end).
void AppendCsvField(std::string_view field, std::string& out);

struct TCsvError {
    std::size_t row = 0;    // from 1
    std::size_t column = 0; // from 1
    std::string message;
};

// Reads CSV text with or without a UTF-8 byte-order mark, with CR LF or LF
// line ends, one record at a time, so that a large text is never held twice.
class TCsvReader {
public:
    // separator: ',' for CSV, '\t' for tab-separated text (quoted the same way).
    explicit TCsvReader(std::string_view text, char separator = ',');
    // The next record's fields (the vector's strings are reused); false at
    // the end of the text, or when the text is malformed (Error() tells).
    bool Next(std::vector<std::string>& fields);
    const std::optional<TCsvError>& Error() const { return error_; }
    // The row of the record last read, from 1.
    std::size_t Row() const { return row_; }

private:
    std::string_view text_;
    char separator_;
    std::size_t at_ = 0;
    std::size_t row_ = 0;
    std::optional<TCsvError> error_;
};

// The encoding a CSV file's bytes were found in.
enum class TCsvEncoding { Utf8, Big5 };

// A CSV file's bytes as UTF-8 text: valid UTF-8 (with or without a byte-order
// mark) is taken as it stands; otherwise the bytes are read as Big5 (code
// page 950), as a spreadsheet saves CSV on a Traditional Chinese system.
// Nothing, and `error` filled in, when they are neither.
std::optional<std::string> CsvBytesAsUtf8(std::string_view bytes, TCsvEncoding& encoding, std::string& error);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// The whole text's records. Nothing, and the error filled in, when the text
// is malformed.
std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text, TCsvError& error);

} // namespace norvalt
