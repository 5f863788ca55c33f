#include "media/RecordLayout.h"

#include "media/CodeTable.h"
#include "media/FillOps.h"
#include "text/Exception.h"
#include "text/Numbers.h"
#include "text/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace norvalt {

TRecordLayout::TRecordLayout(std::size_t lineLength, std::vector<TLayoutField> fields)
    : lineLength_(lineLength), fields_(std::move(fields)) {
    std::size_t end = 0;
    for (const TLayoutField& f : fields_) {
        if (f.start != end + 1 || (f.column >= 0 && static_cast<std::size_t>(f.column) != columns_) ||
            (f.conversion == TFieldConversion::Code && (f.table == nullptr || f.width != 1))) {
            throw std::logic_error("a layout's fields must follow each other, their columns in order");
        }
        end = f.start + f.width - 1;
        if (f.column >= 0) {
            ++columns_;
        }
    }
    if (end != lineLength_ || columns_ > kMaxColumns) {
        throw std::logic_error("a layout's fields must fill its line");
    }
    for (TLayoutField& f : fields_) {
        if (f.conversion == TFieldConversion::Rate || f.conversion == TFieldConversion::Decimal ||
            f.conversion == TFieldConversion::Whole) {
            f.picture = TPicture::Digits;
        }
    }
    for (const TLayoutField& f : fields_) {
        if (f.conversion == TFieldConversion::Rate || f.conversion == TFieldConversion::Decimal) {
            numberFields_.push_back(&f);
        }
        if (f.conversion == TFieldConversion::Rate) {
            rateFields_.push_back(&f);
        }
    }
}

std::vector<std::string> TRecordLayout::Headings() const {
    std::vector<std::string> headings;
    for (const TLayoutField& f : fields_) {
        if (f.column >= 0) {
            headings.push_back(f.heading);
        }
    }
    return headings;
}

std::size_t TRecordLayout::LongestCellBytes() const {
    std::size_t bytes = 0;
    for (const TLayoutField& f : fields_) {
        if (f.conversion == TFieldConversion::Code) {
            std::size_t longest = f.table->ReadDefault().size();
            for (const std::string& label : f.table->Labels()) {
                longest = std::max(longest, label.size());
            }
            bytes += longest;
        } else if (f.conversion != TFieldConversion::Filler) {
            bytes += f.width;
        }
    }
    return bytes;
}

namespace {

// Writes a row's cells one after another into the row's text, which only
// grows: once it has room for a usual row no write needs more than a compare.
class TRowWriter {
public:
    explicit TRowWriter(std::string& text) : text_(text) {
        if (text_.size() < 512) {
            text_.resize(512);
        }
        Take(0);
    }
    void Put(std::string_view value) {
        Room(value.size());
        CopyBytes(o_, value.data(), value.size());
        o_ += value.size();
    }
    // A code's label, copied as its whole padded block.
    void Label(const TCodeTable& table, char code) {
        const std::size_t block = table.PaddedBytes();
        Room(block);
        const char* from = table.PaddedLabel(code);
        for (std::size_t k = 0; k < block; k += 16) {
            std::memcpy(o_ + k, from + k, 16);
        }
        o_ += table.LabelSize(code);
    }
    // A field's decimal read: digits only are written in place; other forms
    // take the general conversion.
    void Decimal(std::string_view field, std::size_t decimals) {
        if (IsDigitsField(field, decimals)) {
            Room(field.size() + 2);
            o_ = WriteDigitsRead(o_, field, decimals);
        } else {
            Put(DecimalRead(field, static_cast<int>(decimals)));
        }
    }
    std::size_t At() const { return static_cast<std::size_t>(o_ - begin_); }
    std::string_view Text(std::size_t begin, std::size_t end) const {
        return std::string_view(begin_ + begin, end - begin);
    }

private:
    // The test in line, the growing (seldom) in a call of its own.
    void Room(std::size_t bytes) {
        if (bytes > static_cast<std::size_t>(end_ - o_)) {
            Grow(bytes);
        }
    }
    void Grow(std::size_t bytes) {
        const std::size_t at = At();
        text_.resize(std::max(text_.size() * 2, at + bytes));
        Take(at);
    }
    // The text's bytes, written at `at`.
    void Take(std::size_t at) {
        begin_ = text_.data();
        o_ = begin_ + at;
        end_ = begin_ + text_.size();
    }
    std::string& text_;
    char* begin_ = nullptr;
    char* o_ = nullptr; // where the next cell goes
    char* end_ = nullptr;
};

} // namespace

