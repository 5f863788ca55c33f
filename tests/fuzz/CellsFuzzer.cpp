// The rule that decides which fields of a row's cells would not come back
// (the layout is chosen at build time by NORVALT_FUZZ_LAYOUT), fed rows of
// random cells: texts of any length and bytes, numbers with any digits,
// decimals, signs and exponents, labels and near-labels, empty cells, each
// cell else the worked record's. Then:
// - FieldsComeBack agrees with FindFieldFaults, whose faults name columns of
//   the layout in position order;
// - when the row passes, the export's writer makes a line of the type's
//   length, every field fits its picture, and the import's parse of the line
//   gives back every cell in the import's form;
// - each fault names a field that really would not come back: alone in the
//   worked record, its cell is refused by the writer, or its written bytes
//   (those the fault names) break the picture, or the import's parse refuses
//   the line or reads the field as another cell.
#include "FuzzCheck.h"

#include "media/CodeTable.h"
#include "media/FillOps.h"
#include "media/RecordLayout.h"
#include "text/Exception.h"
#include "text/Numbers.h"
#include "text/Strings.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace norvalt;

namespace {

const TRecordLayout& Layout() {
    return NORVALT_FUZZ_LAYOUT();
}

// A well-formed record of the layout, as its cells.
std::vector<std::string> WorkedCells() {
    std::string line;
    if (Layout().LineLength() == 54) {
        line = "9800A91104 11100924"
               "00000000123450"
               "00000000000000"
               "0035000";
    } else {
        line = "12341100923"
               "0A0001"
               "1"
               "A123456789"
               "11"
               "A91104 "
               " "
               "0012345"
               "0011000"
               "0011500"
               "00000123456789"
               "00000100000000"
               "000012"
               "1";
        line += Layout().Columns() == 19 ? " " + std::string(26, '0') : "  12345" "9A01" "0054321" "123" "      ";
    }
    TParsedRow row;
    FUZZ_CHECK(line.size() == Layout().LineLength() && Layout().Parse(line, row));
    return {row.Cells().begin(), row.Cells().end()};
}

const TLayoutField& FieldOf(std::size_t column) {
    for (const TLayoutField& f : Layout().Fields()) {
        if (f.column == static_cast<int>(column)) {
            return f;
        }
    }
    std::abort();
}

bool IsNumber(const TLayoutField& f) {
    return f.conversion == TFieldConversion::Rate || f.conversion == TFieldConversion::Decimal ||
           f.conversion == TFieldConversion::Whole;
}

bool Digits(std::string_view t) {
    for (char c : t) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Whether a field's written bytes fit its picture.
bool FitsPicture(const TLayoutField& f, std::string_view w) {
    if (w.size() != f.width) {
        return false;
    }
    if (f.conversion == TFieldConversion::Code) {
        return true;
    }
    if (f.picture == TPicture::Text) {
        for (char c : w) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F) {
                return false;
            }
        }
        return true;
    }
    if (IsNumber(f)) {
        const std::string_view d = !w.empty() && w[0] == '-' ? w.substr(1) : w;
        return !d.empty() && Digits(d);
    }
    if (f.conversion == TFieldConversion::Account) {
        return Digits(w.substr(std::min(w.find_first_not_of(' '), w.size())));
    }
    return Digits(w);
}

long double Scaled(long double v, int decimals) {
    for (int i = 0; i < decimals; ++i) {
        v *= 10;
    }
    return v;
}

// Whether the import's cell `read` is the grid's cell as the import shows it.
bool SameCell(const TLayoutField& f, std::string_view cell, std::string_view read) {
    switch (f.conversion) {
    case TFieldConversion::Code:
        return read == cell;
    case TFieldConversion::Rate:
    case TFieldConversion::Decimal:
    case TFieldConversion::Whole: {
        const auto a = ReadNumber(cell), b = ReadNumber(read);
        if (!a || !b) {
            return false;
        }
        if (f.conversion == TFieldConversion::Whole) {
            return *a == *b;
        }
        const long double x = Scaled(*a, f.decimals), y = Scaled(*b, f.decimals);
        return std::fabs(x) < 1e17L && std::llround(x) == std::llround(y);
    }
    case TFieldConversion::Sequence:
        return cell.size() < f.width && read == RightAlignFill(cell, f.width - 1, '0');
    case TFieldConversion::Account:
        return Trim(read) == Trim(cell == "--" ? std::string_view() : cell);
    default:
        break;
    }
    if (f.picture == TPicture::Digits) {
        const std::string_view d = f.conversion == TFieldConversion::Raw ? cell : Trim(cell);
        return !d.empty() && d.size() <= f.width && Trim(read) == RightAlignFill(d, f.width, '0');
    }
    return Trim(read) == Trim(cell);
}

// Names the column and its texts (bytes as hex) before a broken invariant.
void Describe(std::size_t column, std::string_view cell, std::string_view read) {
    std::fprintf(stderr, "column %zu, cell", column);
    for (unsigned char c : cell) {
        std::fprintf(stderr, " %02x", c);
    }
    std::fprintf(stderr, ", read back");
    for (unsigned char c : read) {
        std::fprintf(stderr, " %02x", c);
    }
    std::fprintf(stderr, "\n");
}

