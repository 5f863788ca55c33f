/*
 * Reads an .xlsx workbook held in memory: minizip opens the ZIP container through callbacks over
 * the byte string, and expat parses each XML part piece by piece into small handler structs. Open
 * follows the relationships from the package to the workbook part, its sheets' parts, the shared
 * strings and the styles, and keeps what it found in State. ReadSheet then streams one worksheet
 * part into rows of UTF-8 text, using those shared strings and styles. Number cells become text by
 * their style's number format: dates as yyyy-mm-dd, digit-only formats rounded and padded as the
 * sheet shows them, any other format as a plain decimal.
 */
#include "sheets/XlsxReader.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <expat.h>
#include <unzip.h>

namespace norvalt {

namespace {

// The workbook's bytes as a file for minizip: it reads the ZIP container from
// memory, so that the file itself is read by the program's own reader.
struct TMemoryFile {
    // bytes points at State::bytes, which stays in place while the zip handle is open; at is the
    // read position.
    const std::string* bytes = nullptr;
    std::size_t at = 0;
};

// The opaque pointer doubles as the stream handle; the file name and mode are ignored, and each
// open rewinds to the start.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int) {
    auto* file = static_cast<TMemoryFile*>(opaque);
    file->at = 0;
    return file;
}
uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* file = static_cast<TMemoryFile*>(stream);
    // Reads no more than what is left, so a read at the end returns 0.
    const std::size_t n = std::min<std::size_t>(size, file->bytes->size() - file->at);
    std::memcpy(buf, file->bytes->data() + file->at, n);
    file->at += n;
    return static_cast<uLong>(n);
}
// The container is only read, so a write takes nothing.
uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) {
    return static_cast<TMemoryFile*>(stream)->at;
}
// The offset counts from the start, the current position or the end, as minizip asks; a target
// past the end is refused with -1 and the position stays where it was.
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<TMemoryFile*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = file->at;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = file->bytes->size();
    }
    if (base + offset > file->bytes->size()) {
        return -1;
    }
    file->at = static_cast<std::size_t>(base + offset);
    return 0;
}
// Nothing to close: the bytes belong to State.
int ZCALLBACK MemoryClose(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK MemoryError(voidpf, voidpf) {
    return 0;
}

// An element's name without its namespace prefix.
std::string_view LocalName(const XML_Char* name) {
    // For "x:sheet" this gives "sheet", so parts whose elements carry a namespace prefix read the
    // same as parts without one.
    std::string_view n(name);
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// expat passes attributes as a null-ended list of name and value pairs; the first whose local name
// matches wins, so a prefixed "r:id" is found by asking for "id".
const XML_Char* Attribute(const XML_Char** attributes, std::string_view wanted) {
    for (std::size_t i = 0; attributes[i]; i += 2) {
        if (LocalName(attributes[i]) == wanted) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

// Parses one XML part with a handler object, piece by piece.
template <class THandler>
class TXmlParse {
public:
    // The handler's Start and End get element names with any prefix removed; expat may hand one
    // stretch of text in several runs, so Text can be called more than once for it.
    explicit TXmlParse(THandler& handler) : parser_(XML_ParserCreate(nullptr)) {
        XML_SetUserData(parser_, &handler);
        XML_SetElementHandler(
            parser_,
            [](void* h, const XML_Char* name, const XML_Char** attributes) {
                static_cast<THandler*>(h)->Start(LocalName(name), attributes);
            },
            [](void* h, const XML_Char* name) { static_cast<THandler*>(h)->End(LocalName(name)); });
        XML_SetCharacterDataHandler(parser_, [](void* h, const XML_Char* s, int len) {
            static_cast<THandler*>(h)->Text(std::string_view(s, static_cast<std::size_t>(len)));
        });
    }
    ~TXmlParse() { XML_ParserFree(parser_); }
    TXmlParse(const TXmlParse&) = delete;
    TXmlParse& operator=(const TXmlParse&) = delete;

    // False, with Error() telling, when the text is not well-formed XML.
    bool Feed(std::string_view piece, bool last) {
        // The last piece tells expat that the document ends, so an element left open is reported
        // then; pieces come from ReadPart at 1 MiB at most, which fits the int size expat takes.
        if (XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), last ? 1 : 0) != XML_STATUS_OK) {
            error_ = std::string(XML_ErrorString(XML_GetErrorCode(parser_))) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(parser_));
            return false;
        }
        return true;
    }
    const std::string& Error() const { return error_; }

private:
    XML_Parser parser_;
    std::string error_;
};

// A relationships part: each Id's target.
struct TRelsHandler {
    // The transparent comparator lets find work with any string-like key.
    std::map<std::string, std::string, std::less<>> targets;
    std::string officeDocument;
    void Start(std::string_view name, const XML_Char** attributes) {
        if (name != "Relationship") {
            return;
        }
        const XML_Char* id = Attribute(attributes, "Id");
        const XML_Char* target = Attribute(attributes, "Target");
        const XML_Char* type = Attribute(attributes, "Type");
        if (id && target) {
            targets[id] = target;
        }
        // The package's own relationships name the workbook part by a type ending in
        // /officeDocument; when several do, the last one wins.
        if (target && type && std::string_view(type).ends_with("/officeDocument")) {
            officeDocument = target;
        }
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// The workbook part: its sheets' names and relationship ids.
struct TWorkbookHandler {
    std::vector<std::string> names;
    std::vector<std::string> ids;
    bool date1904 = false; // the serial numbers of dates count from 1904
    void Start(std::string_view name, const XML_Char** attributes) {
        if (name == "workbookPr") {
            const XML_Char* system = Attribute(attributes, "date1904");
            // Absent, or any value other than "1" or "true", keeps the 1900 system.
            date1904 = system && (std::string_view(system) == "1" || std::string_view(system) == "true");
        }
        if (name != "sheet") {
            return;
        }
        const XML_Char* sheetName = Attribute(attributes, "name");
        // The relationship id sits in the relationships namespace; its local name is "id".
        const XML_Char* id = Attribute(attributes, "id");
        // names and ids stay in step, one entry each per sheet, with an empty string where an
        // attribute is absent.
        names.emplace_back(sheetName ? sheetName : "");
        ids.emplace_back(id ? id : "");
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// The shared strings: each item's texts joined, without its phonetic runs.
struct TSharedStringsHandler {
    std::vector<std::string> strings;
    // A depth count, so text in nested phonetic runs is skipped until the outermost rPh closes.
    int phonetic = 0;
    bool inText = false;
    void Start(std::string_view name, const XML_Char**) {
        if (name == "si") {
            // Every si starts a string, even one that stays empty, so the strings' indices match
            // the numbers the sheets use.
            strings.emplace_back();
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && phonetic == 0 && !strings.empty()) {
            inText = true;
        }
    }
    void End(std::string_view name) {
        if (name == "rPh") {
            --phonetic;
        } else if (name == "t") {
            inText = false;
        }
    }
    void Text(std::string_view s) {
        if (inText) {
            strings.back() += s;
        }
    }
};

// The number format code of a built-in format id, for those that show digits;
// the others show the value in plain notation.
std::string_view BuiltInFormat(int id) {
    // Ids 3, 37 and 38 show the same digits, as do 4, 39 and 40; 49 is text, and NumberCellText
    // shows it like General.
    switch (id) {
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
    case 37:
    case 38:
        return "#,##0";
    case 4:
    case 39:
    case 40:
        return "#,##0.00";
    case 49:
        return "@";
    default:
        return "General";
    }
}

// Whether a built-in format id shows a date: the ids every locale has
// (14 to 17 and 22), and the Traditional Chinese ones, whose dates are in the
// Republic of China era (27 to 31, 36, 50, 51, 54, 57 and 58). The ids that
// show a time of day alone (18 to 21, 32 to 35, 45 to 47 and others) do not.
bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || id == 50 || id == 51 ||
           id == 54 || id == 57 || id == 58;
}

// The styles part: each cell style's number format code.
struct TStylesHandler {
    std::map<int, std::string> custom;
    // One number format id per xf inside cellXfs, in order, so a cell's s attribute is an index
    // into it; an xf without numFmtId gets 0, General.
    std::vector<int> cellFormatIds;
    // xf elements also appear under cellStyleXfs; only those inside cellXfs are the styles cells
    // point to.
    bool inCellXfs = false;
    void Start(std::string_view name, const XML_Char** attributes) {
        if (name == "numFmt") {
            const XML_Char* id = Attribute(attributes, "numFmtId");
            const XML_Char* code = Attribute(attributes, "formatCode");
            if (id && code) {
                // atoi gives 0 for an id that is not a number.
                custom[std::atoi(id)] = code;
            }
        } else if (name == "cellXfs") {
            inCellXfs = true;
        } else if (name == "xf" && inCellXfs) {
            const XML_Char* id = Attribute(attributes, "numFmtId");
            cellFormatIds.push_back(id ? std::atoi(id) : 0);
        }
    }
    void End(std::string_view name) {
        if (name == "cellXfs") {
            inCellXfs = false;
        }
    }
    void Text(std::string_view) {}
};

// The column of a cell reference such as "AB12", from 0; -1 when it has none.
long ColumnOfReference(std::string_view ref) {
    // Letters are read in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, less 1 is column 27.
    // Reading stops at four letters, which keeps the number small; the caller turns away columns
    // past kMaxSheetColumns.
    long column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && i < 4; ++i) {
        const char c = ref[i];
        if (c >= 'A' && c <= 'Z') {
            column = column * 26 + (c - 'A' + 1);
        } else if (c >= 'a' && c <= 'z') {
            column = column * 26 + (c - 'a' + 1);
        } else {
            break;
        }
    }
    // A reference with no leading letter, such as "12", gives -1.
    return i == 0 ? -1 : column - 1;
}

// The most columns a sheet of the file format has; a reference past it is
// taken as no reference.
constexpr long kMaxSheetColumns = 16384;
// Row numbers past this are likewise taken as no reference.
constexpr long kMaxSheetRows = 1048576;

// What a cell style's number format shows.
struct TCellStyle {
    std::string format; // its code; for built-in ones other than digits, "General"
    bool date = false;  // a date
    bool time = false;  // a date with its time of day
};

// A worksheet part: its cells, put into rows as they come.
struct TSheetHandler {
    // rows, shared and styles are set by ReadSheet and belong to it and to State; error keeps only
    // the first fault found.
    TSheetRows* rows = nullptr;
    bool date1904 = false;
    const std::vector<std::string>* shared = nullptr;
    const std::vector<TCellStyle>* styles = nullptr;
    std::string error;
    // Asked at the end of every row, with the share of the part read so far.
    const std::function<bool(double)>* keepGoing = nullptr;
    // ReadSheet sets share before each piece is fed, so at a row's end it is the share of the
    // part's bytes read so far.
    double share = 0;
    bool cancelled = false;

    // row and column follow the r attributes, and without them count on from the cell before, so
    // cells without references fill in order.
    long row = -1;    // from 0
    long column = -1; // from 0
    // The cell's t attribute, "n" when absent.
    std::string type;
    std::size_t style = 0;
    // The cell's raw text, gathered from its v element or from the t elements of its inline
    // string.
    std::string value;
    bool inValue = false;
    bool inInline = false;
    int phonetic = 0;

    void Start(std::string_view name, const XML_Char** attributes) {
        if (name == "row") {
            const XML_Char* r = Attribute(attributes, "r");
            const long n = r ? std::atol(r) : 0;
            // A missing or out-of-range row number takes the row after the last; row starts at -1,
            // so the first such row is 0.
            row = (n >= 1 && n <= kMaxSheetRows) ? n - 1 : row + 1;
            // The column is reset, so a cell without a reference at the start of a row goes to
            // column 0.
            column = -1;
        } else if (name == "c") {
            const XML_Char* r = Attribute(attributes, "r");
            const long c = r ? ColumnOfReference(r) : -1;
            // A bad or too large reference takes the column after the last.
            column = (c >= 0 && c < kMaxSheetColumns) ? c : column + 1;
            const XML_Char* t = Attribute(attributes, "t");
            type = t ? t : "n";
            const XML_Char* s = Attribute(attributes, "s");
            // atol gives 0 for text that is not a number, which is the first style.
            style = s ? static_cast<std::size_t>(std::atol(s)) : 0;
            // value is cleared for each cell, because Text only ever appends to it.
            value.clear();
        } else if (name == "v") {
            inValue = true;
        } else if (name == "is") {
            inInline = true;
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && inInline && phonetic == 0) {
            // Inside an inline string, the text of every t outside phonetic runs joins value, as
            // the shared strings are built.
            inValue = true;
        }
    }
    void End(std::string_view name) {
        // keepGoing is asked once at the end of each row, and only while it is set and has not
        // said stop; once cancelled is set, no later cell is stored.
        if (name == "row" && keepGoing && *keepGoing && !cancelled && !(*keepGoing)(share)) {
            cancelled = true;
        }
        // v and t share the inValue flag, so the end of either stops gathering.
        if (name == "v" || name == "t") {
            inValue = false;
        } else if (name == "is") {
            inInline = false;
        } else if (name == "rPh") {
            --phonetic;
        } else if (name == "c") {
            // A cell is stored only when it closes, after all its text has come.
            Put();
        }
    }
    void Text(std::string_view s) {
        if (inValue) {
            value += s;
        }
    }
    void Put() {
        // Cells after a stop, or at a position that could not be found, are dropped.
        if (cancelled || row < 0 || column < 0 || column >= kMaxSheetColumns) {
            return;
        }
        std::string text;
        if (type == "s") {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
            // The index must be all digits and within the shared strings; otherwise the first such
            // fault is kept, the cell is dropped, and ReadSheet stops feeding after the current
            // piece.
            if (ec != std::errc() || end != value.data() + value.size() || index >= shared->size()) {
                if (error.empty()) {
                    error = "a cell names a shared string that the workbook does not have";
                }
                return;
            }
            text = (*shared)[index];
        } else if (type == "b") {
            // A boolean's "1" gives TRUE, any other value that is not empty gives FALSE, and an
            // empty value stores nothing.
            text = value == "1" ? "TRUE" : (value.empty() ? "" : "FALSE");
        } else if (type == "n") {
            if (value.empty()) {
                // A number cell without a value is a styled blank and stores nothing.
                return;
            }
            // A style index past the styles, as when the workbook has no styles part, is read as
            // General.
            const TCellStyle* cellStyle = style < styles->size() ? &(*styles)[style] : nullptr;
            if (cellStyle && cellStyle->date) {
                text = DateCellText(value, date1904, cellStyle->time);
            } else {
                text = NumberCellText(value, cellStyle ? std::string_view(cellStyle->format) : "General");
            }
        } else {
            text = value; // str, inlineStr, e: the text as it stands
        }
        // Empty texts are never stored, so rows and cells only grow as far as the last cell that
        // has text.
        if (text.empty()) {
            return;
        }
        auto& r = *rows;
        // Rows and cells grow to fit, so any row or column skipped between references becomes
        // empty strings.
        if (static_cast<std::size_t>(row) >= r.size()) {
            r.resize(static_cast<std::size_t>(row) + 1);
        }
        auto& cells = r[static_cast<std::size_t>(row)];
        if (static_cast<std::size_t>(column) >= cells.size()) {
            cells.resize(static_cast<std::size_t>(column) + 1);
        }
        cells[static_cast<std::size_t>(column)] = std::move(text);
    }
};

// A part's path inside the container from a relationship's target, which is
// relative to the folder of the part that names it, or absolute.
std::string PartPath(std::string_view folder, std::string_view target) {
    // An absolute target loses its leading slash, since paths in the container have none:
    // "/xl/workbook.xml" gives "xl/workbook.xml".
    if (target.starts_with('/')) {
        return std::string(target.substr(1));
    }
    std::string path(folder);
    // Each "../" removes the folder's last part: folder "xl/worksheets/" with "../styles.xml"
    // drops the trailing slash, cuts back to "xl/", and gives "xl/styles.xml".
    while (target.starts_with("../")) {
        target.remove_prefix(3);
        // Going up from the top keeps an empty folder.
        if (!path.empty()) {
            path.pop_back();
            const std::size_t slash = path.rfind('/');
            path.erase(slash == std::string::npos ? 0 : slash + 1);
        }
    }
    path += target;
    return path;
}

// The folder keeps its trailing slash: "xl/workbook.xml" gives "xl/", and a path without a slash
// gives an empty folder.
std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The plain decimal text of a value with at most `significant` significant
// digits: no exponent, no trailing zeros after the point.
std::string PlainDecimal(double value, int significant) {
    char buf[64];
    // Scientific notation with significant - 1 decimals rounds to that many significant digits:
    // 1234.5 at 15 gives "1.23450000000000e+03".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    if (ec != std::errc()) {
        return "0";
    }
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (s.starts_with('-')) {
        out += '-';
        s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    int exponent = 0;
    // A "+" in the exponent is stepped over, since from_chars does not take it, while a "-" is
    // read as part of the number.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    std::string digits;
    for (const char c : s.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    // digits d1 d2 d3 ... mean d1.d2d3... × 10^exponent.
    const int point = exponent + 1; // digits before the point
    std::string whole, fraction;
    // 0.00123 has exponent -3 and so point -2: two zeros go before the digits, giving "0.00123"
    // once the trailing zeros are trimmed.
    if (point <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        whole = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        // With digits "123450000000000" and exponent 3, point is 4: whole "1234", fraction
        // "50000000000", trimmed to "5", giving "1234.5".
        whole = digits.substr(0, static_cast<std::size_t>(point));
        fraction = digits.substr(static_cast<std::size_t>(point));
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    // A value that comes to zero, -0 included, gives "0" without a sign.
    if (whole == "0" && fraction.empty()) {
        return "0";
    }
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

} // namespace

namespace {

// A plain decimal ("-12.345") rounded half away from zero to `decimals`
// places, as a spreadsheet shows it, without zeros at the end of its
// fraction.
std::string RoundDecimal(const std::string& plain, int decimals) {
    const bool negative = plain.starts_with('-');
    const std::string unsigned_ = negative ? plain.substr(1) : plain;
    // Without a point, point is the size, so the whole text is the whole part and the fraction is
    // empty.
    const std::size_t point = std::min(unsigned_.find('.'), unsigned_.size());
    std::string whole = unsigned_.substr(0, point);
    std::string fraction = point < unsigned_.size() ? unsigned_.substr(point + 1) : "";
    if (fraction.size() > static_cast<std::size_t>(decimals)) {
        // Only the first dropped digit decides, and it is read from the decimal text, not the
        // binary value: "2.345" at 2 places gives "2.35".
        const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
        fraction.resize(static_cast<std::size_t>(decimals));
        if (up) {
            std::string all = whole + fraction;
            bool carry = true;
            // Adds one to the last kept digit, carrying leftward through nines.
            for (std::size_t i = all.size(); i > 0 && carry; --i) {
                char& d = all[i - 1];
                carry = d == '9';
                d = carry ? '0' : static_cast<char>(d + 1);
            }
            if (carry) {
                all.insert(0, 1, '1'); // 9.99 carried to 10.00
            }
            // The fraction keeps its length, so splitting from the end stays right when a digit
            // was put in front.
            whole = all.substr(0, all.size() - fraction.size());
            fraction = all.substr(all.size() - fraction.size());
        }
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string out = whole.empty() ? "0" : whole;
    if (!fraction.empty()) {
        out += '.' + fraction;
    }
    // The sign comes back only when some digit is not zero, so "-0.004" at 2 places gives "0".
    if (negative && out.find_first_not_of("0.") != std::string::npos) {
        out.insert(0, 1, '-');
    }
    return out;
}

} // namespace

std::string NumberCellText(std::string_view value, std::string_view format) {
    double number = 0;
    // The whole value must read as a number; otherwise it is returned as it stands.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size()) {
        return std::string(value); // not a number after all: the text as it stands
    }
    // The value as the spreadsheet keeps it, to its 15 significant digits.
    const std::string plain = PlainDecimal(number, 15);
    // The first section of a format of digits only: "0", "000000", "0.00",
    // "#,##0.00" and the like. Its decimals round the value as the sheet
    // shows it, and its zeros before the point give the leading zeros of a
    // code; zeros at the end of the fraction are no part of the value.
    const std::string_view section = format.substr(0, format.find(';'));
    // "0.00" or "#,##0" qualify, while "#" alone, "0%" or "@" do not, so percentages and text
    // formats show the plain value.
    const bool digitsOnly = !section.empty() && section.find_first_not_of("0#,.") == std::string_view::npos &&
                            section.find('0') != std::string_view::npos;
    if (!digitsOnly) {
        return plain; // General and every other format
    }
    const std::size_t point = section.find('.');
    const std::string_view wholePart = section.substr(0, point);
    const std::string_view fractionPart = point == std::string_view::npos ? "" : section.substr(point + 1);
    // Zeros before the point set the least width of the whole part: 42 under "000000" gives
    // "000042".
    const auto zeros = static_cast<std::size_t>(std::count(wholePart.begin(), wholePart.end(), '0'));
    // Both 0 and # after the point count as places, so "#,##0.0#" rounds to two, and RoundDecimal
    // then drops the zeros at the end.
    const auto decimals = static_cast<int>(std::count(fractionPart.begin(), fractionPart.end(), '0') +
                                           std::count(fractionPart.begin(), fractionPart.end(), '#'));
    std::string text = RoundDecimal(plain, decimals);
    const bool negative = text.starts_with('-');
    if (negative) {
        text.erase(0, 1);
    }
    // Padding is added after the sign is taken off, so -42 under "0000" gives "-0042"; the
    // format's thousands separators are never written.
    const std::size_t dot = std::min(text.find('.'), text.size());
    if (dot < zeros) {
        text.insert(0, zeros - dot, '0');
    }
    return negative ? "-" + text : text;
}

namespace {

// The letters of a format code that stand for parts of a date or time, in
// lower case, without quoted texts, escaped characters, the characters after
// _ and * (spacing and fill), the words General, AM/PM and A/P, and
// [brackets] other than elapsed times such as [h] (given as "h").
std::string FormatLetters(std::string_view format) {
    std::string letters;
    auto startsWith = [&](std::size_t i, std::string_view word) {
        if (format.size() - i < word.size()) {
            return false;
        }
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(format[i + k])) != word[k]) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '"') {
            // A quoted text is skipped up to its closing quote, or to the end when there is none.
            i = std::min(format.find('"', i + 1), format.size());
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after a backslash, _ or * is skipped along with it.
            ++i;
        } else if (c == '[') {
            const std::size_t end = std::min(format.find(']', i + 1), format.size());
            const std::string_view inside = format.substr(i + 1, end - i - 1);
            // Elapsed times such as [h], [mm] or [ss] count as a time; colours, locales and
            // conditions in brackets add no letters.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
                letters += 'h';
            }
            i = end;
        } else if (startsWith(i, "general")) {
            i += 6;
        } else if (startsWith(i, "am/pm")) {
            i += 4;
        } else if (startsWith(i, "a/p")) {
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return letters;
}

// Days from 1970-01-01 of a date of the Gregorian calendar, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    y -= m <= 2;
    // Rounds toward negative infinity, so years before 0 fall in the right 400-year era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The day of the March-based year: (153 * month + 2) / 5 gives the days before each month
    // counted from March.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    // Undoes DaysFromCivil: moves the count to start at 0000-03-01, splits it into 400-year eras,
    // then into years, the day of the year, and months counted from March.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

} // namespace

bool ShowsDate(std::string_view format) {
    const std::string letters = FormatLetters(format);
    auto has = [&](char c) { return letters.find(c) != std::string::npos; };
    // y or d shows a date; m alone could be minutes, so it counts as a month only when there is no
    // h or s, and e with m covers era-year formats; "mm:ss" gives false, "yyyy/m/d" true.
    return has('y') || has('d') || (has('m') && !has('h') && !has('s')) || (has('e') && has('m'));
}

bool ShowsTimeOfDay(std::string_view format) {
    const std::string letters = FormatLetters(format);
    // Any h or s, an elapsed [h] included, marks a time of day.
    return letters.find_first_of("hs") != std::string::npos;
}

std::string DateCellText(std::string_view value, bool date1904, bool withTime) {
    double serial = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), serial);
    // 2958466 is the day after 9999-12-31 in either system.
    if (ec != std::errc() || end != value.data() + value.size() || !(serial >= 0) || serial >= 2958466) {
        return NumberCellText(value, "General");
    }
    long long days = 0;
    long long seconds = 0;
    if (withTime) {
        // With a time, the serial is first rounded to the nearest second, so 0.99999999 carries
        // into day 1 at 00:00:00 instead of showing 23:59:59.
        const auto total = static_cast<long long>(std::llround(serial * 86400));
        days = total / 86400;
        seconds = total % 86400;
    } else {
        // Without a time, the part of the day after midnight is dropped.
        days = static_cast<long long>(std::floor(serial));
    }
    long long from = 0;
    if (date1904) {
        // In the 1904 system day 0 is 1904-01-01.
        from = DaysFromCivil(1904, 1, 1);
    } else if (days >= 1 && days < 60) {
        // In the 1900 system day 1 is 1900-01-01, so counting starts from the day before.
        from = DaysFromCivil(1899, 12, 31);
    } else if (days > 60) {
        // The 1900 system counts a 29 February 1900 that never was.
        from = DaysFromCivil(1899, 12, 30);
    } else {
        // Day 0 and day 60 have no real date in the 1900 system, so they show as numbers.
        return NumberCellText(value, "General");
    }
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(from + days, y, m, d);
    // Near the top of the range, the 1904 system's count runs past the year 9999, and such a value
    // shows as a number.
    if (y > 9999) {
        return NumberCellText(value, "General");
    }
    char text[32];
    int n = std::snprintf(text, sizeof text, "%04lld-%02u-%02u", y, m, d);
    // The text is yyyy-mm-dd, followed by " hh:mm:ss" when the style shows a time.
    if (withTime) {
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %02lld:%02lld:%02lld",
                           seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return std::string(text, static_cast<std::size_t>(n));
}

// Everything one opened workbook needs. bytes must not move while zip is open, since file points
// into it.
struct TXlsxReader::State {
    std::string bytes;
    TMemoryFile file;
    unzFile zip = nullptr;
    std::vector<std::string> names;
    std::vector<std::string> paths;
    std::vector<std::string> shared;
    std::vector<TCellStyle> styles;
    bool date1904 = false;

    ~State() {
        // unzClose runs in the destructor body, before the members are destroyed, so the zip
        // handle is closed while the bytes are still there.
        if (zip) {
            unzClose(zip);
        }
    }

    // Reads a part of the container piece by piece into `feed`; nothing when
    // it was read whole, otherwise why not. A part that is not there is
    // `missing` when optional, an error otherwise.
    std::optional<std::string> ReadPart(const std::string& path, bool& missing,
                                        const std::function<bool(std::string_view, bool, double)>& feed) {
        missing = false;
        // The 1 asks for a case-sensitive match of the part's name.
        if (unzLocateFile(zip, path.c_str(), 1) != UNZ_OK) {
            missing = true;
            return std::nullopt;
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            return "the part " + path + " cannot be opened";
        }
        // One 1 MiB buffer is reused for every piece, so the part is never held decompressed as a
        // whole.
        std::string piece(1 << 20, '\0');
        std::uint64_t done = 0;
        std::optional<std::string> error;
        for (;;) {
            const int n = unzReadCurrentFile(zip, piece.data(), static_cast<unsigned>(piece.size()));
            if (n < 0) {
                error = "the part " + path + " is damaged";
                break;
            }
            done += static_cast<std::uint64_t>(n);
            const double share =
                info.uncompressed_size ? static_cast<double>(done) / static_cast<double>(info.uncompressed_size) : 1;
            // The final call has n == 0 and an empty piece, which tells the parser that the part
            // has ended.
            if (!feed(std::string_view(piece.data(), static_cast<std::size_t>(n)), n == 0, share)) {
                // An empty error marks a stop asked for by feed, which callers tell apart from a
                // read error.
                error = "";
                break;
            }
            if (n == 0) {
                break;
            }
        }
        // A checksum fault is reported only when no other error or stop came first.
        if (unzCloseCurrentFile(zip) == UNZ_CRCERROR && !error) {
            error = "the part " + path + " is damaged (its checksum differs)";
        }
        return error;
    }

    template <class THandler>
    std::optional<std::string> ParsePart(const std::string& path, THandler& handler, bool optional) {
        TXmlParse<THandler> parse(handler);
        bool missing = false;
        auto error = ReadPart(path, missing, [&](std::string_view piece, bool last, double) {
            return parse.Feed(piece, last);
        });
        if (missing) {
            // A missing optional part leaves the handler empty, with no error.
            return optional ? std::nullopt : std::optional<std::string>("the workbook has no part " + path);
        }
        // Here only the parser makes feed return false, so an empty error means the XML was not
        // well-formed.
        if (error && error->empty()) {
            return "the part " + path + " is not well-formed XML: " + parse.Error();
        }
        return error;
    }
};

TXlsxReader::TXlsxReader() : state_(std::make_unique<State>()) {}
TXlsxReader::~TXlsxReader() = default;

std::optional<std::string> TXlsxReader::Open(std::string bytes) {
    // A fresh State drops any workbook opened before.
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.bytes = std::move(bytes);
    s.file.bytes = &s.bytes;
    zlib_filefunc64_def io{};
    io.zopen64_file = MemoryOpen;
    io.zread_file = MemoryRead;
    io.zwrite_file = MemoryWrite;
    io.ztell64_file = MemoryTell;
    io.zseek64_file = MemorySeek;
    io.zclose_file = MemoryClose;
    io.zerror_file = MemoryError;
    io.opaque = &s.file;
    // The name only reaches MemoryOpen, which ignores it.
    s.zip = unzOpen2_64("workbook", &io);
    if (!s.zip) {
        return std::string("the file is not a workbook (.xlsx): it is not a ZIP container");
    }
    TRelsHandler packageRels;
    // The package relationships are optional; without them, or without an officeDocument among
    // them, the workbook is taken at "xl/workbook.xml".
    if (auto error = s.ParsePart("_rels/.rels", packageRels, true)) {
        return error;
    }
    const std::string workbookPath =
        packageRels.officeDocument.empty() ? "xl/workbook.xml" : PartPath("", packageRels.officeDocument);
    const std::string folder = FolderOf(workbookPath);
    TWorkbookHandler workbook;
    if (auto error = s.ParsePart(workbookPath, workbook, false)) {
        return error;
    }
    TRelsHandler rels;
    // The workbook's relationships sit in a _rels folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const std::string relsPath = folder + "_rels/" + workbookPath.substr(folder.size()) + ".rels";
    if (auto error = s.ParsePart(relsPath, rels, false)) {
        return error;
    }
    std::string sharedPath = folder + "sharedStrings.xml";
    std::string stylesPath = folder + "styles.xml";
    // The shared strings and styles parts are found by how their targets end, not by relationship
    // type; the defaults stand when no target matches, and the last match in id order wins.
    for (const auto& [id, target] : rels.targets) {
        if (target.ends_with("sharedStrings.xml")) {
            sharedPath = PartPath(folder, target);
        } else if (target.ends_with("styles.xml")) {
            stylesPath = PartPath(folder, target);
        }
    }
    for (std::size_t i = 0; i < workbook.names.size(); ++i) {
        // Every sheet's relationship id must name a target; a sheet without one refuses the whole
        // workbook.
        const auto target = rels.targets.find(workbook.ids[i]);
        if (target == rels.targets.end()) {
            return "the workbook's sheet \"" + workbook.names[i] + "\" has no part";
        }
        s.names.push_back(workbook.names[i]);
        s.paths.push_back(PartPath(folder, target->second));
    }
    if (s.names.empty()) {
        return std::string("the workbook has no sheet");
    }
    TSharedStringsHandler shared;
    if (auto error = s.ParsePart(sharedPath, shared, true)) {
        return error;
    }
    s.shared = std::move(shared.strings);
    TStylesHandler styles;
    if (auto error = s.ParsePart(stylesPath, styles, true)) {
        return error;
    }
    // The styles are built in cellXfs order, so a cell's s attribute picks its entry.
    for (const int id : styles.cellFormatIds) {
        const auto custom = styles.custom.find(id);
        TCellStyle& style = s.styles.emplace_back();
        if (custom != styles.custom.end()) {
            style.format = custom->second;
            style.date = ShowsDate(style.format);
            // A custom format counts as having a time only when it also shows a date; a format
            // that shows only a time gives a number.
            style.time = style.date && ShowsTimeOfDay(style.format);
        } else {
            style.format = BuiltInFormat(id);
            style.date = IsBuiltInDateFormat(id);
            // Among the built-in date ids, only 22 shows the time with the date.
            style.time = id == 22;
        }
    }
    s.date1904 = workbook.date1904;
    return std::nullopt;
}

const std::vector<std::string>& TXlsxReader::SheetNames() const {
    // The sheets in workbook order, the same order that ReadSheet's index uses.
    return state_->names;
}

std::optional<std::string> TXlsxReader::ReadSheet(std::size_t index, TSheetRows& rows,
                                                  const std::function<bool(double)>& keepGoing) {
    State& s = *state_;
    // rows is cleared first; after a cancel it is cleared again, while after other faults it keeps
    // the rows stored before the stop.
    rows.clear();
    if (index >= s.paths.size()) {
        return std::string("the workbook has no such sheet");
    }
    TSheetHandler handler;
    handler.rows = &rows;
    handler.shared = &s.shared;
    handler.styles = &s.styles;
    handler.date1904 = s.date1904;
    // The handler keeps keepGoing's address, which stays valid because the parse ends before
    // ReadSheet returns.
    handler.keepGoing = &keepGoing;
    TXmlParse<TSheetHandler> parse(handler);
    bool missing = false;
    auto error = s.ReadPart(s.paths[index], missing, [&](std::string_view piece, bool last, double share) {
        handler.share = share;
        // Feeding stops after the piece in which the XML broke, a shared-string fault turned up,
        // or keepGoing said stop.
        return parse.Feed(piece, last) && handler.error.empty() && !handler.cancelled;
    });
    if (missing) {
        return "the workbook has no part " + s.paths[index];
    }
    // A cancel is checked first, since it also leaves ReadPart with an empty error.
    if (handler.cancelled) {
        rows.clear();
        return std::string("cancelled");
    }
    if (!handler.error.empty()) {
        return handler.error;
    }
    // An empty error that is neither a cancel nor a handler fault comes from the parser.
    if (error && error->empty()) {
        return "the sheet \"" + s.names[index] + "\" is not well-formed XML: " + parse.Error();
    }
    return error;
}

} // namespace norvalt
