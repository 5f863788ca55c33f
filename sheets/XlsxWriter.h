#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

// How a column's cells are written into a workbook.
enum class TSheetColumnKind {
    Text,   // as text, so that leading zeros and codes stay as they are
    Number, // as a number shown with `decimals` places, when the cell is a
            // plain decimal that a number holds exactly; as text otherwise
};

struct TSheetColumn {
    std::string heading; // UTF-8
    TSheetColumnKind kind = TSheetColumnKind::Text;
    int decimals = 0;
};

// Writes one sheet of records as an Office Open XML workbook (.xlsx) through
// libxlsxwriter: the headings bold in a frozen first row, each column wide
// enough for its texts, text columns as text, number columns as numbers.
// cell(row, column) gives a record's cell as UTF-8 (rows from 0). The
// workbook's bytes come back in `bytes`, for the caller to write as a whole.
// Nothing when it was made, otherwise why not ("cancelled" when keepGoing,
// asked before every row with the share of rows written, returned false).
std::optional<std::string> WriteXlsx(std::string_view sheetName, const std::vector<TSheetColumn>& columns,
                                     std::size_t rows,
                                     const std::function<std::string_view(std::size_t, std::size_t)>& cell,
                                     std::string& bytes, const std::function<bool(double)>& keepGoing = {});

// Whether a number column writes the cell as a number: a plain decimal
// ("-1234.5", "0.0001") of at most 15 significant digits, which a number
// holds and gives back exactly.
bool WritesAsNumber(std::string_view cell);

} // namespace norvalt
