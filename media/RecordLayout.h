#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/RecordType.h"

namespace norvalt {

class TCodeTable;

// How a field of a line becomes its grid cell and back.
enum class TFieldConversion {
    Trimmed,  // read without blanks at its ends; written right-aligned with the fill
    Sequence, // its first byte is not read; written right-aligned with the fill
    Verbatim, // read as it stands; written left-aligned with blanks
    Code,     // one code character, through the code table
    Rate,     // a decimal field (4 decimals) whose number must lie in the rate range
    Decimal,  // implied decimals: decimal read, decimal write
    Whole,    // decimal read without decimals; written without its first point, right-aligned with the fill
    Account,  // read as it stands; "--" writes blanks, another text is written without its first point,
              // right-aligned with blanks
    Filler,   // not read; written as blanks
    TrimmedText, // read without blanks at its ends; written left-aligned with blanks
    Raw,         // read as it stands; written right-aligned with the fill
};

// What a field's bytes may be in the file: any text, or digits only (9(n) and
// 9(n)V9(m)). A digits field written with blanks (an account) may also hold
// blanks in front; a number field a minus sign in front, where its writer puts one.
enum class TPicture { Text, Digits };

// One field of a line.
struct TLayoutField {
    std::size_t start; // from 1
    std::size_t width;
    int column; // grid column; -1 for a filler
    std::string heading;
    TFieldConversion conversion;
    int decimals = 0;
    char fill = ' ';
    const TCodeTable* table = nullptr;
    TPicture picture = TPicture::Text; // rate, amount and count fields are always digits
    bool rocDate = false; // a date of the Republic of China era: yyymmdd, the year from 1912
};

// Why a cell cannot be written so that its line reads back as it was.
enum class TCellFault {
    NotANumber,      // a count or balance that is not a number
    LineBreak,       // a CR, LF or NUL byte, which would break the line
    SplitCharacter,  // a text cut to its field in the middle of a two-byte character
    FieldNotANumber, // a number whose field, as written, does not read as one: cut inside its
                     // exponent, grown past double precision's range by a point taken out, or a count
                     // with a blank or "+" behind the fill's zeros
    Picture,         // the written field does not fit its picture: a point, sign or letter in a
                     // digits field, a control byte in a text
    ReadsBack,       // the field reads back as another cell: a text cut to its field, a label not
                     // in its list, a number changed by its field's width or decimals
};
struct TUnwritableCell {
    std::size_t column;
    TCellFault fault;
};

// A field that would not come back as its cell: the cell's column, why, and
// the field's bytes as the export would write them (empty where the writer
// refuses the cell: a rate or amount that is not a number).
struct TFieldFault {
    std::size_t column;
    TCellFault fault;
    std::string written;
};

// The most cells a row of any layout has.
constexpr std::size_t kMaxColumns = 32;

// A line's cells as views into one text of their own: the import's way, with
// no text made per cell. Valid until the next parse into it.
struct TParsedRow {
    std::string text;
    std::array<std::string_view, kMaxColumns> views;
    std::size_t count = 0;
    // Each coded field's code, by its column (the cell is its label): for a
    // reader that keeps something of its own for each code.
    std::array<char, kMaxColumns> codes{};
    std::span<const std::string_view> Cells() const { return {views.data(), count}; }
};

// A record type's line, described as a table of its fields in position order
// (the grid columns are in the same order). The parser, the writer and the
// headings all read the table.
class TRecordLayout {
public:
    TRecordLayout(std::size_t lineLength, std::vector<TLayoutField> fields);

    std::size_t LineLength() const { return lineLength_; }
    std::size_t Columns() const { return columns_; }
    const std::vector<TLayoutField>& Fields() const { return fields_; }
    // The grid's headings, by column.
    std::vector<std::string> Headings() const;
    // The most bytes a line's cells take: every field's width, a coded one's
    // longest label instead (for sizing a store ahead of an import).
    std::size_t LongestCellBytes() const;

