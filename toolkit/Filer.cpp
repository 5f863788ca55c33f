/*
 * Converts text among UTF-8, UTF-16 and CP950, and reads and writes the tagged values of the
 * component stream. TReader walks a byte view with a single position. Every byte count passes
 * through Take, which throws before reading past the end. The public reads wrap their work in
 * Guarded, so a failure puts the position back where the value began. TWriter only appends to its
 * string and chooses each tag from the value itself. Strings stored as UTF-8 or UTF-16 reach
 * callers of ReadString as CP950 through Utf8ToSystemText.
 */
#include "toolkit/Filer.h"

#include <limits>

#include "text/Cp950.h"

namespace norvalt {
namespace {

// True for an empty text. WriteString and WriteUtf8String use it to pick the short ASCII tags,
// whose bytes mean the same in CP950 and in UTF-8.
bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Callers pass code points up to 0x10FFFF, which is what NextCodePoint and Utf16ToUtf8 produce;
// for U+00E9 the second branch writes 0xC3 0xA9.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// The code point at utf8[pos], advancing pos; U+FFFD for a byte that does not
// start a valid sequence (which then counts as one byte).
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut short by the end of the text yields one replacement, and decoding starts
    // again at the next byte.
    if (pos + length > utf8.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with cp 0x03 and gives (0x03 <<
        // 6) | 0x29 = 0xE9.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms are refused (0xC0 0x80 gives 0, which is below least 0x80), as are values
    // past U+10FFFF and surrogate halves; only the lead byte is consumed, so the following bytes
    // are decoded afresh.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

// UTF-8 to CP950, one character at a time where the whole text does not
// convert: a character CP950 cannot hold becomes '?', as the system's own
// conversion to its code page does.
std::string Utf8ToSystemText(std::string_view utf8) {
    // The usual case converts in one call; the per-character loop runs only when the whole text
    // fails.
    if (auto whole = TryUtf8ToCp950(utf8)) {
        return *std::move(whole);
    }
    std::string out;
    std::string one;
    for (std::size_t pos = 0; pos < utf8.size();) {
        one.clear();
        // Each code point is re-encoded alone, so an invalid byte becomes U+FFFD and is then tried
        // against CP950 like any other character.
        AppendUtf8(NextCodePoint(utf8, pos), one);
        const auto converted = TryUtf8ToCp950(one);
        out += converted ? *converted : std::string("?");
    }
    return out;
}

// Reads a value and, when it fails, puts the reader back where it started.
template <typename F> auto Guarded(std::size_t& pos, F&& read) {
    // Nested reads each restore their own start, so the outermost Guarded decides where the reader
    // stands after a failure.
    const std::size_t start = pos;
    try {
        return read();
    } catch (...) {
        pos = start;
        throw;
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, pos);
        // Code points above U+FFFF split into a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Three bytes per unit covers the largest output, since a pair of units becomes only four
    // bytes.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // A high surrogate pairs only with a low surrogate right after it; an unpaired half of
        // either kind becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(cp, out);
    }
    return out;
}

EReadError EReadError::Truncated() {
    return EReadError("Stream read error");
}

EReadError EReadError::InvalidValue() {
    return EReadError("Invalid property value");
}

EReadError EReadError::UnknownProperty(std::string_view name) {
    return EReadError("Error reading property " + std::string(name) + ": property does not exist");
}

// A linear search in definition order; when two entries share a name, the first one is found.
const TFiler::Entry* TFiler::Find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// ---- reading -------------------------------------------------------------------

TValueType TReader::NextValue() const {
    // Reading at the end is reported as a truncated stream, so EndOfList at the end throws rather
    // than answering false.
    if (pos_ >= bytes_.size()) {
        throw EReadError::Truncated();
    }
    return static_cast<TValueType>(static_cast<unsigned char>(bytes_[pos_]));
}

TValueType TReader::ReadValue() {
    const TValueType type = NextValue();
    ++pos_;
    return type;
}

void TReader::Expect(TValueType type) {
    if (NextValue() != type) {
        throw EReadError::InvalidValue();
    }
    ++pos_;
}

std::string_view TReader::Take(std::size_t count) {
    // Written as a subtraction, so a huge count read from a corrupt length is compared without
    // forming pos_ + count.
    if (count > bytes_.size() - pos_) {
        throw EReadError::Truncated();
    }
    const std::string_view taken = bytes_.substr(pos_, count);
    pos_ += count;
    return taken;
}

std::uint64_t TReader::ReadUnsigned(std::size_t bytes) {
    const std::string_view raw = Take(bytes);
    std::uint64_t value = 0;
    // Little-endian: the bytes 0x34 0x12 are folded from the last, giving 0x12 and then 0x1234.
    for (std::size_t i = bytes; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(raw[i]);
    }
    return value;
}

std::size_t TReader::ReadLength() {
    return static_cast<std::size_t>(ReadUnsigned(4));
}

std::int64_t TReader::ReadInteger() {
    // The tag is consumed before the switch, so an unknown tag throws and Guarded moves the
    // position back onto it.
    return Guarded(pos_, [this]() -> std::int64_t {
        switch (ReadValue()) {
        case vaInt8:
            // The cast from the unsigned value restores the sign: the byte 0xFF reads as 255 and
            // becomes -1.
            return static_cast<std::int8_t>(ReadUnsigned(1));
        case vaInt16:
            return static_cast<std::int16_t>(ReadUnsigned(2));
        case vaInt32:
            return static_cast<std::int32_t>(ReadUnsigned(4));
        case vaInt64:
            return static_cast<std::int64_t>(ReadUnsigned(8));
        default:
            throw EReadError::InvalidValue();
        }
    });
}

std::int32_t TReader::ReadInt32() {
    return Guarded(pos_, [this] {
        // ReadInteger has already consumed an out-of-range value; this Guarded moves the reader
        // back before that integer's tag.
        const std::int64_t value = ReadInteger();
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            throw EReadError::InvalidValue();
        }
        return static_cast<std::int32_t>(value);
    });
}

std::string TReader::ReadString() {
    return Guarded(pos_, [this]() -> std::string {
        switch (ReadValue()) {
        case vaString:
            // vaString and vaLString bytes are returned unchanged, since they are already CP950.
            return std::string(Take(ReadUnsigned(1)));
        case vaLString:
            return std::string(Take(ReadLength()));
        case vaUTF8String:
            return Utf8ToSystemText(Take(ReadLength()));
        case vaWString: {
            const std::size_t units = ReadLength();
            const std::string_view raw = Take(units * 2);
            // Code units are stored low byte first: the raw bytes 0x41 0x00 give u'A'.
            std::u16string utf16(units, u'\0');
            for (std::size_t i = 0; i < units; ++i) {
                utf16[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                 (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
            }
            return Utf8ToSystemText(Utf16ToUtf8(utf16));
        }
        default:
            throw EReadError::InvalidValue();
        }
    });
}

std::string TReader::ReadBinary() {
    return Guarded(pos_, [this] {
        Expect(vaBinary);
        return std::string(Take(ReadLength()));
    });
}

void TReader::SkipValue() {
    Guarded(pos_, [this] {
        // The tag is peeked rather than read, so each case hands the value to a reader that
        // consumes its own tag.
        switch (NextValue()) {
        case vaList:
            // For a list, the tag is stepped over, nested values are skipped recursively, and then
            // the closing vaNull is stepped over. A list without its vaNull ends in a Truncated
            // error, and the whole list is rewound.
            ++pos_;
            while (!EndOfList()) {
                SkipValue();
            }
            ++pos_;
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            ReadInteger();
            break;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            ReadString();
            break;
        case vaBinary:
            ReadBinary();
            break;
        default:
            throw EReadError::InvalidValue();
        }
    });
}

void TReader::ReadSignature() {
    Guarded(pos_, [this] {
        // Take throws Truncated for a stream shorter than the signature; a different signature
        // throws InvalidValue.
        if (Take(kComponentStreamSignature.size()) != kComponentStreamSignature) {
            throw EReadError::InvalidValue();
        }
    });
}

// ---- writing -------------------------------------------------------------------

void TWriter::WriteUnsigned(std::uint64_t value, std::size_t bytes) {
    // Low byte first, matching ReadUnsigned. Negative values go out as their two's-complement
    // bits, so -2 in one byte is 0xFE.
    for (std::size_t i = 0; i < bytes; ++i) {
        out_.push_back(static_cast<char>(value & 0xFF));
        value >>= 8;
    }
}

void TWriter::WriteSignature() {
    out_.append(kComponentStreamSignature);
}

void TWriter::WriteInteger(std::int64_t value) {
    const auto u = static_cast<std::uint64_t>(value);
    // The smallest tag that holds the value is used: 200 needs vaInt16 and is written as 0xC8
    // 0x00, while -1 fits vaInt8 as 0xFF.
    if (value >= -128 && value <= 127) {
        WriteValue(vaInt8);
        WriteUnsigned(u, 1);
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(vaInt16);
        WriteUnsigned(u, 2);
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
        WriteValue(vaInt32);
        WriteUnsigned(u, 4);
    } else {
        WriteValue(vaInt64);
        WriteUnsigned(u, 8);
    }
}

void TWriter::WriteAsciiString(std::string_view ascii) {
    // Lengths up to 255 fit vaString's one-byte length; longer text takes vaLString with a
    // four-byte length.
    if (ascii.size() <= 255) {
        WriteValue(vaString);
        WriteUnsigned(ascii.size(), 1);
    } else {
        WriteValue(vaLString);
        WriteUnsigned(ascii.size(), 4);
    }
    out_.append(ascii);
}

void TWriter::WriteString(std::string_view cp950) {
    if (IsAscii(cp950)) {
        WriteAsciiString(cp950);
    } else if (IsValidCp950(cp950)) {
        const std::string utf8 = Cp950ToUtf8(cp950);
        WriteValue(vaUTF8String);
        WriteUnsigned(utf8.size(), 4);
        out_.append(utf8);
    } else {
        // Bytes that do not decode would come back as replacement marks from
        // UTF-8; as system code page text they come back as they are.
        WriteValue(vaLString);
        WriteUnsigned(cp950.size(), 4);
        out_.append(cp950);
    }
}

void TWriter::WriteUtf8String(std::string_view utf8) {
    // Unlike WriteString, the text is not checked here, so its bytes reach the stream as given,
    // and the reader decodes any bad sequence as U+FFFD.
    if (IsAscii(utf8)) {
        WriteAsciiString(utf8);
        return;
    }
    WriteValue(vaUTF8String);
    WriteUnsigned(utf8.size(), 4);
    out_.append(utf8);
}

void TWriter::WriteWideString(std::string_view utf8) {
    // The count written is of UTF-16 code units, so a character above U+FFFF counts as two.
    const std::u16string utf16 = Utf8ToUtf16(utf8);
    WriteValue(vaWString);
    WriteUnsigned(utf16.size(), 4);
    for (const char16_t unit : utf16) {
        WriteUnsigned(unit, 2);
    }
}

void TWriter::WriteBinary(std::string_view bytes) {
    WriteValue(vaBinary);
    WriteUnsigned(bytes.size(), 4);
    out_.append(bytes);
}

} // namespace norvalt