namespace {

// The import's reading of one field (not the filler) into out, which puts a
// text and makes a decimal read: the parse and the export's check share it.
template <typename Out> void ReadField(const TLayoutField& f, std::string_view field, Out& out) {
    switch (f.conversion) {
    case TFieldConversion::Trimmed:
    case TFieldConversion::TrimmedText:
        out.Put(Trim(field));
        break;
    case TFieldConversion::Sequence:
        out.Put(field.substr(1));
        break;
    case TFieldConversion::Verbatim:
    case TFieldConversion::Account:
    case TFieldConversion::Raw:
        out.Put(field);
        break;
    case TFieldConversion::Code:
        out.Label(*f.table, field[0]);
        break;
    case TFieldConversion::Rate:
    case TFieldConversion::Decimal:
    case TFieldConversion::Whole:
        out.Decimal(field, static_cast<std::size_t>(f.decimals));
        break;
    case TFieldConversion::Filler:
        break;
    }
}

} // namespace

bool TRecordLayout::Parse(std::string_view line, TParsedRow& row) const {
    TRowWriter out(row.text);
    // The cells are written in column order, so that the row's text is its
    // cells back to back (a store can take it in one copy).
    if (line.size() != lineLength_) {
        throw std::invalid_argument("a line of the wrong length cannot be parsed");
    }
    // The rates are read before every other field, wherever they stand, so
    // that a rate out of range refuses the line (and a rate that is not a
    // number ends the import) before another field can fail. Seven digits with
    // four implied decimals are always in range; only other forms (a sign, a
    // point, an exponent) need the test.
    for (const TLayoutField* f : rateFields_) {
        const std::string_view field(line.data() + f->start - 1, f->width);
        if (!IsDigitsField(field, static_cast<std::size_t>(f->decimals)) &&
            !RateInRange(DecimalRead(field, f->decimals))) {
            return false;
        }
    }
    std::size_t ends[kMaxColumns];
    for (const TLayoutField& f : fields_) {
        if (f.conversion == TFieldConversion::Filler) {
            continue;
        }
        // Every field lies inside the line (the constructor saw to that).
        ReadField(f, std::string_view(line.data() + f.start - 1, f.width), out);
        ends[f.column] = out.At();
        if (f.conversion == TFieldConversion::Code) {
            row.codes[static_cast<std::size_t>(f.column)] = line[f.start - 1];
        }
    }
    std::size_t begin = 0;
    for (std::size_t c = 0; c < columns_; ++c) {
        row.views[c] = out.Text(begin, ends[c]);
        begin = ends[c];
    }
    row.count = columns_;
    return true;
}

namespace {

// A rate or amount cell written at its place; a cell that is not a number
// raises, naming its column.
void WriteNumber(char* line, const TLayoutField& f, std::string_view text) {
    try {
        WriteDecimalWrite(line + f.start - 1, text, f.decimals, f.width);
    } catch (const EConvertError& e) {
        throw ECellConvertError(static_cast<std::size_t>(f.column), e.Message());
    }
}

// A count, balance or account: without its first point, right-aligned.
void WriteWhole(char* at, std::string_view text, std::size_t width, char fill) {
    if (detail::FindPoint(text) == std::string_view::npos) {
        WriteRightAligned(at, text, width, fill);
    } else {
        WriteRightAligned(at, RemoveFirstPoint(text), width, fill);
    }
}

} // namespace

