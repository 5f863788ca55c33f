#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "validation/RecordRows.h"

namespace norvalt::test {

// Grid rows for the duplicate lookup: row 0 the headings, then one sequence
// number per row in column 2.
class SequenceRows : public IRecordRows {
public:
    explicit SequenceRows(std::vector<std::string> sequences) : seqs_(std::move(sequences)) {}
    int RowCount() const override { return static_cast<int>(seqs_.size()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (col != 2 || row < 1 || row > static_cast<int>(seqs_.size())) {
            return {};
        }
        return seqs_[static_cast<std::size_t>(row - 1)];
    }

private:
    std::vector<std::string> seqs_;
};

} // namespace norvalt::test
