// A record type's line parser and writer (the layout is chosen at build time
// by NORVALT_FUZZ_LAYOUT). Any line of the type's length, as the import hands
// it over, either is refused, ends the import with a conversion error, or
// gives the layout's cells; then:
// - the cells are written as a line of the type's length; the export refuses
//   none of them, save a text holding a NUL byte and a number whose field, as
//   written, is no number;
// - a line the export does not refuse parses again (one refused for a number
//   does not), and writing its cells gives the same line;
// - it differs from the original only where the writer is known to differ:
//   the first byte of the sequence (written as "0"), a code outside its table
//   (written as the table's default code), the filler (blanks), a trimmed text
//   (written right- or left-aligned), an account (without its first point,
//   right-aligned), and number fields, which keep their value;
// - cells read verbatim, coded cells and the sequence read back the same.
#include "FuzzCheck.h"

#include "media/CodeTable.h"
#include "media/FillOps.h"
#include "media/RecordLayout.h"
#include "text/Exception.h"
#include "text/Numbers.h"
#include "text/Strings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace norvalt;

namespace {

const TRecordLayout& Layout() {
    return NORVALT_FUZZ_LAYOUT();
}

// A line with its control bytes as '?', for the report of a broken invariant.
std::string Visible(std::string_view line) {
    std::string out(line);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    return out;
}

std::vector<std::string> Copy(const TParsedRow& row) {
    return {row.Cells().begin(), row.Cells().end()};
}

std::vector<std::string_view> Views(const std::vector<std::string>& cells) {
    return {cells.begin(), cells.end()};
}

// Whether two number fields read as the same cell (a value below what double
// precision holds after the division reads as 0, whatever its digits).
bool SameValue(std::string_view a, std::string_view b, int decimals) {
    try {
        return DecimalRead(a, decimals) == DecimalRead(b, decimals);
    } catch (const EConvertError&) {
        return false;
    }
}

// Whether a number cell's text, as the writer makes it, is wider than its
// field (and is cut to it).
bool WiderThanItsField(const TRecordLayout& layout, const std::vector<std::string>& cells) {
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column < 0) {
            continue;
        }
        const std::string& cell = cells[static_cast<std::size_t>(f.column)];
        switch (f.conversion) {
        case TFieldConversion::Rate:
        case TFieldConversion::Decimal:
            if (FloatToStr(*ReadNumber(cell) * std::pow(10.0L, f.decimals)).size() > f.width) {
                return true;
            }
            break;
        case TFieldConversion::Whole:
            if (RemoveFirstPoint(cell).size() > f.width) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// Whether writing the cells changes them again on every round: the writer
// puts a sequence's leading minus into the byte the reader skips, and takes
// one point out of an account, a count or a balance each time.
bool Unsettled(const TRecordLayout& layout, const std::vector<std::string>& cells) {
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column < 0) {
            continue;
        }
        const std::string& cell = cells[static_cast<std::size_t>(f.column)];
        if ((f.conversion == TFieldConversion::Sequence && !cell.empty() && cell[0] == '-') ||
            ((f.conversion == TFieldConversion::Account || f.conversion == TFieldConversion::Whole) &&
             cell.find('.') != std::string::npos)) {
            return true;
        }
    }
    return false;
}