void TRecordLayout::Check(std::span<const std::string_view> cells) const {
    char line[256];
    std::string wide;
    char* at = line;
    if (lineLength_ > sizeof line) {
        wide.resize(lineLength_);
        at = wide.data();
    }
    for (const TLayoutField* f : numberFields_) {
        const auto c = static_cast<std::size_t>(f->column);
        WriteNumber(at, *f, c < cells.size() ? cells[c] : std::string_view());
    }
}

namespace {

// Whether a count or balance (a number) written into its field reads as a
// number again, as the import reads it. Digits alone always do; a blank or a
// "+" at its start ends up behind the fill's zeros ("0000 5"), a text wider
// than the field is cut, maybe inside its exponent, and taking the point out
// of 1.5E307 gives 15E307, too large for the import's double precision.
bool WholeReadsBack(std::string_view text, std::size_t width, char fill) {
    if (text.size() <= width && IsDigitsField(text, 0)) {
        return true;
    }
    char field[64];
    if (width > sizeof field) {
        return true;
    }
    WriteWhole(field, text, width, fill);
    try {
        DecimalRead(std::string_view(field, width), 0);
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

// Whether `at` falls inside a two-byte character of the text.
bool SplitsCharacter(std::string_view text, std::size_t at) {
    // A lead byte makes a character with the next byte only where that is a
    // trail byte.
    std::size_t i = 0;
    while (i < at) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto t = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        i += c >= 0x81 && c <= 0xFE && ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE)) ? 2 : 1;
    }
    return i != at;
}

} // namespace

std::optional<TUnwritableCell> TRecordLayout::FindUnwritableCell(std::span<const std::string_view> cells,
                                                                 bool splitCharacters) const {
    for (const TLayoutField& f : fields_) {
        if (f.column < 0) {
            continue;
        }
        const auto column = static_cast<std::size_t>(f.column);
        const std::string_view text = column < cells.size() ? cells[column] : std::string_view();
        if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
            return TUnwritableCell{column, TCellFault::LineBreak};
        }
        switch (f.conversion) {
        case TFieldConversion::Whole:
            if (!ReadNumber(text)) {
                return TUnwritableCell{column, TCellFault::NotANumber};
            }
            if (!WholeReadsBack(text, f.width, f.fill)) {
                return TUnwritableCell{column, TCellFault::FieldNotANumber};
            }
            break;
        case TFieldConversion::Rate:
        case TFieldConversion::Decimal:
            // A cell that is no number is the write's own refusal (Check).
            if (!DecimalWriteReadsBack(text, f.decimals, f.width)) {
                return TUnwritableCell{column, TCellFault::FieldNotANumber};
            }
            break;
        case TFieldConversion::Trimmed:
        case TFieldConversion::Sequence:
        case TFieldConversion::Raw:
        case TFieldConversion::Account:
            // Written right-aligned: a long text keeps its first bytes.
            if (splitCharacters && text.size() > f.width && SplitsCharacter(text, f.width)) {
                return TUnwritableCell{column, TCellFault::SplitCharacter};
            }
            break;
        case TFieldConversion::Verbatim:
        case TFieldConversion::TrimmedText:
            // Written left-aligned: a long text keeps its last bytes.
            if (splitCharacters && text.size() > f.width && SplitsCharacter(text, text.size() - f.width)) {
                return TUnwritableCell{column, TCellFault::SplitCharacter};
            }
            break;
        case TFieldConversion::Code:
        case TFieldConversion::Filler:
            break;
        }
    }
    return std::nullopt;
}

std::string TRecordLayout::Format(std::span<const std::string_view> cells) const {
    std::string line;
    line.reserve(lineLength_);
    Append(cells, line);
    return line;
}

