/*
 * Tests CheckTran11Record, including its message, ok flag and tidied amount and rate texts,
 * together with the two row loaders of TTran11FieldRecord. Each case changes a fresh code-1 record
 * from Valid(), and the expected text is built from UTF-8 messages by passing each through
 * Cp950Of. A code-3 record needs a zero date and a zero rate, while other codes, and no code, get
 * the date checks. The loader test shows that a double click and a change read the same cells by
 * different rules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "text/Exception.h"
#include "text/Literal.h"
#include "validation/Tran11Check.h"
#include "validation/Tran11Fields.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

// A valid code-1 record; each case changes what it tests.
TTran11CheckInput Valid() {
    // Valid as it stands: a code-1 type, a seven-digit date, a rate with four decimals.
    TTran11CheckInput in;
    in.brokerId = "9800";
    in.dealType = t11BoughtFromIssuer;
    in.date = "1100924";
    in.faceAmount = "1000000";
    in.amount = "1000000";
    in.rate = "3.1234";
    return in;
}

std::string Lines(std::initializer_list<std::u8string_view> lines) {
    std::string text;
    for (auto line : lines) {
        // The comparison is with Cp950Of's bytes, not with the UTF-8 literal, and each line ends
        // with CRLF.
        text += Cp950Of(line) + "\r\n";
    }
    return text;
}

// An all-default record gives three lines (broker, type, date length), while four blanks count as
// a broker code.
TEST(Tran11Check, CasesGiveTheirLinesInTestOrder) {
    const std::u8string_view limit = u8"成交殖利率/百元價 不可超過 999.9999";
    const std::u8string_view decimals = u8"成交殖利率/百元價小數最多四位";
    const std::u8string_view notNumber = u8"成交殖利率/百元價需為數字";
    // "000.0000" passes this rule but an empty rate does not, and "abc" gives both the
    // not-a-number line and this one.
    const std::u8string_view code3Rate = u8"交易類別為3時,成交殖利率(百元價)需填0000000";
    // A six-zero date fails: the zeros must fill all seven places.
    const std::u8string_view code3Date = u8"交易類別為3時,成交日需填0000000";
    struct Case {
        const char* name;
        std::function<void(TTran11CheckInput&)> change;
        std::string message; // empty: passes
    };
    const Case cases[] = {
        {"valid", [](auto&) {}, ""},
        {"nothing typed", [](auto& in) { in = TTran11CheckInput{}; },
         Lines({u8"證券商代號錯誤！", u8"交易類別錯誤", u8"成交日期長度錯誤"})},
        {"four blanks are a broker code", [](auto& in) { in.brokerId = "    "; }, ""},
        {"code 3 with zeros",
         [](auto& in) { in.dealType = t11KeptForSale, in.date = "0000000", in.rate = "0000000"; }, ""},
        {"code 3, rate 000.0000",
         [](auto& in) { in.dealType = t11KeptForSale, in.date = "0000000", in.rate = "000.0000"; }, ""},
        {"code 3, empty rate",
         [](auto& in) { in.dealType = t11KeptForSale, in.date = "0000000", in.rate = ""; },
         Lines({code3Rate})},
        {"code 3, six zeros",
         [](auto& in) { in.dealType = t11KeptForSale, in.date = "000000", in.rate = "0000000"; },
         Lines({code3Date})},
        {"code 3, rate abc",
         [](auto& in) { in.dealType = t11KeptForSale, in.date = "0000000", in.rate = "abc"; },
         Lines({notNumber, code3Rate})},
        {"code 1, rate abc", [](auto& in) { in.rate = "abc"; }, Lines({notNumber})},
        {"six-digit date", [](auto& in) { in.date = "990101"; }, ""},
        {"no 29 February 2021", [](auto& in) { in.date = "1100229"; }, Lines({u8"成交日期錯誤"})},
        {"29 February 2024", [](auto& in) { in.date = "1130229"; }, ""},
        {"year 0", [](auto& in) { in.date = "0000101"; }, ""},
        {"short date", [](auto& in) { in.date = "11009"; }, Lines({u8"成交日期長度錯誤"})},
        {"letter O", [](auto& in) { in.date = "11O0924"; }, Lines({u8"成交日期非正確數字型態"})},
        {"five decimals", [](auto& in) { in.rate = "3.12345"; }, Lines({decimals})},
        {"a trailing zero is a fifth decimal", [](auto& in) { in.rate = "3.12340"; }, Lines({decimals})},
        {".5", [](auto& in) { in.rate = ".5"; }, ""},
        {"negative", [](auto& in) { in.rate = "-5"; }, ""},
        {"exponent", [](auto& in) { in.rate = "1E2"; }, Lines({decimals})},
        {"at the limit", [](auto& in) { in.rate = "999.9999"; }, ""},
        {"over the limit", [](auto& in) { in.rate = "1000"; }, Lines({limit})},
        {"over and five decimals", [](auto& in) { in.rate = "1000.12345"; }, Lines({limit, limit})},
        {"no type chosen checks the date as codes 1 and 2",
         [](auto& in) { in.dealType = t11None, in.date = "1"; },
         Lines({u8"交易類別錯誤", u8"成交日期長度錯誤"})},
    };
    // Every case starts again from Valid(), so the table rows do not depend on each other.
    for (const Case& c : cases) {
        TTran11CheckInput in = Valid();
        c.change(in);
        const TTran11CheckResult r = CheckTran11Record(in);
        EXPECT_EQ(r.message, c.message) << c.name;
        // ok is true exactly when the expected message is empty.
        EXPECT_EQ(r.ok, c.message.empty()) << c.name;
    }
}

// An empty face amount and rate come back as "0", and " 12.5 " loses its blanks.
TEST(Tran11Check, EmptyAmountsAndRateBecomeZeroAndAllThreeAreTrimmed) {
    TTran11CheckInput in = Valid();
    in.faceAmount = "";
    in.amount = " 12.5 ";
    in.rate = "";
    TTran11CheckResult r = CheckTran11Record(in);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.faceAmount, "0");
    EXPECT_EQ(r.amount, "12.5");
    EXPECT_EQ(r.rate, "0");
    in.rate = "\t3.5 ";
    in.dealType = t11None; // failing does not stop the tidying
    r = CheckTran11Record(in);
    EXPECT_FALSE(r.ok);
    // The rate is trimmed even though the record fails its type check.
    EXPECT_EQ(r.rate, "3.5");
}

TEST(Tran11Fields, ADoubleClickAndAChangeLoadTheRowByTheirOwnRules) {
    const std::string_view imported[] = {"9800", "A91104", "3", "0000000", "1000000", "1234.5", "0"};
    TTran11FieldRecord shown;
    // A double click reads the type cell "3" as t11KeptForSale and keeps the zero date as it is.
    LoadTran11Row(imported, shown);
    EXPECT_EQ(shown.DealType(), t11KeptForSale);
    EXPECT_EQ(shown.Text(TTran11Field::Date), "0000000");
    EXPECT_EQ(shown.Text(TTran11Field::FaceAmount), "1000000");
    EXPECT_EQ(shown.Text(TTran11Field::Amount), "1234.5");
    // The rate cell "0" is shown as "0.0000", which the code-3 rate rule rejects, as the next
    // check shows.
    EXPECT_EQ(shown.Text(TTran11Field::Rate), "0.0000");
    // Loaded so, a code-3 record fails its own rate rule until retyped.
    EXPECT_EQ(CheckTran11Record(shown.CheckInput()).message,
              Lines({u8"交易類別為3時,成交殖利率(百元價)需填0000000"}));

    const std::string_view typed[] = {"98  ", "A91104 ", "1", "0990101", "1234.50", "0.00", "3.5000"};
    TTran11FieldRecord changed;
    // The change loader keeps the broker cell with its blanks, drops trailing zeros from the rate
    // and the face amount, and reads the cells in the same positions.
    LoadTran11RowForChange(typed, changed);
    EXPECT_EQ(changed.Text(TTran11Field::BrokerId), "98  ") << "as the cell stands";
    EXPECT_EQ(changed.Text(TTran11Field::Rate), "3.5");
    EXPECT_EQ(changed.Text(TTran11Field::FaceAmount), "1234.5");

    const std::string_view blank[] = {" ", " ", " ", " ", " ", " ", " "};
    TTran11FieldRecord partly;
    // Cells of blanks make a later cell fail to convert, so the load throws.
    EXPECT_THROW(LoadTran11Row(blank, partly), EConvertError);
    // The bond cell was loaded before the throw, so its blank stays in the record.
    EXPECT_EQ(partly.Text(TTran11Field::BondId), " ") << "what was loaded before stays";
    const std::string_view outOfList[] = {"9800", "A", "7", "", "", "", ""};
    // Empty cells load here without a throw, and a type code outside the list leaves no type
    // chosen.
    LoadTran11Row(outOfList, partly);
    EXPECT_EQ(partly.DealType(), t11None);
}

} // namespace

namespace {

TEST(Tran11Check, TheFirstLineNamesItsField) {
    struct FieldCase {
        const char* name;
        std::function<void(TTran11CheckInput&)> change;
        TCheckField field;
    };
    const FieldCase cases[] = {
        {"passes", [](TTran11CheckInput&) {}, TCheckField::None},
        {"broker", [](TTran11CheckInput& in) { in.brokerId = "98"; in.rate = "x"; }, TCheckField::DealerCode},
        {"type", [](TTran11CheckInput& in) { in.dealType = t11None; }, TCheckField::DealType},
        {"date", [](TTran11CheckInput& in) { in.date = "1101301"; }, TCheckField::DealDate},
        {"rate", [](TTran11CheckInput& in) { in.rate = "1.23456"; }, TCheckField::Rate},
    };
    for (const auto& c : cases) {
        TTran11CheckInput in = Valid();
        c.change(in);
        EXPECT_EQ(CheckTran11Record(in).firstField, c.field) << c.name;
    }
}

} // namespace
