#pragma once

#include <optional>
#include <vector>

namespace norvalt {

class TStringGrid;
class TLongAction;

// Whether a column of a page's column set holds numbers (sequence numbers,
// dates, rates, amounts, counts), which sort by their value; the other
// columns (codes, labels, texts) sort by their bytes.
bool IsNumberColumn(int page, int col);

// The order that sorts rows from .. to of a grid by one column: element i is
// the row that goes to place from + i. Equal keys keep their order. In a
// number column, texts that are not numbers follow the numbers (by their
// bytes) in both directions. Nullopt when the action was cancelled.
std::optional<std::vector<int>> RecordOrder(const TStringGrid& grid, int col, int from, int to, bool numbers,
                                            bool ascending, TLongAction* action);

} // namespace norvalt
