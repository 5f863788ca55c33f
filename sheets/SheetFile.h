#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/XlsxReader.h"

namespace norvalt {

// What a spreadsheet file is, by its name's extension (in any letter case).
enum class TSheetFileKind {
    Csv,  // .csv: comma-separated
    Tab,  // .txt: tab-separated, as a spreadsheet saves "text"
    Xlsx, // .xlsx: a workbook
    Other,
};
TSheetFileKind SheetFileKindOf(const std::filesystem::path& path);

// The rows of a comma- or tab-separated file's bytes (UTF-8 with or without a
// byte-order mark, or Big5). Nothing when they could be read, otherwise why
// not (UTF-8), with the row and column from 1 where the text goes wrong.
std::optional<std::string> ReadDelimitedRows(std::string_view bytes, char separator, TSheetRows& rows);

} // namespace norvalt