    // A line of LineLength() bytes as its cells. Returns false when a rate lies
    // outside -99.9999 to 999.9999 (the line is refused). Raises EConvertError
    // for a number field that is not a number; the row must not be used then.
    bool Parse(std::string_view line, TParsedRow& row) const;

    // The line of a row's cells (missing cells count as empty), appended to
    // out. Raises ECellConvertError for a rate or amount cell that is not a
    // number, and leaves out as it was.
    void Append(std::span<const std::string_view> cells, std::string& out) const;
    std::string Format(std::span<const std::string_view> cells) const;
    // One field of the line: the cell's text written at the field's place in
    // line (which holds LineLength() bytes), as Append writes it. Raises
    // ECellConvertError for a rate or amount cell that is not a number.
    void WriteField(const TLayoutField& field, std::string_view text, char* line) const;
    // Raises what making the line would raise, without making it.
    void Check(std::span<const std::string_view> cells) const;
    // The first cell, in column order, that the line would carry so that it
    // does not read back: a whole-number cell that is not a number, a number
    // cell whose written field is not one, or a cell holding a CR, LF or NUL
    // byte; with splitCharacters also a text cut to
    // its field inside a two-byte character (the panels' limits keep typed
    // texts short enough; other sources may not).
    std::optional<TUnwritableCell> FindUnwritableCell(std::span<const std::string_view> cells,
                                                      bool splitCharacters) const;

    // Which fields of a row's cells would not come back: the one rule that
    // the export, 全部檢查, norvalt-media check and convert apply before a
    // line is written. A field passes when the export's field writer gives
    // bytes that fit its picture (X(n) exactly n bytes without a control byte
    // or a cut two-byte character; 9(n) and 9(n)V9(m) digits only, a minus
    // only where the writer puts one; a code of its table or the blank it
    // allows) and the import's parse of those bytes gives the cell back as the
    // import would show it: the same text with blanks trimmed, the same label,
    // the same value at the field's decimals ("100.2500" and "100.25" are one
    // value). Leading zeros and blanks the writer adds, "--" as a blank and a
    // short 成交序號 zero-filled are documented fills and pass. Appends one
    // fault per failing field, in position order, and returns how many.
    std::size_t FindFieldFaults(std::span<const std::string_view> cells, std::vector<TFieldFault>& faults) const;
    // Whether every field of the row comes back (FindFieldFaults finds none).
    bool FieldsComeBack(std::span<const std::string_view> cells) const;
    // Whether every field of a line of LineLength() bytes is plain: a number
    // of digits only (which the read and the write turn back exactly), digits
    // where its picture asks for digits, a text without a control byte. The
    // cells read from a plain line that the export writes back as it stands
    // all come back: FieldsComeBack, told from the line at a glance. This
    // rests on which fields TRoundTrip's quick comparison takes as coming
    // back unwritten: a change to either, or a new conversion or picture,
    // must keep FieldFaults.APlainLineThatComesBackHasNoFault passing.
    bool FieldsPlain(std::string_view line) const;

private:
    // FindFieldFaults; with no list, stops at the first fault.
    std::size_t CollectFieldFaults(std::span<const std::string_view> cells, std::vector<TFieldFault>* faults) const;

    std::size_t lineLength_;
    std::size_t columns_ = 0;
    std::vector<TLayoutField> fields_;
    // The rate and amount fields: the only ones whose writing can fail.
    std::vector<const TLayoutField*> numberFields_;
    std::vector<const TLayoutField*> rateFields_;
};

// Tran01 (19 cells) and Tran06/Tran06E (22 cells) share positions 1 to 94.
const TRecordLayout& Tran01Layout();
const TRecordLayout& Tran06Layout();
// Tran11: 7 cells from a 54-byte line.
const TRecordLayout& Tran11Layout();
// The layout of the record type; nothing for a type without one in this build.
const TRecordLayout* LayoutOf(TRecordType type);

} // namespace norvalt
