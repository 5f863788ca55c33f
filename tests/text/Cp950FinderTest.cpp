#include <gtest/gtest.h>

#include <string>

#include "text/Cp950.h"
#include "text/Cp950Finder.h"

using namespace norvalt;

namespace {

struct FindCase {
    const char* name;
    std::string text;    // UTF-8 unless raw
    std::string pattern; // UTF-8 unless raw
    bool ignoreCase;
    std::size_t expected; // byte offset in the CP950 text, or npos
    bool raw = false;     // text and pattern are CP950 bytes already
};

TEST(Cp950Finder, FindsOnCharacterBoundariesAndFoldsOnlyOneByteLetters) {
    constexpr std::size_t npos = std::string_view::npos;
    // 許 is A4 5C and 功 is A5 5C: their trail bytes are the backslash. 中 is
    // A4 A4, 文 is A4 E5; "文中" (A4 E5 A4 A4) holds "E5 A4" = no character, and
    // "中中" (A4 A4 A4 A4) holds 中 at 0 and 2 only.
    const FindCase cases[] = {
        {"plain ASCII", "A123456789", "345", false, 3},
        {"not found", "A123456789", "X", false, npos},
        {"empty pattern matches nothing", "abc", "", false, npos},
        {"pattern longer than text", "ab", "abc", false, npos},
        {"case kept by default", "Abc", "aBC", false, npos},
        {"case ignored on request", "xAbc", "aBC", true, 1},
        {"Chinese text", "王小明 台灣壽險", "台灣", false, 7},
        {"a trail byte is no backslash", "許功", "\\", false, npos},
        {"a real backslash after Chinese", "許\\", "\\", false, 2},
        {"trail and lead bytes of two characters", "\xA4\xE5\xA4\xA4", "\xE5\xA4", false, npos, true},
        {"the second of two equal characters", "\xA4\xA4\xA4\xA4", "\xA4\xA4", false, 0, true},
        {"a character after a one-byte one", "a\xA4\xA4", "\xA4\xA4", false, 1, true},
        // 乙 is A4 41: its trail byte is the letter A, which no case folding touches.
        {"trail byte not folded", "\xA4\x41", "a", true, npos, true},
        {"two-byte character compared exactly", "\xA4\x41", "\xA4\x61", true, npos, true},
        {"mixed with letters", "9800 A12101 債", "a12101 債", true, 5},
        {"a lone lead byte at the end of the pattern", "\xA4\xA4", "\xA4", false, npos, true},
        {"a lone lead byte at the end of both", "a\xA4", "\xA4", false, 1, true},
    };
    for (const FindCase& c : cases) {
        const std::string text = c.raw ? c.text : Utf8ToCp950(c.text);
        const std::string pattern = c.raw ? c.pattern : Utf8ToCp950(c.pattern);
        const TCp950Finder finder(pattern, c.ignoreCase);
        EXPECT_EQ(finder.FindIn(text), c.expected) << c.name;
        if (c.expected != npos) {
            EXPECT_TRUE(finder.MayBeIn("xx" + text + "yy")) << c.name << ": the quick test must pass it";
        }
    }
}

TEST(Cp950Finder, QuickTestRulesOutOnlyTextsWithoutThePatternsBytes) {
    const TCp950Finder exact("Zq", false);
    EXPECT_TRUE(exact.MayBeIn("abcZq"));
    EXPECT_FALSE(exact.MayBeIn("abczq"));
    EXPECT_FALSE(exact.MayBeIn("Z"));
    const TCp950Finder folded("zQ", true);
    EXPECT_TRUE(folded.MayBeIn("abcZq"));
    EXPECT_TRUE(folded.MayBeIn("Zq"));
    EXPECT_FALSE(folded.MayBeIn("abcZ-q"));
    // Across two cells stored back to back: a candidate, which FindIn then
    // tests cell by cell.
    EXPECT_TRUE(exact.MayBeIn(std::string("Z") + "q"));
}

} // namespace