namespace {

// One field at its place in the line; inlined into the export's loop over a
// line's fields.
[[gnu::always_inline]] inline void PutField(const TLayoutField& f, std::string_view text, char* line) {
    char* const to = line + f.start - 1;
    switch (f.conversion) {
    case TFieldConversion::Trimmed:
    case TFieldConversion::Sequence:
    case TFieldConversion::Raw:
        WriteRightAligned(to, text, f.width, f.fill);
        break;
    case TFieldConversion::Verbatim:
    case TFieldConversion::TrimmedText:
        WriteLeftAligned(to, text, f.width, ' ');
        break;
    case TFieldConversion::Code:
        *to = f.table->Write(text);
        break;
    case TFieldConversion::Rate:
    case TFieldConversion::Decimal:
        WriteNumber(line, f, text);
        break;
    case TFieldConversion::Whole:
        WriteWhole(to, text, f.width, f.fill);
        break;
    case TFieldConversion::Account:
        if (text == "--") {
            std::memset(to, ' ', f.width);
        } else {
            WriteWhole(to, text, f.width, ' ');
        }
        break;
    case TFieldConversion::Filler:
        std::memset(to, ' ', f.width);
        break;
    }
}

} // namespace

void TRecordLayout::WriteField(const TLayoutField& f, std::string_view text, char* line) const {
    PutField(f, text, line);
}

void TRecordLayout::Append(std::span<const std::string_view> cells, std::string& out) const {
    // Every field has its fixed width, so the line is written in place; a
    // cell that is not a number leaves out as it was.
    const std::size_t at = out.size();
    out.resize(at + lineLength_);
    char* const line = out.data() + at;
    try {
        for (const TLayoutField& f : fields_) {
            const auto c = static_cast<std::size_t>(f.column);
            PutField(f, f.column >= 0 && c < cells.size() ? cells[c] : std::string_view(), line);
        }
    } catch (...) {
        out.resize(at);
        throw;
    }
}

namespace {

bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

bool HasControl(std::string_view text) {
    for (char c : text) {
        if (IsControl(c)) {
            return true;
        }
    }
    return false;
}

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c - '0') > 9) {
            return false;
        }
    }
    return true;
}

// A number cell that surely writes digits which read back as its value: an
// unsigned decimal with no more decimals than the field and room for its
// integer digits and the field's decimals.
bool PlainNumberFits(std::string_view text, std::size_t decimals, std::size_t width) {
    const std::size_t point = detail::FindPoint(text);
    const std::string_view whole = text.substr(0, point);
    if (whole.empty() || !AllDigits(whole) || whole.size() + decimals > width) {
        return false;
    }
    if (point == std::string_view::npos) {
        return true;
    }
    const std::string_view fraction = text.substr(point + 1);
    return !fraction.empty() && fraction.size() <= decimals && AllDigits(fraction);
}

// Whether a field certainly comes back, judged from the cell alone; the usual
// record's every field is settled here, without writing or reading it.
bool ComesBackAtSight(const TLayoutField& f, std::string_view text) {
    const bool digits = f.picture == TPicture::Digits;
    switch (f.conversion) {
    case TFieldConversion::Trimmed:
    case TFieldConversion::TrimmedText:
    case TFieldConversion::Verbatim:
    case TFieldConversion::Raw:
        if (digits) {
            return !text.empty() && text.size() <= f.width && AllDigits(text);
        }
        // A right-aligned text that begins with "-" gets its fill after
        // the "-" ("--" becomes "-  -"): the writer's rule for numbers.
        return text.size() <= f.width && !HasControl(text) &&
               (f.conversion == TFieldConversion::Verbatim || f.conversion == TFieldConversion::TrimmedText ||
                text.empty() || text[0] != '-');
    case TFieldConversion::Sequence:
        return text.size() < f.width && !HasControl(text) && (text.empty() || text[0] != '-');
    case TFieldConversion::Account:
        if (text == "--") {
            return true;
        }
        // An imported account keeps the blanks it was written with.
        return text.size() <= f.width &&
               (digits ? AllDigits(text.substr(std::min(text.find_first_not_of(' '), text.size())))
                       : !HasControl(text) && detail::FindPoint(text) == std::string_view::npos &&
                             (text.empty() || text[0] != '-'));
    case TFieldConversion::Rate:
    case TFieldConversion::Decimal:
        return PlainNumberFits(text, static_cast<std::size_t>(f.decimals), f.width);
    case TFieldConversion::Whole:
        return !text.empty() && text.size() <= f.width && AllDigits(text);
    case TFieldConversion::Code:
    case TFieldConversion::Filler:
        break;
    }
    return false;
}

