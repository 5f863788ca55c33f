#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "media/RecordLayout.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "validation/RecordSweep.h"
#include "validation/Tran01Check.h"
#include "validation/Tran01FieldRecord.h"

using namespace norvalt;
using namespace norvalt::literals;

namespace {

// Records as grid rows from 1, for the sweep's view of the rows before a
// record.
class Records final : public IRecordRows {
public:
    int RowCount() const override { return static_cast<int>(rows.size()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (row < 1 || row > static_cast<int>(rows.size())) {
            return {};
        }
        const auto& cells = rows[static_cast<std::size_t>(row - 1)];
        return static_cast<std::size_t>(col) < cells.size() ? std::string_view(cells[static_cast<std::size_t>(col)])
                                                            : std::string_view();
    }
    // The records before `row` only, searched row by row as the grid is.
    class Before final : public IRecordRows {
    public:
        Before(const Records& all, int row) : all_(all), row_(row) {}
        int RowCount() const override { return row_; }
        std::string_view Cell(int col, int row) const override {
            return row < row_ ? all_.Cell(col, row) : std::string_view();
        }

    private:
        const Records& all_;
        int row_;
    };
    std::vector<std::vector<std::string>> rows;
};

std::vector<std::string> Tran01Cells(const test::TTran01LineParts& parts) {
    TParsedRow parsed;
    EXPECT_TRUE(Tran01Layout().Parse(test::Tran01Line(parts), parsed));
    return {parsed.Cells().begin(), parsed.Cells().end()};
}

std::vector<std::vector<std::string>> SweepAll(TRecordType type, const Records& records) {
    TRecordSweep sweep(type, records);
    std::vector<std::vector<std::string>> found;
    for (const auto& cells : records.rows) {
        const std::vector<std::string_view> views(cells.begin(), cells.end());
        found.push_back(sweep.CheckNext(views));
    }
    EXPECT_EQ(sweep.Checked(), static_cast<int>(records.rows.size()));
    return found;
}

// A repeated 成交序號 fails only where it repeats an earlier record's, by
// key ("12" and "00012" are one), beside each record's own failures.
TEST(RecordSweep, FindsEachRecordsMessagesAgainstTheRecordsBeforeIt) {
    Records records;
    auto add = [&](const std::string& seq, auto change) {
        test::TTran01LineParts parts;
        parts.seq = "0" + seq;
        records.rows.push_back(Tran01Cells(parts));
        change(records.rows.back());
    };
    auto same = [](std::vector<std::string>&) {};
    add("00012", same);
    add("00013", same);
    add("00012", same);                                                // repeats row 1
    add("A0001", same);                                                // a letter first
    add("A0001", [](auto& cells) { cells[1] = "1101301"; });           // repeats row 4, and a bad date
    add("00014", [](auto& cells) { cells[9] = "1.23456"; });           // five decimals
    add("00015", [](auto& cells) { cells[2] = "12"; });                // "12" repeats "00012"
    add("00016", [](auto& cells) { cells[12] = "not an amount"; });    // loading fails

    const std::string repeated = u8"「序號」不可重複"_b5;
    // The panel's messages, then the fields that would not come back.
    const std::vector<std::vector<std::string>> panel = {
        {},
        {},
        {repeated},
        {},
        {u8"成交日期錯誤"_b5, repeated},
        {u8"最高利率小數位最多四位"_b5},
        {repeated},
        {EConvertError::NotAFloat("not an amount").Message()},
    };
    std::vector<std::vector<std::string>> expected = panel;
    expected[5].push_back(u8"「最高利率」：表格中是「1.23456」，檔案會寫成「12345.6」"_b5);
    EXPECT_EQ(SweepAll(TRecordType::Tran01, records), expected);

    // The same as checking each record against the rows before it, searched
    // row by row as the panel's check searches the grid.
    for (std::size_t r = 0; r < records.rows.size(); ++r) {
        const Records::Before before(records, static_cast<int>(r) + 1);
        const std::vector<std::string_view> views(records.rows[r].begin(), records.rows[r].end());
        std::vector<std::string> lines;
        try {
            TTran01FieldRecord fields;
            LoadTran01Row(views, fields);
            lines = MessageLines(CheckTran01Record(fields.CheckInput(TCheckMode::Adding), before).message);
        } catch (const EConvertError& e) {
            lines = {e.Message()};
        }
        EXPECT_EQ(lines, panel[r]) << "row " << r + 1;
    }

    // The same again with every key indexed first and the records checked in
    // two parts, the later part first, at every place the parts could meet.
    const int count = static_cast<int>(records.rows.size());
    for (int split = 1; split <= count + 1; ++split) {
        TRecordSweep sweep(TRecordType::Tran01, records);
        sweep.IndexAll(count);
        std::vector<std::vector<std::string>> found(records.rows.size());
        for (const auto& [first, last] : {std::pair{split, count}, std::pair{1, split - 1}}) {
            TRecordSweep part = sweep.From(first);
            for (int r = first; r <= last; ++r) {
                const auto& cells = records.rows[static_cast<std::size_t>(r - 1)];
                found[static_cast<std::size_t>(r - 1)] =
                    part.CheckNext(std::vector<std::string_view>(cells.begin(), cells.end()));
            }
        }
        EXPECT_EQ(found, expected) << "parts meeting at row " << split;
    }
}

TEST(RecordSweep, Tran11RecordsAreCheckedAlone) {
    Records records;
    TParsedRow parsed;
    const std::string good =
        std::string("9800") + "A12101 " + "1" + "1100923" + "00000100000000" + "00000101000000" + "0015000";
    ASSERT_EQ(good.size(), 54u);
    ASSERT_TRUE(LayoutOf(TRecordType::Tran11)->Parse(good, parsed));
    records.rows.emplace_back(parsed.Cells().begin(), parsed.Cells().end());
    records.rows.push_back(records.rows.back()); // a repeat is no failure for Tran11
    records.rows.push_back(records.rows.back());
    records.rows.back()[0] = "98";
    const auto found = SweepAll(TRecordType::Tran11, records);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found[0].empty()) << (found[0].empty() ? "" : found[0][0]);
    EXPECT_TRUE(found[1].empty());
    EXPECT_EQ(found[2].size(), 1u);
}

TEST(RecordSweep, MessageLinesDropLineEndsAndEmptyLines) {
    EXPECT_EQ(MessageLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MessageLines("one"), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(MessageLines("").empty());
    EXPECT_TRUE(MessageLines("\r\n").empty());
}

} // namespace
