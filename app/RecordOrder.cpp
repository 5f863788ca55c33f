#include "app/RecordOrder.h"

#include <algorithm>
#include <string_view>

#include "media/RecordLayout.h"
#include "media/RecordType.h"
#include "text/Numbers.h"
#include "toolkit/LongAction.h"
#include "toolkit/StringGrid.h"

namespace norvalt {

namespace {

struct Cancelled {};

const TRecordLayout* PageLayout(int page) {
    switch (page) {
    case 0:
        return LayoutOf(TRecordType::Tran01);
    case 1:
        return LayoutOf(TRecordType::Tran06);
    case 2:
        return LayoutOf(TRecordType::Tran11);
    default:
        return nullptr;
    }
}

} // namespace

bool IsNumberColumn(int page, int col) {
    const TRecordLayout* layout = PageLayout(page);
    if (!layout) {
        return false;
    }
    for (const TLayoutField& field : layout->Fields()) {
        if (field.column != col) {
            continue;
        }
        switch (field.conversion) {
        case TFieldConversion::Sequence:
        case TFieldConversion::Rate:
        case TFieldConversion::Decimal:
        case TFieldConversion::Whole:
            return true;
        default:
            // Digits filled with zeros: dates.
            return field.fill == '0';
        }
    }
    return false;
}

std::optional<std::vector<int>> RecordOrder(const TStringGrid& grid, int col, int from, int to, bool numbers,
                                            bool ascending, TLongAction* action) {
    if (to < from) {
        return std::vector<int>();
    }
    const auto n = static_cast<std::size_t>(to - from + 1);
    std::int64_t done = 0;
    auto step = [&] {
        if (action && !action->Step(++done)) {
            throw Cancelled();
        }
    };
    std::vector<int> order(n);
    try {
        // Every key is read once and sorted beside its row, so that the
        // comparisons read neither the grid nor another table.
        if (numbers) {
            // Number texts have at most 15 significant digits, which a double
            // tells apart. Texts that are not numbers follow the numbers.
            struct Key {
                double value;
                int row;
                bool number;
            };
            std::vector<Key> keys(n);
            for (std::size_t i = 0; i < n; ++i) {
                const int row = from + static_cast<int>(i);
                const auto value = ReadNumber(grid.CellView(col, row));
                keys[i] = {static_cast<double>(value.value_or(0)), row, value.has_value()};
                step();
            }
            std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
                step();
                if (a.number != b.number) {
                    return a.number;
                }
                if (a.number) {
                    return ascending ? a.value < b.value : b.value < a.value;
                }
                const std::string_view ta = grid.CellView(col, a.row), tb = grid.CellView(col, b.row);
                return ascending ? ta < tb : tb < ta;
            });
            for (std::size_t i = 0; i < n; ++i) {
                order[i] = keys[i].row;
            }
        } else {
            struct Key {
                std::string_view text;
                int row;
            };
            std::vector<Key> keys(n);
            for (std::size_t i = 0; i < n; ++i) {
                const int row = from + static_cast<int>(i);
                keys[i] = {grid.CellView(col, row), row};
                step();
            }
            std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
                step();
                return ascending ? a.text < b.text : b.text < a.text;
            });
            for (std::size_t i = 0; i < n; ++i) {
                order[i] = keys[i].row;
            }
        }
    } catch (const Cancelled&) {
        return std::nullopt;
    }
    return order;
}

} // namespace norvalt