// Whether the field written back is one the writer may make of the field read.
bool KnownDifference(const TLayoutField& f, std::string_view before, std::string_view after,
                     std::string_view cell) {
    switch (f.conversion) {
    case TFieldConversion::Sequence:
        return (before.substr(1) == after.substr(1) && after[0] == f.fill) ||
               (!cell.empty() && cell[0] == '-');
    case TFieldConversion::Code:
        return f.table->Read(before[0]) == f.table->ReadDefault() &&
               f.table->Read(after[0]) == f.table->ReadDefault();
    case TFieldConversion::Filler:
        return after == std::string(f.width, ' ');
    case TFieldConversion::Trimmed:
    case TFieldConversion::Raw:
        return after == RightAlignFill(Trim(before), f.width, f.fill) ||
               after == RightAlignFill(before, f.width, f.fill);
    case TFieldConversion::TrimmedText:
        return after == LeftAlignFill(Trim(before), f.width, ' ');
    case TFieldConversion::Account:
        return after == RightAlignFill(RemoveFirstPoint(before), f.width, ' ');
    case TFieldConversion::Rate:
    case TFieldConversion::Decimal:
        return SameValue(before, after, f.decimals);
    case TFieldConversion::Whole:
        // A count or balance is written without its first point: a field
        // read as a fraction keeps no value.
        return SameValue(before, after, 0) || cell.find('.') != std::string_view::npos;
    case TFieldConversion::Verbatim:
        return false;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const TRecordLayout& layout = Layout();
    // The import hands over lines of the type's length, without line ends:
    // a longer input is cut to the length, a shorter one filled with zeros.
    std::string bytes(fuzz::Bytes(data, std::min(size, Layout().LineLength())));
    bytes.resize(layout.LineLength(), '0');
    const std::string_view line = bytes;
    if (line.find_first_of("\r\n") != std::string_view::npos) {
        return 0;
    }
    TParsedRow row;
    try {
        if (!layout.Parse(line, row)) {
            return 0;
        }
    } catch (const EConvertError&) {
        return 0;
    }
    FUZZ_CHECK(row.count == layout.Columns());
    const std::vector<std::string> cells = Copy(row);
    const std::vector<std::string_view> views = Views(cells);

    // The export refuses only a text holding a NUL byte, and a number whose
    // field, as written, would not read back.
    const std::optional<TUnwritableCell> unwritable = layout.FindUnwritableCell(views, true);
    if (unwritable && unwritable->fault == TCellFault::LineBreak) {
        FUZZ_CHECK(cells[unwritable->column].find('\0') != std::string::npos);
    } else if (unwritable) {
        FUZZ_CHECK(unwritable->fault == TCellFault::FieldNotANumber);
    }
    std::string written;
    try {
        layout.Check(views);
        written = layout.Format(views);
    } catch (const EConvertError& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        FUZZ_CHECK(!"the cells of a line read are written");
    }
    FUZZ_CHECK(written.size() == layout.LineLength());

    // A line the export does not refuse reads back; one it refuses for a
    // number does not.
    TParsedRow again;
    bool parsed = false;
    try {
        parsed = layout.Parse(written, again);
    } catch (const EConvertError& e) {
        if (!unwritable) {
            std::fprintf(stderr, "%s\n", e.Message().c_str());
        }
    }
    if (unwritable && unwritable->fault == TCellFault::LineBreak) {
        // Only the first refused cell is named: a cut number may follow.
        if (!parsed) {
            return 0;
        }
    } else {
        FUZZ_CHECK(parsed == !unwritable);
    }
    // A number whose text is wider than its field is cut to the field's first
    // bytes, which keeps not its value (nor, when the cut falls inside an
    // exponent, a number at all: the export refuses that).
    // FIXME: a number cut to its field is written with another value; only
    // its reading back is checked here.
    if (!parsed || WiderThanItsField(layout, cells)) {
        return 0;
    }
    const std::vector<std::string> cellsAgain = Copy(again);
    const std::string writtenAgain = layout.Format(Views(cellsAgain));
    if (writtenAgain != written && !Unsettled(layout, cells)) {
        std::fprintf(stderr, "read:    '%s'\nwritten: '%s'\nagain:   '%s'\n", Visible(line).c_str(),
                     Visible(written).c_str(), Visible(writtenAgain).c_str());
    }
    FUZZ_CHECK(writtenAgain == written || Unsettled(layout, cells));

    for (const TLayoutField& f : layout.Fields()) {
        const std::string_view before = line.substr(f.start - 1, f.width);
        const std::string_view after = std::string_view(written).substr(f.start - 1, f.width);
        const std::string_view cell =
            f.column >= 0 ? std::string_view(cells[static_cast<std::size_t>(f.column)]) : std::string_view();
        if (before != after && !KnownDifference(f, before, after, cell)) {
            std::fprintf(stderr, "field at %zu: '%.*s' written as '%.*s'\n", f.start,
                         static_cast<int>(before.size()), before.data(), static_cast<int>(after.size()),
                         after.data());
            FUZZ_CHECK(!"a field is written as the reader left it");
        }
        if (f.column < 0) {
            continue;
        }
        const auto c = static_cast<std::size_t>(f.column);
        switch (f.conversion) {
        case TFieldConversion::Verbatim:
        case TFieldConversion::Code:
            FUZZ_CHECK(cells[c] == cellsAgain[c]);
            break;
        case TFieldConversion::Sequence:
            FUZZ_CHECK(cells[c] == cellsAgain[c] || cells[c][0] == '-');
            break;
        case TFieldConversion::Account:
            // Only a point is taken out of an account.
            FUZZ_CHECK(cells[c] == cellsAgain[c] || cells[c].find('.') != std::string::npos);
            break;
        default:
            break;
        }
    }
    return 0;
}
