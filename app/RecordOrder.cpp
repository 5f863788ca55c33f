#include "app/RecordOrder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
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
    const auto type = RecordTypeOfPage(page);
    return type ? LayoutOf(*type) : nullptr;
}

// A cell's number for sorting: the grid's plain number texts (digits, a
// sign, a point) read directly, anything else as the program reads numbers.
std::optional<double> SortValue(std::string_view text) {
    std::string_view s = text;
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    s = s.substr(0, s.find_last_not_of(' ') + 1);
    const bool plain = !s.empty() && s.find_first_not_of("-.0123456789") == std::string_view::npos &&
                       s.find_first_of("0123456789") != std::string_view::npos;
    if (plain) {
        double value = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
        if (error == std::errc() && end == s.data() + s.size()) {
            return value;
        }
    }
    const auto value = ReadNumber(text);
    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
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
                const auto value = SortValue(grid.CellView(col, row));
                keys[i] = {value.value_or(0), row, value.has_value()};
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
            // The first eight bytes, as a number that orders as they do,
            // decide most comparisons without reading the texts, which lie
            // all over the grid's memory.
            struct Key {
                std::uint64_t prefix;
                std::string_view text;
                int row;
            };
            std::vector<Key> keys(n);
            for (std::size_t i = 0; i < n; ++i) {
                const int row = from + static_cast<int>(i);
                const std::string_view text = grid.CellView(col, row);
                std::uint64_t prefix = 0;
                for (std::size_t b = 0; b < 8; ++b) {
                    prefix = (prefix << 8) | (b < text.size() ? static_cast<unsigned char>(text[b]) : 0u);
                }
                keys[i] = {prefix, text, row};
                step();
            }
            auto less = [](const Key& a, const Key& b) {
                // Equal prefixes of texts of eight bytes or fewer may still
                // differ in length (a zero byte against the end of a text).
                return a.prefix != b.prefix ? a.prefix < b.prefix : a.text < b.text;
            };
            std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
                step();
                return ascending ? less(a, b) : less(b, a);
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
