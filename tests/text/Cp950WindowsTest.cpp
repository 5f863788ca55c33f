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
    } cases[] = {
        {"\xFA\x40", "\xEE\x80\x80"}, // U+E000
        {"\x81\x40", "\xEE\xBA\xB8"}, // U+EEB8
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsValidCp950(c.cp950)) << c.cp950;
        EXPECT_EQ(Cp950ToUtf8(c.cp950), c.utf8);
        EXPECT_EQ(TryUtf8ToCp950(c.utf8), std::string(c.cp950));
    }
}

} // namespace
