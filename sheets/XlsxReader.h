#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

// A sheet's cells as UTF-8 texts: rows[r][c] is the cell of row r + 1 and
// column c + 1; a row is as long as its last cell, a row without cells is
// empty.
using TSheetRows = std::vector<std::vector<std::string>>;

// Reads an Office Open XML workbook (.xlsx): the ZIP container through
// minizip, its XML parts through expat. Cells come as the sheet shows their
// values: texts as they stand, numbers in plain decimal notation (no
// exponent, no thousands separators) with the leading zeros and decimals
// their number format gives, dates as "yyyy-mm-dd" (DateCellText),
// TRUE/FALSE, and error values such as #N/A.
class TXlsxReader {
public:
    TXlsxReader();
    ~TXlsxReader();
    TXlsxReader(const TXlsxReader&) = delete;
    TXlsxReader& operator=(const TXlsxReader&) = delete;

    // Takes the workbook's bytes and reads its list of sheets, shared strings
    // and number formats. Nothing when it can be read, otherwise why not.
    std::optional<std::string> Open(std::string bytes);
    // The sheets' names, in the workbook's order.
    const std::vector<std::string>& SheetNames() const;
    // The cells of sheet `index` (from 0). Nothing when they could be read,
    // otherwise why not. Stops early, with the message "cancelled", when
    // `keepGoing` (asked after every row with the share of the sheet read, 0
    // to 1) returns false.
    std::optional<std::string> ReadSheet(std::size_t index, TSheetRows& rows,
                                         const std::function<bool(double)>& keepGoing = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether a number format code shows a date: a year, month or day (y, d, m
// without h or s, whose m are minutes, or the era year e with a month or day)
// outside quoted texts, [brackets] and escaped characters. "yyyy/mm/dd",
// "[$-404]e/m/d" and "d-mmm-yy" do; "0.00", "h:mm" and "[h]:mm" do not.
bool ShowsDate(std::string_view format);
// Whether a number format code shows a time of day (h or s).
bool ShowsTimeOfDay(std::string_view format);

// A date cell's text: `value` the serial number as the file holds it (days
// from the workbook's start of dates: 1900, or 1904 when date1904), as
// "yyyy-mm-dd", with " hh:mm:ss" after it when withTime. A value that is no
// date of the calendar (below 1, the 1900 system's 29 February 1900 that
// never was, past 9999) gives its plain number as NumberCellText does.
std::string DateCellText(std::string_view value, bool date1904, bool withTime);

// A number cell's text as the sheet shows it: `value` as the file holds it
// (e.g. "1234567.89", "1E-3"), `format` the code of its number format
// ("General", "0.00", "#,##0", "000000", "@"). Formats of digits give their
// leading zeros and decimals; any other (dates, fractions, text) gives the
// value in plain notation.
std::string NumberCellText(std::string_view value, std::string_view format);

} // namespace norvalt
