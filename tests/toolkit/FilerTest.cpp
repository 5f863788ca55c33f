/*
 * Tests the tagged binary value stream and the form text compiler that produces it. Each value
 * starts with a one-byte tag, and the reader is checked on each integer and string tag, on refused
 * or truncated input, and on nested lists. The writer must pick the smallest integer tag and a
 * string tag to suit the text, and read back what it wrote. The compiler turns "object ... end"
 * text into the same stream and reports mistakes with their line number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "text/Literal.h"
#include "toolkit/Filer.h"
#include "toolkit/FormText.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

// Builds a byte string from small ints so tag and length bytes can be written as numbers.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) {
        out.push_back(static_cast<char>(b));
    }
    return out;
}

// Views UTF-8 text as char data without converting it.
std::string_view Utf8(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// Selects which reader method a case calls.
enum class Read { Integer, Int32, String, Binary };

struct ReaderCase {
    const char* name;
    std::string bytes;
    Read read;
    // The value read, or nothing when the read must fail with EReadError.
    std::optional<std::variant<std::int64_t, std::string>> expected;
};

TEST(ReaderTest, ReadsEveryTagAndRefusesWhatIsNotThere) {
    // Integers are little-endian and signed: tag 4 with 02 00 00 FF is 0xFF000002, which is
    // -16777214. Tag 6 has a one-byte length, while tags 12, 18, 20 and 10 have four-byte lengths;
    // tag 18 counts UTF-16 units.
    const ReaderCase cases[] = {
        {"tag 2, one signed byte", Bytes({2, 0xFE}), Read::Integer, std::int64_t{-2}},
        {"tag 3, two bytes little-endian", Bytes({3, 0x34, 0x12}), Read::Integer, std::int64_t{0x1234}},
        {"tag 3, negative", Bytes({3, 0x00, 0x80}), Read::Integer, std::int64_t{-32768}},
        {"tag 4, four bytes", Bytes({4, 0x02, 0x00, 0x00, 0xFF}), Read::Integer, std::int64_t{-16777214}},
        {"tag 19, eight bytes", Bytes({19, 0, 0, 0, 0, 1, 0, 0, 0}), Read::Integer, std::int64_t{1} << 32},
        {"tag 19 inside 32 bits as a 32-bit integer", Bytes({19, 5, 0, 0, 0, 0, 0, 0, 0}), Read::Int32,
         std::int64_t{5}},
        {"tag 19 beyond 32 bits is no 32-bit integer", Bytes({19, 0, 0, 0, 0, 1, 0, 0, 0}), Read::Int32,
         std::nullopt},
        {"tag 6, short string", Bytes({6, 3, 'a', 'b', 'c'}), Read::String, std::string("abc")},
        {"tag 6 holds system code page bytes as they are", Bytes({6, 2, 0xA5, 0xE6}), Read::String,
         u8"交"_b5},
        {"tag 12, long string", Bytes({12, 2, 0, 0, 0, 'h', 'i'}), Read::String, std::string("hi")},
        {"tag 18, UTF-16 into CP950", Bytes({18, 2, 0, 0, 0, 0xA4, 0x4E, 0x13, 0x66}), Read::String,
         u8"交易"_b5},
        {"tag 18, a character CP950 lacks becomes ?", Bytes({18, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}),
         Read::String, std::string("?")},
        {"tag 20, UTF-8 into CP950", Bytes({20, 3, 0, 0, 0, 0xE4, 0xBA, 0xA4}), Read::String, u8"交"_b5},
        {"tag 20, an invalid byte becomes ?", Bytes({20, 2, 0, 0, 0, 'a', 0xFF}), Read::String,
         std::string("a?")},
        {"tag 6, empty", Bytes({6, 0}), Read::String, std::string()},
        {"tag 10, byte block", Bytes({10, 3, 0, 0, 0, 1, 2, 3}), Read::Binary, Bytes({1, 2, 3})},
        {"an integer where a string belongs", Bytes({2, 1}), Read::String, std::nullopt},
        {"a string where an integer belongs", Bytes({6, 1, '1'}), Read::Integer, std::nullopt},
        {"a list where an integer belongs", Bytes({1, 0}), Read::Integer, std::nullopt},
        {"a byte block where a string belongs", Bytes({10, 0, 0, 0, 0}), Read::String, std::nullopt},
        {"an unknown tag", Bytes({99, 0}), Read::Integer, std::nullopt},
        {"nothing at all", "", Read::Integer, std::nullopt},
        {"tag 4 cut short", Bytes({4, 1, 2}), Read::Integer, std::nullopt},
        {"tag 19 cut short", Bytes({19, 1, 2, 3, 4, 5, 6, 7}), Read::Integer, std::nullopt},
        {"tag 6 shorter than its length", Bytes({6, 5, 'a', 'b'}), Read::String, std::nullopt},
        {"tag 12 with a length beyond the stream", Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), Read::String,
         std::nullopt},
        {"tag 18 with an odd byte left", Bytes({18, 2, 0, 0, 0, 0x41, 0, 0x42}), Read::String, std::nullopt},
        {"tag 10 cut short in its length", Bytes({10, 1, 0}), Read::Binary, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TReader reader(c.bytes);
        // Puts every read into one variant type so each case compares the same way.
        auto read = [&]() -> std::variant<std::int64_t, std::string> {
            switch (c.read) {
            case Read::Integer:
                return reader.ReadInteger();
            case Read::Int32:
                return std::int64_t{reader.ReadInt32()};
            case Read::String:
                return reader.ReadString();
            case Read::Binary:
                return reader.ReadBinary();
            }
            return {};
        };
        if (c.expected) {
            EXPECT_EQ(read(), *c.expected);
            // A successful read must consume exactly the value's bytes.
            EXPECT_TRUE(reader.AtEnd());
        } else {
            EXPECT_THROW(read(), EReadError);
            EXPECT_EQ(reader.Position(), 0u) << "a failed read leaves the reader where the value started";
        }
    }
}

TEST(ReaderTest, SkipsNestedListsAndReadsThemInOrder) {
    TWriter writer;
    writer.WriteListBegin();
    writer.WriteInteger(7);
    writer.WriteListBegin();
    writer.WriteString("x");
    writer.WriteListEnd();
    writer.WriteListEnd();
    writer.WriteInteger(70000);
    TReader reader(writer.Bytes());
    // Skips the whole outer list, inner list included, leaving the integer after it.
    reader.SkipValue();
    EXPECT_EQ(reader.ReadInteger(), 70000);
    EXPECT_TRUE(reader.AtEnd());

    // A list begin, then an integer, with no list end: skipping fails and the position returns to
    // 0.
    TReader unclosed(Bytes({1, 2, 1}));
    EXPECT_THROW(unclosed.SkipValue(), EReadError);
    EXPECT_EQ(unclosed.Position(), 0u);
}

TEST(WriterTest, WritesTheSmallestFormAndReadsBack) {
    struct Case {
        std::int64_t value;
        std::string bytes;
    };
    // Each boundary moves to the next wider tag: 127 fits tag 2 and 128 needs tag 3; 32767 and
    // 32768 split tags 3 and 4; past the 32-bit range needs tag 19.
    const Case integers[] = {
        {0, Bytes({2, 0})},
        {127, Bytes({2, 0x7F})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0})},
        {-32768, Bytes({3, 0, 0x80})},
        {32768, Bytes({4, 0, 0x80, 0, 0})},
        {-16777214, Bytes({4, 2, 0, 0, 0xFF})},
        {2147483647, Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {2147483648, Bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {-2147483649, Bytes({19, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.value);
        TWriter writer;
        writer.WriteInteger(c.value);
        EXPECT_EQ(writer.Bytes(), c.bytes);
        TReader reader(writer.Bytes());
        EXPECT_EQ(reader.ReadInteger(), c.value);
    }

    struct StringCase {
        const char* name;
        std::string text;
        TValueType tag;
    };
    // 255 ASCII bytes or fewer keep the one-byte-length tag, and 256 move to the long tag. CP950
    // Chinese is written as UTF-8, and bytes that do not decode are written unchanged under the
    // long tag.
    const StringCase strings[] = {
        {"plain ASCII", "1234", vaString},
        {"plain ASCII of 256 bytes", std::string(256, 'a'), vaLString},
        {"Chinese", u8"成交日期"_b5, vaUTF8String},
        {"bytes that do not decode stay system text", Bytes({0xA4, 'a', 0xFF}), vaLString},
    };
    for (const auto& c : strings) {
        SCOPED_TRACE(c.name);
        TWriter writer;
        writer.WriteString(c.text);
        EXPECT_EQ(static_cast<TValueType>(writer.Bytes()[0]), c.tag);
        TReader reader(writer.Bytes());
        EXPECT_EQ(reader.ReadString(), c.text);
    }
}

TEST(FormTextTest, CompilesComponentsPropertiesAndValues) {
    // Text after '#' is a comment, a doubled quote is one quote, w'...' gives a UTF-16 string,
    // {..} gives a byte block, and a list mixes integers and strings.
    const std::string bytes = CompileFormText(Utf8(u8R"(# the grid
object DataGrid: TRoseColoredGrid
  ColCount = 19   # columns
  Color = 0x00C5BDC8
  Font.Name = 'It''s'
  Cells = (0 0 w'交易' 1 -2 '成')
  AlignCol = {00 01 0a}
end
)"));
    TReader r(bytes);
    r.ReadSignature();
    EXPECT_EQ(r.ReadString(), "DataGrid");
    EXPECT_EQ(r.ReadString(), "ColCount");
    EXPECT_EQ(r.ReadInteger(), 19);
    EXPECT_EQ(r.ReadString(), "Color");
    EXPECT_EQ(r.ReadInteger(), 0x00C5BDC8);
    EXPECT_EQ(r.ReadString(), "Font.Name");
    EXPECT_EQ(r.ReadString(), "It's");
    EXPECT_EQ(r.ReadString(), "Cells");
    r.ReadListBegin();
    EXPECT_EQ(r.ReadInteger(), 0);
    EXPECT_EQ(r.ReadInteger(), 0);
    // NextValue only peeks at the tag, so the following ReadString still reads it.
    EXPECT_EQ(r.NextValue(), vaWString);
    EXPECT_EQ(r.ReadString(), u8"交易"_b5);
    EXPECT_EQ(r.ReadInteger(), 1);
    EXPECT_EQ(r.ReadInteger(), -2);
    EXPECT_EQ(r.NextValue(), vaUTF8String);
    EXPECT_EQ(r.ReadString(), u8"成"_b5);
    r.ReadListEnd();
    EXPECT_EQ(r.ReadString(), "AlignCol");
    EXPECT_EQ(r.ReadBinary(), Bytes({0, 1, 10}));
    EXPECT_EQ(r.ReadValue(), vaNull); // end of the properties
    EXPECT_EQ(r.ReadValue(), vaNull); // end of the components
    EXPECT_TRUE(r.AtEnd());
}

TEST(FormTextTest, ReadsAFileWithAByteOrderMarkAndWindowsLineEnds) {
    // A leading byte order mark and CRLF line ends compile to the same bytes as the plain text.
    EXPECT_EQ(CompileFormText("\xEF\xBB\xBFobject A\r\n  X = 1\r\nend\r\n"),
              CompileFormText("object A\n  X = 1\nend\n"));
}

TEST(FormTextTest, NamesTheLineOfAMistake) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"object A\n  X = \n", "line 3: value expected"},
        {"object A\n  X = 'open\nend\n", "line 2: unterminated string"},
        {"object A\n\n  X 1\nend\n", "line 3: '=' expected after X"},
        {"object A\n  X = {0}\nend\n", "line 2: odd number of hex digits"},
        {"object A\n  X = 12ab\nend\n", "line 2: value expected"},
        {"object A\n  X = 99999999999999999999\nend\n", "line 2: value expected"},
        {"thing A\n", "line 1: 'object' expected"},
        {"object A\n  X = '\xF0\x9F\x98\x80'\nend\n", "line 2: a character that code page 950 does not hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            CompileFormText(c.text);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // rfind with position 0 checks only that the message starts with the expected text.
            EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
        }
    }
}

} // namespace
