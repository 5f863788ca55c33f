/*
 * Tests CheckTran06Record, FindTran06SeqRow and LoadTran06Row with TTran06FieldRecord. Each check
 * case starts from Valid(), applies one change and runs the check against an empty SequenceRows,
 * so no sequence can collide. It then compares the gathered message, with every failing line ended
 * by CRLF, and expects ok exactly when that message is empty. The repeated-sequence test fills the
 * rows and shows that a duplicate is reported in the default mode but not in Changing mode. The
 * grid test shows how cells become field texts, and that a conversion failure stops loading while
 * the fields already loaded stay.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "SequenceRows.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "validation/Tran06Check.h"
#include "validation/Tran06FieldRecord.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

using Rows = test::SequenceRows;

// A valid record; each case changes what it tests.
TTran06CheckInput Valid() {
    // The valid case expects an empty message from this record, and every other case expects only
    // its own lines, so each value here must pass every check.
    TTran06CheckInput in;
    in.brokerId = "9800";
    // Seven digits; the cases read the first three as the year, then month and day, and a
    // six-digit date also passes.
    in.dealDate = "1100923";
    in.dealSeq = "A0001";
    in.bondId = "A91104";
    // Four decimals is the most the decimals step allows; a fifth digit fails even when it is 0.
    in.highRate = "1.2345";
    in.lowRate = "1.1";
    in.averageRate = "1.15";
    in.amount = "1234567.89";
    in.faceValue = "1000000";
    // Must read as an integer of at least 0; "1.5", "-1" and "" all fail with the same line.
    in.dealCount = "12";
    return in;
}

// Every line, the last included, gets CRLF, as the check ends each gathered line; an empty list
// gives the empty text a passing record is expected to have.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l + "\r\n";
    }
    return text;
}

// One table row: a label for failure output, the change applied to a fresh Valid() record, and the
// exact message expected.
struct Case {
    const char* name;
    std::function<void(TTran06CheckInput&)> change;
    std::string expected; // the gathered message; empty: the record passes
};

TEST(Tran06Check, EachFieldsCasesGiveTheirMessages) {
    // Kept as named values because several cases expect the same line.
    const std::string highDecimals = u8"最高利率小數位最多四位"_b5;
    // "1000.00001" expects this line twice and no decimals line, unlike "1.5e", whose not-a-number
    // line is followed by a decimals line.
    const std::string highOver = u8"最高利率 不可超過 999.9999"_b5;
    // Rates accept negatives and have only the upper limit; amount and face value must be
    // positive, so 0 fails while 0.01 passes.
    const std::vector<Case> cases = {
        {"valid", [](auto&) {}, ""},
        {"dealer of 3", [](auto& in) { in.brokerId = "123"; }, Lines({u8"交易商代號錯誤！"_b5})},
        {"no 110/02/29", [](auto& in) { in.dealDate = "1100229"; }, Lines({u8"成交日期錯誤"_b5})},
        {"109/02/29", [](auto& in) { in.dealDate = "1090229"; }, ""},
        {"six digits", [](auto& in) { in.dealDate = "991231"; }, ""},
        {"year 000", [](auto& in) { in.dealDate = "0001231"; }, ""},
        {"five digits", [](auto& in) { in.dealDate = "10923"; }, Lines({u8"成交日期長度錯誤"_b5})},
        {"letter O", [](auto& in) { in.dealDate = "11O0923"; }, Lines({u8"成交日期非正確數字型態"_b5})},
        {"month 13", [](auto& in) { in.dealDate = "1101323"; }, Lines({u8"成交日期錯誤"_b5})},
        {"empty sequence", [](auto& in) { in.dealSeq = ""; }, Lines({u8"請填寫「成交序號」"_b5})},
        {"sequence 0", [](auto& in) { in.dealSeq = "0"; }, Lines({u8"成交序號不可為 0"_b5})},
        {"sequence #1234", [](auto& in) { in.dealSeq = "#1234"; }, Lines({u8"「序號」第一位應為文數字"_b5})},
        {"sequence 1A234", [](auto& in) { in.dealSeq = "1A234"; }, Lines({u8"「序號」1~4 位應為數字"_b5})},
        {"sequence -1234", [](auto& in) { in.dealSeq = "-1234"; }, Lines({u8"「序號」第一位應為文數字"_b5})},
        {"no bond", [](auto& in) { in.bondId = " "; }, Lines({u8"請指定「債券代號」"_b5})},
        {"empty rate", [](auto& in) { in.highRate = ""; }, Lines({u8"最高利率需為數字"_b5})},
        {"five decimals", [](auto& in) { in.highRate = "1.23456"; }, Lines({highDecimals})},
        {"five decimals, last 0", [](auto& in) { in.highRate = "1.23450"; }, Lines({highDecimals})},
        {"999.9999", [](auto& in) { in.highRate = "999.9999"; }, ""},
        {"1000", [](auto& in) { in.highRate = "1000"; }, Lines({highOver})},
        {"1000.5", [](auto& in) { in.highRate = "1000.5"; }, Lines({highOver})},
        {"1000 with five decimals", [](auto& in) { in.highRate = "1000.00001"; },
         Lines({highOver, highOver})},
        {"-5", [](auto& in) { in.lowRate = "-5"; }, ""},
        {"-100 has no lower limit here", [](auto& in) { in.averageRate = "-100"; }, ""},
        // The decimals step reads a rate that is not a number as well.
        {"1.5e", [](auto& in) { in.lowRate = "1.5e"; },
         Lines({u8"最低利率需為數字"_b5, u8"最低利率小數位最多四位"_b5})},
        {"empty amount", [](auto& in) { in.amount = ""; }, Lines({u8"成交金額需為正數"_b5})},
        {"zero amount", [](auto& in) { in.amount = "0"; }, Lines({u8"成交金額需為正數"_b5})},
        {"amount 0.01", [](auto& in) { in.amount = "0.01"; }, ""},
        {"no face value", [](auto& in) { in.faceValue = "x"; }, Lines({u8"總成交面額需為正數"_b5})},
        {"empty count", [](auto& in) { in.dealCount = ""; }, Lines({u8"總成交筆數 須為整數且>=0"_b5})},
        {"count 1.5", [](auto& in) { in.dealCount = "1.5"; }, Lines({u8"總成交筆數 須為整數且>=0"_b5})},
        {"count -1", [](auto& in) { in.dealCount = "-1"; }, Lines({u8"總成交筆數 須為整數且>=0"_b5})},
        {"count 0", [](auto& in) { in.dealCount = "0"; }, ""},
        {"lists without a choice",
         [](auto& in) {
             // Valid() leaves these three flags untouched and passes, so clearing them is what
             // marks each list as unchosen; the three lines come in this order.
             in.brokerTransferChosen = false;
             in.partnerTransferChosen = false;
             in.mainlandChosen = false;
         },
         Lines({u8"請選擇「交易商帳號撥轉別」"_b5, u8"請選擇「交易對象帳號撥轉別」"_b5,
                u8"請選擇「陸資身分識別碼」"_b5})},
        {"changing skips the sequence",
         [](auto& in) {
             // On its own this is the "empty sequence" fault; together with Changing the sequence
             // is not checked and the record passes.
             in.dealSeq = "";
             in.mode = TCheckMode::Changing;
         },
         ""},
        {"several faults, in test order",
         [](auto& in) {
             // The changes are made in any order, but the expected lines follow the order in which
             // the check runs its steps, from broker to count.
             in.brokerId = "1";
             in.dealSeq = "";
             in.highRate = "x";
             // Over the limit gives only the limit line for the average rate, since 1000 has no
             // decimals.
             in.averageRate = "1000";
             in.amount = "0";
             in.dealCount = "";
         },
         Lines({u8"交易商代號錯誤！"_b5, u8"請填寫「成交序號」"_b5, u8"最高利率需為數字"_b5,
                u8"平均利率 不可超過 999.9999"_b5, u8"成交金額需為正數"_b5,
                u8"總成交筆數 須為整數且>=0"_b5})},
    };
    // Each case gets its own fresh record, so no change leaks into the next case.
    for (const auto& c : cases) {
        TTran06CheckInput in = Valid();
        c.change(in);
        // Empty rows: a sequence can only fail its own format rules here, never as a repeat.
        const TTran06CheckResult result = CheckTran06Record(in, Rows({}));
        // The case name is streamed into the failure output to tell which row of the table failed.
        EXPECT_EQ(result.message, c.expected) << c.name;
        // ok must agree with the message: true exactly when no line was gathered.
        EXPECT_EQ(result.ok, c.expected.empty()) << c.name;
    }
}

// "12" counts as a repeat of the stored "00012", so the lookup compares a key derived from the
// sequence rather than its raw text.
TEST(Tran06Check, RepeatedSequencesAreFoundByTheirKeyWhenAdding) {
    const Rows rows({"00012", "A0001"});
    const std::string repeated = Lines({u8"「序號」不可重複"_b5});
    for (const char* seq : {"12", "A0001", "00012"}) {
        TTran06CheckInput in = Valid();
        in.dealSeq = seq;
        EXPECT_EQ(CheckTran06Record(in, rows).message, repeated) << seq;
        // The same record with the same rows passes in Changing mode, where repeats are not looked
        // for.
        in.mode = TCheckMode::Changing;
        EXPECT_TRUE(CheckTran06Record(in, rows).ok) << seq;
    }
    // "A0001" is the second listed entry and the lookup gives 2; a key not among the rows gives
    // -1.
    EXPECT_EQ(FindTran06SeqRow(rows, "A0001"), 2);
    EXPECT_EQ(FindTran06SeqRow(rows, "00013"), -1);
}

// A grid row as a double click loads it: the date without leading zeros, the
// sequence's first five characters, the customer trimmed, "--" accounts as one
// blank, amounts as the control's edit text.
TEST(Tran06Fields, AGridRowLoadsAsTheFieldsShowIt) {
    // An array rather than a vector: Clang 14 cannot compile such a list of
    // literals mixed with converted ones as a vector's initializer list.
    std::array<std::string, 22> cells = {"9800",
                                         "0991231",
                                         "A00012",
                                         u8"經紀"_b5,
                                         " A12345   ",
                                         u8"賣"_b5,
                                         u8"附條件-到期"_b5,
                                         "A91104 ",
                                         "--",
                                         "1.5",
                                         "1",
                                         "1.25",
                                         "1234.50",
                                         "100",
                                         "3",
                                         u8"陸資"_b5,
                                         "--",
                                         "--",
                                         "--",
                                         u8"使用集保帳號撥轉"_b5,
                                         u8"未使用集保帳號撥轉"_b5,
                                         "--"};
    // The views point into cells, so cells must outlive them, and they must be rebuilt after a
    // cell changes.
    std::vector<std::string_view> views(cells.begin(), cells.end());
    TTran06FieldRecord record;
    // Cells are read by position, in order; each sets the text of one field.
    LoadTran06Row(views, record);
    // "0991231" loses its leading zero; "A00012" keeps its first five characters.
    EXPECT_EQ(record.Text(TTran06Field::DealDate), "991231");
    EXPECT_EQ(record.Text(TTran06Field::DealSeq), "A0001");
    EXPECT_EQ(record.Text(TTran06Field::CustomerId), "A12345");
    // The bond keeps its trailing blank, while the customer was trimmed.
    EXPECT_EQ(record.Text(TTran06Field::BondId), "A91104 ");
    // "1234.50" goes through the amount edit text and loses its trailing zero.
    EXPECT_EQ(record.Text(TTran06Field::Amount), "1234.5");
    for (TTran06Field account :
         {TTran06Field::BrokerAccount, TTran06Field::PartnerId, TTran06Field::PartnerAccount}) {
        // Each "--" account cell becomes one blank.
        EXPECT_EQ(record.Text(account), " ");
    }
    // The loaded record passes an Adding check against empty rows.
    EXPECT_TRUE(CheckTran06Record(record.CheckInput(TCheckMode::Adding), Rows({})).ok);

    cells[13] = "abc"; // the face value: loading stops there
    // Rebuilt so the view of cell 13 sees its new text.
    views.assign(cells.begin(), cells.end());
    TTran06FieldRecord stopped;
    // Cell 13 is not a number, so loading throws EConvertError.
    EXPECT_THROW(LoadTran06Row(views, stopped), EConvertError);
    // Cell 12 was loaded before the throw and keeps its text; cell 14 was never reached and stays
    // empty.
    EXPECT_EQ(stopped.Text(TTran06Field::Amount), "1234.5");
    EXPECT_EQ(stopped.Text(TTran06Field::DealCount), "");
}

} // namespace

namespace {

// firstField names the field of the first gathered line, so it follows check order, not the order
// of the changes.
TEST(Tran06Check, TheFirstLineNamesItsField) {
    struct FieldCase {
        const char* name;
        std::function<void(TTran06CheckInput&)> change;
        TCheckField field;
    };
    const FieldCase cases[] = {
        {"amount", [](TTran06CheckInput& in) { in.amount = "0"; }, TCheckField::Amount},
        {"count", [](TTran06CheckInput& in) { in.dealCount = "-1"; }, TCheckField::DealCount},
        {"broker transfer", [](TTran06CheckInput& in) { in.brokerTransferChosen = false; },
         TCheckField::BrokerTransfer},
        {"mainland", [](TTran06CheckInput& in) { in.mainlandChosen = false; }, TCheckField::Mainland},
        {"high rate before mainland",
         [](TTran06CheckInput& in) {
             in.highRate = "x";
             in.mainlandChosen = false;
         },
         TCheckField::HighRate},
    };
    // Empty rows, so no repeated sequence can become the first line.
    const test::SequenceRows rows({});
    for (const auto& c : cases) {
        TTran06CheckInput in = Valid();
        c.change(in);
        EXPECT_EQ(CheckTran06Record(in, rows).firstField, c.field) << c.name;
    }
}

} // namespace
