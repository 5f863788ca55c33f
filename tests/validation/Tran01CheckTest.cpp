/*
 * Tests CheckTran01Record, which checks one record's fields and gathers each failure as a
 * CRLF-ended line of one message, together with an ok flag, the field of the first line and the
 * forward balances it tidies. Each case starts from Valid(), changes a few fields and compares the
 * whole message, so the order in which the checker emits lines is part of what is tested. Repeated
 * sequence numbers are looked up in the rows passed as IRecordRows, supplied here by
 * test::SequenceRows. SeqKey and FindSeqRow, which that lookup uses, are also tested directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SequenceRows.h"
#include "text/Literal.h"
#include "validation/Tran01Check.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

using Rows = test::SequenceRows;

// A valid 買賣斷 record; each case changes what it tests.
TTran01CheckInput Valid() {
    // Every field is filled so that the record passes against an empty row set. Cases depend on
    // this baseline: one change then yields only the lines that change causes.
    TTran01CheckInput in;
    in.brokerId = "9800";
    in.dealDate = "1100923";
    in.dealSeq = "A0001";
    in.bondId = "A91104";
    in.highRate = "1.2345";
    in.lowRate = "1.1";
    in.averageRate = "1.15";
    in.amount = "1234567.89";
    in.faceValue = "1000000";
    in.dealCount = "12";
    in.buyBalance = "0";
    in.sellBalance = "0";
    in.dealType = dtOutright;
    return in;
}

// Ends every line with "\r\n", the last one too, as the checker does. An empty list gives "",
// which RunCases reads as a pass.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l + "\r\n";
    }
    return text;
}

struct Case {
    const char* name;
    std::function<void(TTran01CheckInput&)> change;
    std::string expected; // the gathered message; empty: the record passes
};

// Each case changes its own copy of Valid(), so no change carries over to the next case. ok must
// be true exactly when the expected message is empty, and both are checked.
void RunCases(const std::vector<Case>& cases, const IRecordRows& rows) {
    for (const auto& c : cases) {
        TTran01CheckInput in = Valid();
        c.change(in);
        const TTran01CheckResult result = CheckTran01Record(in, rows);
        EXPECT_EQ(result.message, c.expected) << c.name;
        EXPECT_EQ(result.ok, c.expected.empty()) << c.name;
    }
}

// Only the deal type is set, so every identity and rate field fails in field order. No totals or
// balance lines appear, because rates that are not numbers are the only rate failures and, as in
// the Rates cases, that skips the totals.
TEST(Tran01Check, TheEmptyOutrightRecordGivesExactlySevenLines) {
    TTran01CheckInput in;
    in.dealType = dtOutright;
    const TTran01CheckResult result = CheckTran01Record(in, Rows({}));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              Lines({u8"交易商代號錯誤！"_b5, u8"成交日期長度錯誤"_b5, u8"請填寫「成交序號」"_b5,
                     u8"請指定「債券代號」"_b5, u8"最高利率需為數字"_b5, u8"最低利率需為數字"_b5,
                     u8"平均利率需為數字"_b5}));
}

// Both seven-character dates such as 1100923 and six-character ones such as 991231 are accepted.
// 29 February passes for 109 and fails for 110, so the calendar day is checked as well as the
// format. A wrong length, non-digits and an impossible day each give their own message.
TEST(Tran01Check, DealerCodeAndDate) {
    RunCases(
        {
            {"valid", [](auto&) {}, ""},
            {"short dealer code", [](auto& in) { in.brokerId = " 98 "; }, Lines({u8"交易商代號錯誤！"_b5})},
            {"30 February", [](auto& in) { in.dealDate = "1100230"; }, Lines({u8"成交日期錯誤"_b5})},
            {"six digits, 31 December 2010", [](auto& in) { in.dealDate = "991231"; }, ""},
            {"29 February of a leap year", [](auto& in) { in.dealDate = "1090229"; }, ""},
            {"29 February of another year", [](auto& in) { in.dealDate = "1100229"; },
             Lines({u8"成交日期錯誤"_b5})},
            {"month 13", [](auto& in) { in.dealDate = "1101301"; }, Lines({u8"成交日期錯誤"_b5})},
            {"five characters", [](auto& in) { in.dealDate = "11002"; }, Lines({u8"成交日期長度錯誤"_b5})},
            {"letters", [](auto& in) { in.dealDate = "11OO923"; }, Lines({u8"成交日期非正確數字型態"_b5})},
            {"negative", [](auto& in) { in.dealDate = "-110923"; }, Lines({u8"成交日期非正確數字型態"_b5})},
        },
        Rows({}));
}

TEST(Tran01Check, SequenceNumbersWhenAdding) {
    // The stored keys are "00012" and "B0007". A short input is padded with zeros to five
    // characters before the checks, so "12" becomes "00012" and repeats row 1, while "A12" becomes
    // "00A12" and fails the rule that characters 1 to 4 are digits.
    const Rows rows({"00012", "B0007"});
    RunCases(
        {
            {"12 is checked as 00012 and repeats row 1", [](auto& in) { in.dealSeq = "12"; },
             Lines({u8"「序號」不可重複"_b5})},
            {"A12 becomes 00A12", [](auto& in) { in.dealSeq = "A12"; },
             Lines({u8"「序號」1~4 位應為數字"_b5})},
            {"zero", [](auto& in) { in.dealSeq = "00000"; }, Lines({u8"成交序號不可為 0"_b5})},
            {"hash first", [](auto& in) { in.dealSeq = "#1234"; }, Lines({u8"「序號」第一位應為文數字"_b5})},
            {"B7 becomes 000B7", [](auto& in) { in.dealSeq = "B7"; }, Lines({u8"「序號」1~4 位應為數字"_b5})},
            {"B0007 repeats by key", [](auto& in) { in.dealSeq = "B0007"; },
             Lines({u8"「序號」不可重複"_b5})},
            {"lower-case letter is another key", [](auto& in) { in.dealSeq = "b0007"; }, ""},
            {"changing mode skips them all",
             [](auto& in) {
                 // With Changing mode even an empty sequence passes, so every sequence check, the
                 // repeat check included, runs only in the mode Valid() leaves by default.
                 in.dealSeq = "";
                 in.mode = TCheckMode::Changing;
             },
             ""},
        },
        rows);
    // The match also works the other way: a stored "12" is found by the input "00012", because
    // keys are compared rather than the text.
    const Rows twelve({"12"});
    TTran01CheckInput in = Valid();
    in.dealSeq = "00012";
    EXPECT_EQ(CheckTran01Record(in, twelve).message, Lines({u8"「序號」不可重複"_b5}));
}

TEST(Tran01Check, SeqKeys) {
    // Digit strings of equal value share one key, and a letter gives a different key. Case
    // matters: "a0001" and "A0001" differ. A string starting with '#' has key 0. FindSeqRow
    // returns the row, counted from 1, whose key matches; an empty row does not match, and -1
    // means no row matched.
    EXPECT_EQ(SeqKey("00012"), 12);
    EXPECT_EQ(SeqKey("12"), 12);
    EXPECT_EQ(SeqKey("A0001"), 8024641);
    EXPECT_NE(SeqKey("a0001"), SeqKey("A0001"));
    EXPECT_EQ(SeqKey("#12"), 0);
    EXPECT_EQ(FindSeqRow(Rows({"", "12"}), "00012"), 2);
    EXPECT_EQ(FindSeqRow(Rows({"5"}), "6"), -1);
}

TEST(Tran01Check, Rates) {
    // The limit 999.9999 is inclusive, and a negative rate passes this check. More than four
    // decimals fails, yet "1.00000" passes while "1.23450" fails.
    const std::string overHigh = u8"最高利率 不可超過 999.9999"_b5;
    RunCases(
        {
            {"999.9999 passes", [](auto& in) { in.highRate = "999.9999"; }, ""},
            {"1000", [](auto& in) { in.highRate = "1000"; }, Lines({overHigh})},
            {"five decimals", [](auto& in) { in.highRate = "12.34567"; },
             Lines({u8"最高利率小數位最多四位"_b5})},
            {"1.23450 keeps its last four decimals", [](auto& in) { in.highRate = "1.23450"; },
             Lines({u8"最高利率小數位最多四位"_b5})},
            {"1.00000 passes", [](auto& in) { in.highRate = "1.00000"; }, ""},
            {"-150 passes here", [](auto& in) { in.highRate = "-150"; }, ""},
            {"average with five decimals", [](auto& in) { in.averageRate = "1.00001"; },
             Lines({u8"平均利率小數位最多四位"_b5})},
            {"1000.12345: over the limit, and again for the decimals",
             [](auto& in) { in.lowRate = "1000.12345"; },
             Lines({u8"最低利率 不可超過 999.9999"_b5, u8"最低利率 不可超過 999.9999"_b5})},
            {"not a number alone skips the totals",
             [](auto& in) {
                 // Count 0 would otherwise add three totals lines, but a non-number is the only
                 // rate failure here, so those lines are absent.
                 in.highRate = "x";
                 in.dealCount = "0";
             },
             Lines({u8"最高利率需為數字"_b5})},
            {"not a number with another over the limit runs the totals",
             [](auto& in) {
                 // Once another rate also fails, on its limit, the totals run and all three
                 // count-0 lines follow the two rate lines.
                 in.highRate = "x";
                 in.lowRate = "1500";
                 in.dealCount = "0";
             },
             Lines({u8"最高利率需為數字"_b5, u8"最低利率 不可超過 999.9999"_b5,
                    u8"申報遠期餘額成交金額，需為正數"_b5, u8"申報遠期餘額成交面額，需為正數"_b5,
                    u8"除遠期庫存申報外，其他 成交筆數 須為整數且>0"_b5})},
        },
        Rows({}));
}

TEST(Tran01Check, TotalsAndBalances) {
    // For non-forward deals, a positive count needs a positive amount. Count 0 with amounts gives
    // two balance lines plus the count line, while count 0 without amounts gives only the count
    // line. Both balances must equal 0, and an empty buy balance fails.
    RunCases(
        {
            {"count 3 with no amount",
             [](auto& in) {
                 in.dealCount = "3";
                 in.amount = "";
                 in.faceValue = "100000";
             },
             Lines({u8"申報遠期交易成交金額，需為正數"_b5})},
            {"count 0 with amounts", [](auto& in) { in.dealCount = "0"; },
             Lines({u8"申報遠期餘額成交金額，需為正數"_b5, u8"申報遠期餘額成交面額，需為正數"_b5,
                    u8"除遠期庫存申報外，其他 成交筆數 須為整數且>0"_b5})},
            {"count 0 and no amounts",
             [](auto& in) {
                 in.dealCount = "0";
                 in.amount = in.faceValue = "";
             },
             Lines({u8"除遠期庫存申報外，其他 成交筆數 須為整數且>0"_b5})},
            {"outright with an empty buy balance", [](auto& in) { in.buyBalance = ""; },
             Lines({u8"非遠期交易 買進餘額須 = 0"_b5})},
            {"outright with a sell balance", [](auto& in) { in.sellBalance = "5"; },
             Lines({u8"非遠期交易 賣出餘額須 = 0"_b5})},
            {"forward with count 0",
             [](auto& in) {
                 // A forward deal accepts count 0 with no amounts and a balance with leading
                 // zeros. An empty count, a negative balance or a blank bond still fails.
                 in.dealType = dtForward;
                 in.dealCount = "0";
                 in.amount = in.faceValue = "";
                 in.buyBalance = "00500";
             },
             ""},
            {"forward with no count",
             [](auto& in) {
                 in.dealType = dtForward;
                 in.dealCount = "";
             },
             Lines({u8"遠期交易 成交筆數 須為整數且>=0"_b5})},
            {"forward with a negative balance",
             [](auto& in) {
                 in.dealType = dtForward;
                 in.sellBalance = "-1";
             },
             Lines({u8"遠期交易 賣出餘額須 >= 0 且為整數"_b5})},
            {"forward with no bond",
             [](auto& in) {
                 in.dealType = dtForward;
                 in.bondId = " ";
             },
             Lines({u8"請指定「債券代號」"_b5})},
            {"repo needs no bond",
             [](auto& in) {
                 // A repo open deal is the case shown where an empty bond passes.
                 in.dealType = dtRepoOpen;
                 in.bondId = "";
             },
             ""},
        },
        Rows({}));
}

TEST(Tran01Check, AForwardTradesBalancesAreTidied) {
    // For a forward deal, leading zeros are stripped from the returned balances: "00500" comes
    // back as "500", while "0" stays "0". An outright deal gets its "000" back unchanged.
    TTran01CheckInput in = Valid();
    in.dealType = dtForward;
    in.dealCount = "0";
    in.amount = in.faceValue = "";
    in.buyBalance = "00500";
    in.sellBalance = "0";
    const auto result = CheckTran01Record(in, Rows({}));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.buyBalance, "500");
    EXPECT_EQ(result.sellBalance, "0");
    in.dealType = dtOutright;
    in.dealCount = "1";
    in.amount = in.faceValue = "1";
    in.buyBalance = "000";
    EXPECT_EQ(CheckTran01Record(in, Rows({})).buyBalance, "000")
        << "only a forward trade's balances are rewritten";
}

} // namespace

namespace {

// The field of the first line, which the panel takes the user to.
TEST(Tran01Check, TheFirstLineNamesItsField) {
    // firstField names the field of the first message line, and None means the record passed. When
    // several fields fail, as with dealer code plus an empty sequence, the earlier field wins.
    struct FieldCase {
        const char* name;
        std::function<void(TTran01CheckInput&)> change;
        TCheckField field;
    };
    // The count case zeroes amount and face value so that the count line, rather than the balance
    // lines that count 0 gives with nonzero amounts, comes first.
    const FieldCase cases[] = {
        {"passes", [](TTran01CheckInput&) {}, TCheckField::None},
        {"dealer code, then more", [](TTran01CheckInput& in) { in.brokerId = "98"; in.dealSeq = ""; },
         TCheckField::DealerCode},
        {"date", [](TTran01CheckInput& in) { in.dealDate = "11009"; }, TCheckField::DealDate},
        {"sequence", [](TTran01CheckInput& in) { in.dealSeq = ""; }, TCheckField::DealSeq},
        {"bond", [](TTran01CheckInput& in) { in.bondId = " "; }, TCheckField::BondId},
        {"low rate", [](TTran01CheckInput& in) { in.lowRate = "x"; }, TCheckField::LowRate},
        {"average rate's decimals", [](TTran01CheckInput& in) { in.averageRate = "1.23456"; },
         TCheckField::AverageRate},
        {"face value", [](TTran01CheckInput& in) { in.faceValue = "0"; }, TCheckField::FaceValue},
        {"count", [](TTran01CheckInput& in) { in.dealCount = "0"; in.amount = "0"; in.faceValue = "0"; },
         TCheckField::DealCount},
        {"sell balance", [](TTran01CheckInput& in) { in.sellBalance = "5"; }, TCheckField::SellBalance},
    };
    // With no stored rows, no sequence can repeat, so only the changed field fails.
    const test::SequenceRows rows({});
    for (const auto& c : cases) {
        TTran01CheckInput in = Valid();
        c.change(in);
        EXPECT_EQ(CheckTran01Record(in, rows).firstField, c.field) << c.name;
    }
}

} // namespace
