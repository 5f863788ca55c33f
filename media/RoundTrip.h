#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

class TRecordLayout;
struct TLayoutField;

// One field of an imported line that the export would not write back as it
// stands in the file.
struct TFieldDifference {
    const TLayoutField* field; // its heading, start and width
    std::string fileBytes;     // the field's bytes in the file
    std::string writtenBytes;  // the bytes the export writes there (empty when it cannot write the cell)
};

// A record whose line the export would change.
struct TRecordDifference {
    std::size_t lineNumber; // in the file, from 1
    std::vector<TFieldDifference> fields;
};

// Compares each line an import takes with the line the export makes from the
// cells the import produced, through the same layout table: the line is
// written into a buffer that is kept from line to line and compared whole;
// only a line that differs is looked at field by field. Counts the records
// that differ and keeps the first few in detail.
class TRoundTrip {
public:
    // The number of differing records kept in detail when nothing else is asked.
    static constexpr std::size_t kKeptRecords = 10000;

    explicit TRoundTrip(const TRecordLayout& layout, std::size_t keep = kKeptRecords);

    // A taken line and its cells; returns whether the export would change it.
    bool Compare(std::size_t lineNumber, std::string_view line, std::span<const std::string_view> cells);

    // The fields in which the written line differs from the file's line, in
    // position order (both lines of the layout's length).
    static std::vector<TFieldDifference> FieldDifferences(const TRecordLayout& layout, std::string_view line,
                                                          std::string_view written);

    const TRecordLayout& Layout() const { return layout_; }
    std::size_t ComparedRecords() const { return compared_; }
    std::size_t DifferingRecords() const { return differing_; }
    // The first differing records, in file order, at most `keep` of them.
    const std::vector<TRecordDifference>& Kept() const { return kept_; }

    // Called for every differing record, kept or not, as it is found.
    std::function<void(const TRecordDifference&)> OnDifference;

private:
    const TRecordLayout& layout_;
    std::size_t keep_;
    std::size_t compared_ = 0;
    std::size_t differing_ = 0;
    std::vector<TRecordDifference> kept_;
    std::string written_; // the export's line, reused
};

} // namespace norvalt
