#include <gtest/gtest.h>

#include "text/Cp950.h"

using namespace norvalt;

namespace {

// Windows' code page 950 gives the user-defined areas (the characters a
// dealer may have made for rare names) private-use characters: they read,
// and are written back as the same bytes.
TEST(Cp950, UserDefinedCharactersComeBackAsTheSameBytes) {
    const struct {
        const char* cp950;
        const char* utf8;
        char16_t utf16;
    } cases[] = {
        {"\xFA\x40", "\xEE\x80\x80", u'\uE000'},
        {"\x81\x40", "\xEE\xBA\xB8", u'\uEEB8'},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsValidCp950(c.cp950)) << c.cp950;
        EXPECT_EQ(Cp950ToUtf8(c.cp950), c.utf8);
        EXPECT_EQ(TryUtf8ToCp950(c.utf8), std::string(c.cp950));
        // The clipboard's way: UTF-16 in one pass each way.
        char16_t units[2] = {};
        EXPECT_EQ(Cp950ToUtf16(c.cp950, units), std::optional<std::size_t>(1));
        EXPECT_EQ(units[0], c.utf16);
        std::string back;
        EXPECT_EQ(Utf16ToCp950(std::u16string_view(units, 1), back), TUtf16ToCp950::Done);
        EXPECT_EQ(back, c.cp950);
    }
}

} // namespace
