/*
 * Tells a spreadsheet file's kind from its name's extension, and turns the bytes of a comma- or
 * tab-separated file into rows. The bytes are first brought to UTF-8, then split by the CSV
 * reader; when the reader reports an error, the rows read so far are dropped and the error names
 * where it happened.
 */
#include "sheets/SheetFile.h"

#include "sheets/Csv.h"
#include "text/Strings.h"

namespace norvalt {

TSheetFileKind SheetFileKindOf(const std::filesystem::path& path) {
    // The extension is compared in upper case, so ".csv", ".Csv" and ".CSV" all give Csv.
    const std::string extension = UpperAscii(path.extension().string());
    if (extension == ".CSV") {
        return TSheetFileKind::Csv;
    }
    if (extension == ".TXT") {
        return TSheetFileKind::Tab;
    }
    if (extension == ".XLSX") {
        return TSheetFileKind::Xlsx;
    }
    return TSheetFileKind::Other;
}

std::optional<std::string> ReadDelimitedRows(std::string_view bytes, char separator, TSheetRows& rows) {
    rows.clear();
    TCsvEncoding encoding = TCsvEncoding::Utf8;
    std::string error;
    const auto text = CsvBytesAsUtf8(bytes, encoding, error);
    if (!text) {
        return error;
    }
    TCsvReader reader(*text, separator);
    std::vector<std::string> fields;
    while (reader.Next(fields)) {
        rows.push_back(fields);
    }
    if (const auto& e = reader.Error()) {
        // The rows read before the error are thrown away, so a caller never works on part of a
        // file that went wrong.
        rows.clear();
        return "row " + std::to_string(e->row) + ", column " + std::to_string(e->column) + ": " + e->message;
    }
    return std::nullopt;
}

} // namespace norvalt
