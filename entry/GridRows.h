#pragma once

#include "text/Strings.h"
#include "toolkit/StringGrid.h"
#include "validation/RecordRows.h"

namespace norvalt {

// The grid's rows as the checks read them.
class TGridRows final : public IRecordRows {
public:
    explicit TGridRows(const TStringGrid& grid) : grid_(grid) {}
    int RowCount() const override { return grid_.RowCount(); }
    std::string_view Cell(int col, int row) const override { return grid_.CellView(col, row); }

private:
    const TStringGrid& grid_;
};

// Whether a panel's 修改 or 刪除 may act on a grid row: every row between the
// heading row and the grid's last row, which is the empty row after the
// records (or the blank row a page switch leaves), whatever its cells hold.
inline bool IsRecordRow(const TStringGrid& grid, int row) {
    return row >= 1 && row < grid.RowCount() - 1;
}

// Whether any cell of a grid row holds more than blanks.
inline bool RowHoldsText(const TStringGrid& grid, int row) {
    for (int c = 0; c < grid.ColCount(); ++c) {
        if (!Trim(grid.CellView(c, row)).empty()) {
            return true;
        }
    }
    return false;
}

} // namespace norvalt
