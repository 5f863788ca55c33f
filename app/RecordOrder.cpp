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
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = from + static_cast<int>(i);
    }
    try {
        // Every key is read once; the comparisons look only at the keys.
        std::vector<std::string_view> texts(n);
        for (std::size_t i = 0; i < n; ++i) {
            texts[i] = grid.CellView(col, order[i]);
            step();
        }
        auto textOf = [&](int row) { return texts[static_cast<std::size_t>(row - from)]; };
        if (numbers) {
            std::vector<long double> values(n);
            std::vector<char> isNumber(n);
            for (std::size_t i = 0; i < n; ++i) {
                const auto value = ReadNumber(texts[i]);
                isNumber[i] = value.has_value();
                values[i] = value.value_or(0);
                step();
            }
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                step();
                const auto ia = static_cast<std::size_t>(a - from), ib = static_cast<std::size_t>(b - from);
                if (isNumber[ia] != isNumber[ib]) {
                    return isNumber[ia] > isNumber[ib];
                }
                if (isNumber[ia]) {
                    return ascending ? values[ia] < values[ib] : values[ib] < values[ia];
                }
                return ascending ? texts[ia] < texts[ib] : texts[ib] < texts[ia];
            });
        } else {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                step();
                return ascending ? textOf(a) < textOf(b) : textOf(b) < textOf(a);
            });
        }
    } catch (const Cancelled&) {
        return std::nullopt;
    }
    return order;
}

} // namespace norvalt
