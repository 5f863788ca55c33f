#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvalt {

class TRecordLayout;
struct TLayoutField;

// One field of an imported line that the export would not write back as it
// stands in the file, or would refuse to write (a NUL byte in a text).
struct TFieldDifference {
    const TLayoutField* field; // its heading, start and width
    std::string fileBytes;     // the field's bytes in the file
    std::string writtenBytes;  // the bytes the export writes there; empty when it refuses the cell
};

// A record whose line the export would change.
struct TRecordDifference {
    std::size_t lineNumber; // in the file, from 1
    std::vector<TFieldDifference> fields;
};

// Compares each line an import takes with the line the export makes from the
// cells the import produced, through the same layout table. Field by field,
// each cell is written by the layout's own field writer into a buffer kept
// from line to line and compared with the file's bytes, except where the
// table says beforehand that a field comes back as it was: a text read as it
// stands, a code that its table writes back as itself, a number field of
// digits only (which the decimal read and write turn back exactly) and a
// trimmed text from which nothing was trimmed. A cell the export would refuse
// (a NUL byte in a text) makes its line differ too. A line found to differ
// is written whole by the export's own writer, and its differing fields are
// taken from that line. Counts the records that differ and keeps the first
// few in detail.
class TRoundTrip {
public:
    // The number of differing records kept in detail when nothing else is asked.
    static constexpr std::size_t kKeptRecords = 10000;

    explicit TRoundTrip(const TRecordLayout& layout, std::size_t keep = kKeptRecords);

    // A taken line and its cells; returns whether the export would change it.
    bool Compare(std::size_t lineNumber, std::string_view line, std::span<const std::string_view> cells);
    // Whether the cells of the line compared last all come back: the export
    // writes the line back as it stands, and its fields are plain
    // (TRecordLayout::FieldsPlain). Valid while that line is.
    bool LastCellsComeBack() const;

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
    // Whether the quick comparison finds a field that would not come back.
    bool QuickDiffers(std::string_view line, std::span<const std::string_view> cells);

    // How the quick comparison takes a field: not at all (it always comes
    // back), by its code, as a number (digits only come back), as a trimmed
    // text (nothing trimmed comes back), or through the layout's field
    // writer (also where the others are not sure). LastCellsComeBack, and
    // the check that leaves out its search for fields that would not come
    // back, rest on these (see TRecordLayout::FieldsPlain).
    enum class TQuick : unsigned char { Same, Code, Number, Trimmed, Write };
    struct TFieldPlan {
        const TLayoutField* field = nullptr;
        TQuick quick = TQuick::Write;
        std::size_t at = 0; // in the line, from 0
        std::size_t width = 0;
        std::size_t decimals = 0;
        std::size_t cell = 0; // the cell's index (the field's column); past the cells for the filler
        const std::array<bool, 256>* codeComesBack = nullptr; // by code: its table writes it back as itself
    };
    // The field written by the layout's writer differs from the file's.
    bool WrittenDiffers(const TFieldPlan& plan, std::string_view line,
                        std::span<const std::string_view> cells);
    std::vector<TFieldPlan> codes_, numbers_, trimmed_, others_; // by TQuick, in position order
    std::deque<std::array<bool, 256>> codeComesBack_;
    const TRecordLayout& layout_;
    std::size_t keep_;
    std::size_t compared_ = 0;
    std::size_t differing_ = 0;
    std::vector<TRecordDifference> kept_;
    std::string written_; // the export's line, reused
    std::string_view last_; // the line compared last
    bool lastDiffers_ = true;
};

} // namespace norvalt