// Whether written bytes fit a digits picture: digits only; an account blanks
// then digits (or blanks alone); a number one minus sign in front of them.
bool FitsDigits(const TLayoutField& f, std::string_view written) {
    std::size_t i = 0;
    if (f.conversion == TFieldConversion::Account) {
        while (i < written.size() && written[i] == ' ') {
            ++i;
        }
        return AllDigits(written.substr(i));
    }
    if (f.conversion == TFieldConversion::Rate || f.conversion == TFieldConversion::Decimal ||
        f.conversion == TFieldConversion::Whole) {
        if (!written.empty() && written[0] == '-') {
            i = 1;
        }
        return i < written.size() && AllDigits(written.substr(i));
    }
    return !written.empty() && AllDigits(written);
}

// The field's digits, with their sign, as a whole number (a field of at most
// 18 digits that fits its picture).
long long FieldInteger(std::string_view written) {
    long long value = 0;
    const bool minus = !written.empty() && written[0] == '-';
    for (std::size_t i = minus ? 1 : 0; i < written.size(); ++i) {
        value = value * 10 + (written[i] - '0');
    }
    return minus ? -value : value;
}

// Collects one field's import reading as a text.
struct TFieldText {
    std::string text;
    void Put(std::string_view value) { text.append(value); }
    void Label(const TCodeTable& table, char code) { text.append(table.Read(code)); }
    void Decimal(std::string_view field, std::size_t decimals) {
        text += DecimalRead(field, static_cast<int>(decimals));
    }
};

// Whether the import's reading of the written field gives the cell back as
// the import would show it.
bool ReadsBackAsCell(const TLayoutField& f, std::string_view text, std::string_view written,
                     std::string_view read) {
    switch (f.conversion) {
    case TFieldConversion::Trimmed:
    case TFieldConversion::TrimmedText:
    case TFieldConversion::Verbatim:
    case TFieldConversion::Raw:
        if (f.picture == TPicture::Digits) {
            // A date or digit code: its digits, zero-filled in front.
            const std::string_view digits = f.conversion == TFieldConversion::Raw ? text : Trim(text);
            return !digits.empty() && digits.size() <= f.width && Trim(read) == RightAlignFill(digits, f.width, '0');
        }
        return Trim(read) == Trim(text);
    case TFieldConversion::Sequence:
        // The import reads all but the first byte, so a number shorter than
        // the field comes back zero-filled.
        return text.size() < f.width && read == RightAlignFill(text, f.width - 1, f.fill);
    case TFieldConversion::Account:
        return Trim(read) == Trim(text == "--" ? std::string_view() : text);
    case TFieldConversion::Code:
        return read == text;
    case TFieldConversion::Rate:
    case TFieldConversion::Decimal:
    case TFieldConversion::Whole: {
        // The same value at the field's decimals.
        const std::optional<long double> value = ReadNumber(text);
        if (!value || written.size() > 18) {
            return false;
        }
        long double scaled = *value;
        for (int i = 0; i < f.decimals; ++i) {
            scaled *= 10;
        }
        if (!(scaled > -1e18L && scaled < 1e18L)) {
            return false;
        }
        const long long field = FieldInteger(written);
        return f.conversion == TFieldConversion::Whole ? scaled == static_cast<long double>(field)
                                                       : std::llround(scaled) == field;
    }
    case TFieldConversion::Filler:
        break;
    }
    return true;
}