// Reads the fuzzer's bytes one at a time (zeros past the end).
struct TInput {
    std::string_view bytes;
    std::size_t at = 0;
    unsigned char Next() { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 0; }
    bool Done() const { return at >= bytes.size(); }
};

std::string MakeCell(const TLayoutField& f, const std::string& worked, TInput& in) {
    const unsigned char kind = in.Next() % 8;
    switch (kind) {
    case 0:
    case 1:
        return worked;
    case 2: { // any bytes
        const std::size_t n = in.Next() % 24;
        std::string t;
        for (std::size_t i = 0; i < n; ++i) {
            t.push_back(static_cast<char>(in.Next()));
        }
        return t;
    }
    case 3:
        return std::string();
    case 4: { // a label, maybe near one
        std::vector<std::string> labels;
        if (f.table) {
            labels = f.table->Labels();
        }
        labels.push_back("--");
        std::string t = labels[in.Next() % labels.size()];
        switch (in.Next() % 4) {
        case 1:
            t.push_back(static_cast<char>(in.Next()));
            break;
        case 2:
            if (!t.empty()) {
                t.pop_back();
            }
            break;
        case 3:
            t.insert(t.begin(), ' ');
            break;
        }
        return t;
    }
    default: { // a number: sign, digits, point, decimals, exponent, blanks
        std::string t;
        const unsigned char shape = in.Next();
        if (shape & 1) {
            t += ' ';
        }
        if (shape & 2) {
            t += (shape & 4) ? '-' : '+';
        }
        const std::size_t whole = in.Next() % 18;
        for (std::size_t i = 0; i < whole; ++i) {
            t.push_back(static_cast<char>('0' + in.Next() % 10));
        }
        if (shape & 8) {
            t += '.';
            const std::size_t decimals = in.Next() % 8;
            for (std::size_t i = 0; i < decimals; ++i) {
                t.push_back(static_cast<char>('0' + in.Next() % 10));
            }
        }
        if (shape & 16) {
            t += (shape & 32) ? "E-" : "e";
            t += std::to_string(in.Next() % 40);
        }
        if (shape & 64) {
            t += ' ';
        }
        return t;
    }
    }
}

// The fault's field alone in the worked record: it really does not come back.
void CheckFault(const std::vector<std::string>& worked, const TFieldFault& fault, std::string_view cell) {
    const TLayoutField& f = FieldOf(fault.column);
    std::vector<std::string> cells = worked;
    cells[fault.column] = std::string(cell);
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    std::string line;
    try {
        line = Layout().Format(views);
    } catch (const ECellConvertError&) {
        FUZZ_CHECK(fault.written.empty() && fault.fault == TCellFault::NotANumber);
        return;
    }
    const std::string_view written = std::string_view(line).substr(f.start - 1, f.width);
    FUZZ_CHECK(!fault.written.empty() || (f.conversion == TFieldConversion::Whole && !ReadNumber(cell)));
    FUZZ_CHECK(fault.written.empty() || written == fault.written);
    if (!FitsPicture(f, written) || (f.conversion == TFieldConversion::Whole && !ReadNumber(cell))) {
        return;
    }
    TParsedRow row;
    try {
        if (!Layout().Parse(line, row)) {
            return;
        }
    } catch (const EConvertError&) {
        return;
    }
    if (SameCell(f, cell, row.Cells()[fault.column])) {
        Describe(fault.column, cell, row.Cells()[fault.column]);
    }
    FUZZ_CHECK(!SameCell(f, cell, row.Cells()[fault.column]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const std::vector<std::string> worked = WorkedCells();
    const TRecordLayout& layout = Layout();
    TInput in{fuzz::Bytes(data, size)};
    std::vector<std::string> cells(layout.Columns());
    for (std::size_t c = 0; c < cells.size(); ++c) {
        cells[c] = MakeCell(FieldOf(c), worked[c], in);
    }
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    std::vector<TFieldFault> faults;
    const std::size_t found = layout.FindFieldFaults(views, faults);
    FUZZ_CHECK(found == faults.size());
    FUZZ_CHECK(layout.FieldsComeBack(views) == faults.empty());
    for (std::size_t i = 0; i < faults.size(); ++i) {
        FUZZ_CHECK(faults[i].column < cells.size());
        FUZZ_CHECK(i == 0 || faults[i - 1].column < faults[i].column);
        CheckFault(worked, faults[i], views[faults[i].column]);
    }
    if (!faults.empty()) {
        return 0;
    }
    const std::string line = layout.Format(views);
    FUZZ_CHECK(line.size() == layout.LineLength());
    for (const TLayoutField& f : layout.Fields()) {
        FUZZ_CHECK(f.column < 0 || FitsPicture(f, std::string_view(line).substr(f.start - 1, f.width)));
    }
    TParsedRow row;
    FUZZ_CHECK(layout.Parse(line, row));
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (!SameCell(FieldOf(c), cells[c], row.Cells()[c])) {
            Describe(c, cells[c], row.Cells()[c]);
        }
        FUZZ_CHECK(SameCell(FieldOf(c), cells[c], row.Cells()[c]));
    }
    return 0;
}
