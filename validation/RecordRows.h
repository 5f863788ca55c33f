#pragma once

#include <cstdint>
#include <string_view>

namespace norvalt {

// Read access to the records a check compares against (the grid's rows).
class IRecordRows {
public:
    virtual ~IRecordRows() = default;
    virtual int RowCount() const = 0;
    virtual std::string_view Cell(int col, int row) const = 0;
    // The first row from 1 whose sequence cell (column 2) is not empty and
    // has the sequence key `key` (SeqKey), or -1. This reads every row; rows
    // that keep their keys indexed answer at once.
    virtual int FindSeqKeyRow(std::int64_t key) const;
};

} // namespace norvalt
