/*
 * Builds and searches the sorted copy. Assign pairs each item with its list position and orders
 * the pairs by After. Search halves a range of that order until one of its end entries agrees with
 * the typed text, or until only two entries are left.
 */
#include "grid/CaseStrings.h"

#include <algorithm>

namespace norvalt {

void TCaseStrings::Assign(const std::vector<std::string>& items, bool descending) {
    descending_ = descending;
    entries_.clear();
    entries_.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        entries_.push_back({items[i], static_cast<int>(i)});
    }
    // The comparator After(b, a) puts a before b when b comes after a. The stable sort keeps
    // duplicates in their list order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const TEntry& a, const TEntry& b) { return After(b.Text, a.Text); });
}

bool TCaseStrings::After(std::string_view a, std::string_view b) const {
    // std::string_view compares as unsigned bytes.
    return descending_ ? a < b : a > b;
}

bool TCaseStrings::Agrees(std::string_view text, std::string_view p) {
    const std::size_t n = std::min(text.size(), p.size());
    // For example, "ab" and "abc" agree over two bytes, and an empty p agrees with any text.
    return text.substr(0, n) == p.substr(0, n);
}

int TCaseStrings::Search(std::string_view p) const {
    if (entries_.empty()) {
        return -1;
    }
    int first = 0, last = Count() - 1;
    for (;;) {
        if (Agrees(Entry(first).Text, p)) {
            return first;
        }
        if (Agrees(Entry(last).Text, p)) {
            return last;
        }
        if (last - first + 1 <= 2) {
            return first;
        }
        // The middle entry stays in the next range, so the range shrinks only while it holds three
        // or more entries. For example, first 0 and last 2 give middle 1 and a range of two.
        const int middle = (first + last) / 2;
        if (After(Entry(middle).Text, p)) {
            last = middle;
        } else {
            first = middle;
        }
    }
}

} // namespace norvalt
