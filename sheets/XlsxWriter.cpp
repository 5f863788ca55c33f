#include "sheets/XlsxWriter.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

#include <xlsxwriter.h>

#include "media/MediaFile.h"

namespace norvalt {

namespace {

// The columns a text takes on screen: a character outside ASCII (Chinese
// mostly) takes two.
std::size_t ShownWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            ++width;
        } else if (u >= 0xC0) {
            width += 2;
        }
    }
    return width;
}

// The number format of a column shown with `decimals` places: "0", "0.00".
std::string DecimalsFormat(int decimals) {
    std::string format = "0";
    if (decimals > 0) {
        format += '.';
        format.append(static_cast<std::size_t>(decimals), '0');
    }
    return format;
}

// A file name in the system's folder for temporary files that no other
// writer takes: libxlsxwriter writes a named file, which is read back and
// removed.
std::filesystem::path TemporaryWorkbookPath() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) {
        folder = ".";
    }
    std::random_device random;
    std::uniform_int_distribution<unsigned long long> any;
    char name[40];
    const auto [end, e] = std::to_chars(name, name + sizeof name, any(random), 16);
    (void)e;
    return folder / ("norvalt-" + std::string(name, end) + ".xlsx");
}

// Removes the temporary workbook whatever way the writing ends.
struct TRemoveOnExit {
    std::filesystem::path path;
    ~TRemoveOnExit() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

} // namespace

bool WritesAsNumber(std::string_view cell) {
    std::size_t i = 0;
    if (i < cell.size() && cell[i] == '-') {
        ++i;
    }
    std::size_t significant = 0;
    bool leading = true;
    bool digits = false;
    bool point = false;
    for (; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        digits = true;
        if (c != '0') {
            leading = false;
        }
        if (!leading) {
            ++significant;
        }
    }
    // Trailing zeros after the point are no significant digits of the value,
    // but a cell with more than 15 digits in all is left as text anyway.
    return digits && significant <= 15 && !cell.ends_with('.');
}

std::optional<std::string> WriteXlsx(std::string_view sheetName, const std::vector<TSheetColumn>& columns,
                                     std::size_t rows,
                                     const std::function<std::string_view(std::size_t, std::size_t)>& cell,
                                     std::string& bytes, const std::function<bool(double)>& keepGoing) {
    bytes.clear();
    if (rows + 1 > LXW_ROW_MAX) {
        return "a sheet holds at most " + std::to_string(LXW_ROW_MAX - 1) + " records";
    }
    const TRemoveOnExit temporary{TemporaryWorkbookPath()};
    const std::string folder = temporary.path.parent_path().string();
    lxw_workbook_options options{};
    // Rows go out as they are written, so that a large sheet is never held
    // in memory; the library keeps them in temporary files meanwhile.
    options.constant_memory = 1;
    options.tmpdir = const_cast<char*>(folder.c_str());
    options.use_zip64 = 1;
    lxw_workbook* workbook = workbook_new_opt(temporary.path.string().c_str(), &options);
    if (!workbook) {
        return "the workbook cannot be made in " + folder;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, std::string(sheetName).c_str());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* text = workbook_add_format(workbook);
    format_set_num_format(text, "@");
    // One format for each number of decimals: the library gives a format
    // equal to an earlier one no index of its own, and then looks the
    // earlier one up again for every cell written with it.
    std::map<int, lxw_format*> numberFormats;
    std::vector<lxw_format*> formats;
    std::vector<std::size_t> widths;
    for (const TSheetColumn& c : columns) {
        if (c.kind == TSheetColumnKind::Number) {
            lxw_format*& number = numberFormats[c.decimals];
            if (!number) {
                number = workbook_add_format(workbook);
                format_set_num_format(number, DecimalsFormat(c.decimals).c_str());
            }
            formats.push_back(number);
        } else {
            formats.push_back(text);
        }
        widths.push_back(ShownWidth(c.heading));
    }
    // The widths go before the rows; they come from every cell's text.
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            widths[c] = std::max(widths[c], ShownWidth(cell(r, c)));
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const double width = static_cast<double>(std::min<std::size_t>(widths[c], 80)) + 2;
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    lxw_error error = LXW_NO_ERROR;
    for (std::size_t c = 0; c < columns.size() && !error; ++c) {
        error = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), columns[c].heading.c_str(), bold);
    }
    std::string value;
    bool cancelled = false;
    for (std::size_t r = 0; r < rows && !error; ++r) {
        if (keepGoing && !keepGoing(static_cast<double>(r) / static_cast<double>(rows))) {
            cancelled = true;
            break;
        }
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; c < columns.size() && !error; ++c) {
            const std::string_view v = cell(r, c);
            if (v.empty()) {
                continue;
            }
            const auto col = static_cast<lxw_col_t>(c);
            double number = 0;
            if (columns[c].kind == TSheetColumnKind::Number && WritesAsNumber(v) &&
                std::from_chars(v.data(), v.data() + v.size(), number).ec == std::errc()) {
                error = worksheet_write_number(sheet, row, col, number, formats[c]);
            } else {
                value.assign(v);
                error = worksheet_write_string(sheet, row, col, value.c_str(), text);
            }
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (cancelled) {
        return std::string("cancelled");
    }
    if (error) {
        return std::string("a cell cannot be written into the workbook: ") + lxw_strerror(error);
    }
    if (closed) {
        return std::string("the workbook cannot be written: ") + lxw_strerror(closed);
    }
    TReadResult read = ReadWholeFile(temporary.path);
    if (read.failure) {
        return "the workbook written in " + folder + " cannot be read back";
    }
    bytes = std::move(read.bytes);
    return std::nullopt;
}

} // namespace norvalt
