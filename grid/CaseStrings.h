#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

// A sorted copy of a list's items for searching by their beginnings: ordered
// by comparing the bytes (case matters), ascending or descending, keeping
// duplicates; each entry remembers its item's position in the list.
class TCaseStrings {
public:
    struct TEntry {
        std::string Text;
        int Index = 0;
    };

    void Assign(const std::vector<std::string>& items, bool descending);
    void Clear() { entries_.clear(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    const TEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    bool Descending() const { return descending_; }

    // Whether text a comes after text b in the copy's order.
    bool After(std::string_view a, std::string_view b) const;
    // Whether an entry's text and p are equal over the length of the shorter.
    static bool Agrees(std::string_view text, std::string_view p);
    // The entry a halving search over the whole copy picks for p: in a range
    // the first entry if it agrees with p, else the last if it does; a range
    // of one or two entries without agreement gives its first; otherwise the
    // search goes on in the first half (first to middle entry) when the middle
    // entry comes after p, else in the second half (middle to last). -1 for an
    // empty copy.
    int Search(std::string_view p) const;

private:
    std::vector<TEntry> entries_;
    bool descending_ = false;
};

} // namespace norvalt