// Why a field written from its cell does not come back, if it does not: the
// bytes break the line or the picture, or the import reads another cell.
std::optional<TCellFault> WrittenFieldFault(const TLayoutField& f, std::string_view text, std::string_view written) {
    if (written.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return TCellFault::LineBreak;
    }
    if (f.conversion == TFieldConversion::Whole && !ReadNumber(text)) {
        return TCellFault::NotANumber;
    }
    if (f.picture == TPicture::Digits ? !FitsDigits(f, written) : HasControl(written)) {
        return TCellFault::Picture;
    }
    const bool keepsLast =
        f.conversion == TFieldConversion::Verbatim || f.conversion == TFieldConversion::TrimmedText;
    if (f.picture == TPicture::Text && text.size() > f.width &&
        SplitsCharacter(text, keepsLast ? text.size() - f.width : f.width)) {
        return TCellFault::SplitCharacter;
    }
    TFieldText read;
    try {
        ReadField(f, written, read);
    } catch (const EConvertError&) {
        return TCellFault::FieldNotANumber;
    }
    if (!ReadsBackAsCell(f, text, written, read.text)) {
        return TCellFault::ReadsBack;
    }
    return std::nullopt;
}

} // namespace

std::size_t TRecordLayout::CollectFieldFaults(std::span<const std::string_view> cells,
                                              std::vector<TFieldFault>* faults) const {
    std::size_t found = 0;
    std::string line; // made only when a field needs writing
    for (const TLayoutField& f : fields_) {
        if (f.column < 0) {
            continue;
        }
        const auto column = static_cast<std::size_t>(f.column);
        const std::string_view text = column < cells.size() ? cells[column] : std::string_view();
        std::optional<TCellFault> fault;
        std::string_view written;
        if (f.conversion == TFieldConversion::Code) {
            const char code = f.table->Write(text);
            if (f.table->Read(code) == text) {
                continue;
            }
            fault = TCellFault::ReadsBack;
            if (line.empty()) {
                line.assign(lineLength_, ' ');
            }
            line[f.start - 1] = code;
            written = std::string_view(line).substr(f.start - 1, 1);
        } else {
            if (ComesBackAtSight(f, text)) {
                continue;
            }
            if (line.empty()) {
                line.assign(lineLength_, ' ');
            }
            try {
                PutField(f, text, line.data());
                written = std::string_view(line).substr(f.start - 1, f.width);
                fault = WrittenFieldFault(f, text, written);
            } catch (const ECellConvertError&) {
                fault = TCellFault::NotANumber;
            }
            if (!fault) {
                continue;
            }
        }
        ++found;
        if (faults == nullptr) {
            return found;
        }
        faults->push_back(TFieldFault{column, *fault, std::string(written)});
    }
    return found;
}

std::size_t TRecordLayout::FindFieldFaults(std::span<const std::string_view> cells,
                                           std::vector<TFieldFault>& faults) const {
    return CollectFieldFaults(cells, &faults);
}

bool TRecordLayout::FieldsComeBack(std::span<const std::string_view> cells) const {
    return CollectFieldFaults(cells, nullptr) == 0;
}

bool TRecordLayout::FieldsPlain(std::string_view line) const {
    if (line.size() != lineLength_) {
        return false;
    }
    for (const TLayoutField& f : fields_) {
        // A code that the export writes back as it stands reads back as its
        // label; the filler is no cell.
        if (f.column < 0 || f.conversion == TFieldConversion::Code) {
            continue;
        }
        const std::string_view field(line.data() + f.start - 1, f.width);
        switch (f.conversion) {
        case TFieldConversion::Rate:
        case TFieldConversion::Decimal:
        case TFieldConversion::Whole:
            if (!IsDigitsField(field, static_cast<std::size_t>(f.decimals))) {
                return false;
            }
            break;
        default:
            if (f.picture == TPicture::Digits ? !FitsDigits(f, field) : HasControl(field)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace norvalt
