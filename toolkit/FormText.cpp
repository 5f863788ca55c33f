/*
 * Compiles the text form of a window into its component stream. FormTextCompiler walks the text
 * with one position and a line counter, and writes each value through a TWriter as soon as it is
 * parsed. Compile writes the signature, one component per "object" block and a final vaNull, which
 * is the layout the reader of the stream expects. Errors throw Exception with the current line
 * number, and then nothing is returned.
 */
#include "toolkit/FormText.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "text/Cp950.h"
#include "text/Exception.h"
#include "toolkit/Filer.h"

namespace norvalt {
namespace {

class FormTextCompiler {
public:
    explicit FormTextCompiler(std::string_view text) : text_(text) {}

    std::string Compile() {
        if (text_.starts_with("\xEF\xBB\xBF")) {
            pos_ = 3; // a byte order mark some editors put first
        }
        writer_.WriteSignature();
        // The comma expression skips blanks and comments before each test, so trailing blanks or
        // comments end the loop.
        while (SkipBlanks(), pos_ < text_.size()) {
            if (Word() != "object") {
                Fail("'object' expected");
            }
            Component();
        }
        writer_.WriteValue(vaNull);
        return writer_.Bytes();
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        // line_ counts the newlines passed so far, so the message names the line where parsing
        // stopped.
        throw Exception("line " + std::to_string(line_) + ": " + message);
    }

    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // '#' starts a comment that runs to the end of the line; the newline itself is then
            // skipped as a blank and counted.
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                line_ += c == '\n' ? 1 : 0;
                ++pos_;
            } else {
                return;
            }
        }
    }

    // A name: letters, digits, '_' and '.'.
    std::string_view Word() {
        SkipBlanks();
        const std::size_t start = pos_;
        // An empty view means no name stands here; each caller turns that into its own error.
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '_' || text_[pos_] == '.')) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    bool Accept(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Component() {
        const std::string_view name = Word();
        if (name.empty()) {
            Fail("component name expected");
        }
        // The class name after ':' is required but only checked; the stream holds the component
        // name alone.
        if (Accept(':') && Word().empty()) {
            Fail("class name expected");
        }
        writer_.WriteUtf8String(name);
        for (;;) {
            const std::string_view property = Word();
            // "end" closes the component with vaNull, so it can never be a property name.
            if (property == "end") {
                break;
            }
            if (property.empty()) {
                Fail("property name or 'end' expected");
            }
            if (!Accept('=')) {
                Fail("'=' expected after " + std::string(property));
            }
            writer_.WriteUtf8String(property);
            Value();
        }
        writer_.WriteValue(vaNull);
    }

    void Value() {
        SkipBlanks();
        if (pos_ >= text_.size()) {
            Fail("value expected");
        }
        const char c = text_[pos_];
        // The first character picks the kind of value: '(' a list, '{' bytes, a quote a string, w'
        // a wide string; anything else must be an integer.
        if (c == '(') {
            ++pos_;
            writer_.WriteListBegin();
            while (!Accept(')')) {
                Value();
            }
            writer_.WriteListEnd();
        } else if (c == '{') {
            ++pos_;
            Bytes();
        } else if (c == '\'') {
            writer_.WriteUtf8String(String());
        } else if (c == 'w' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            // This leaves pos_ on the quote, which String expects to skip.
            ++pos_;
            writer_.WriteWideString(String());
        } else {
            writer_.WriteInteger(Integer());
        }
    }

    std::string String() {
        ++pos_; // the opening quote
        std::string utf8;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') {
                Fail("unterminated string");
            }
            if (text_[pos_] == '\'') {
                // A doubled quote stands for one quote: 'it''s' yields it's.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                    utf8.push_back('\'');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            utf8.push_back(text_[pos_++]);
        }
        // Checking here means ReadString later returns this text without '?' replacements.
        if (!TryUtf8ToCp950(utf8)) {
            Fail("a character that code page 950 does not hold in '" + utf8 + "'");
        }
        return utf8;
    }

    std::int64_t Integer() {
        const bool negative = text_[pos_] == '-';
        pos_ += negative ? 1 : 0;
        int base = 10;
        // "0x" comes after the sign, so -0x10 is -16.
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            base = 16;
            pos_ += 2;
        }
        std::uint64_t magnitude = 0;
        const char* first = text_.data() + pos_;
        const char* last = text_.data() + text_.size();
        const auto [end, ec] = std::from_chars(first, last, magnitude, base);
        // from_chars takes no sign, so a second '-' fails. So does "0x" without digits, or a
        // number running into letters, as in 12ab.
        if (ec != std::errc() || end == first ||
            (end < last && (std::isalnum(static_cast<unsigned char>(*end)) || *end == '_'))) {
            Fail("value expected");
        }
        pos_ += static_cast<std::size_t>(end - first);
        // The negative limit is one larger: 9223372036854775808 is accepted only after '-', and 0
        // - magnitude in unsigned arithmetic then converts to the int64 minimum.
        const auto limit =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
        if (magnitude > limit) {
            Fail("integer out of range");
        }
        return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    }

    void Bytes() {
        std::string bytes;
        int high = -1;
        // Accept skips blanks and '#' comments between digits, so {0A ff} and {0Aff} give the same
        // bytes, 0x0A and 0xFF.
        while (!Accept('}')) {
            if (pos_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                Fail("hex digit or '}' expected");
            }
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
            // After tolower, the letters a to f map to 10 to 15.
            const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<char>(high * 16 + digit));
                high = -1;
            }
        }
        if (high >= 0) {
            Fail("odd number of hex digits");
        }
        writer_.WriteBinary(bytes);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    TWriter writer_;
};

} // namespace

std::string CompileFormText(std::string_view text) {
    return FormTextCompiler(text).Compile();
}

} // namespace norvalt
