// The find bar and 全部檢查 on a real main window, on each page.
#include <QApplication>
#include <QLineEdit>

#include "Form1Fixture.h"
#include "TestFiles.h"
#include "app/CheckAll.h"
#include "app/CheckAllWindow.h"
#include "app/FindBar.h"
#include "app/PageColours.h"
#include "entry/GridRows.h"
#include "media/RecordLayout.h"
#include "text/Cp950.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CurrencyEdit.h"
#include "validation/RecordSweep.h"

namespace norvalt::test {
namespace {

class FindCheckAllTest : public Form1Test {
protected:
    // Replaces the grid's records with these rows' cells.
    void PutRows(const std::vector<std::vector<std::string>>& rows) {
        Grid().SetRowCount(static_cast<int>(rows.size()) + 2);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::vector<std::string_view> views(rows[r].begin(), rows[r].end());
            Grid().SetRowCells(static_cast<int>(r) + 1, views);
        }
        for (int c = 0; c < Grid().ColCount(); ++c) {
            Grid().SetCells(c, static_cast<int>(rows.size()) + 1, {});
        }
    }
    std::vector<std::string> Parsed(TRecordType type, const std::string& line) {
        TParsedRow parsed;
        EXPECT_TRUE(LayoutOf(type)->Parse(line, parsed));
        return {parsed.Cells().begin(), parsed.Cells().end()};
    }
    // Every cell of the grid, row by row.
    std::vector<std::string> AllCells() {
        std::vector<std::string> cells;
        for (int r = 0; r < Grid().RowCount(); ++r) {
            for (int c = 0; c < Grid().ColCount(); ++c) {
                cells.push_back(Grid().Cells(c, r));
            }
        }
        return cells;
    }
    // The texts of every field of a panel area, in control order.
    static void FieldTexts(const TWinControl& area, std::vector<std::string>& out) {
        for (TControl* c : area.Controls()) {
            if (auto* edit = dynamic_cast<TEdit*>(c)) {
                out.push_back(edit->Text());
            } else if (auto* list = dynamic_cast<TComboBox*>(c)) {
                out.push_back(list->Text());
            } else if (auto* amount = dynamic_cast<TCurrencyEdit*>(c)) {
                out.push_back(amount->Text());
            } else if (auto* inner = dynamic_cast<TWinControl*>(c)) {
                FieldTexts(*inner, out);
            }
        }
    }
    TPageFrame& Page(int page) {
        TPageFrame* pages[] = {&form->Page01, &form->Page06, &form->Page11};
        return *pages[page];
    }
    std::vector<std::string> PanelTexts(int page) {
        std::vector<std::string> texts;
        FieldTexts(Page(page).EntryArea, texts);
        return texts;
    }
    TFindBar& Bar() { return *form->FindBar; }
    std::string Status() { return Cp950ToUtf8(Bar().Status.Caption()); }
    TGridCoord Current() { return {Grid().Col(), Grid().Row()}; }
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        PressKey(QApplication::focusWidget(), qtKey, modifiers);
        Settle();
    }
};

// One table of steps on each page: the bar opens with Ctrl+F beside the grid,
// typing finds from the current cell, Enter / F3 / Shift+F3 step and wrap
// with a note, the case option widens the matches, a text found nowhere
// leaves the current cell, Chinese text matches only on character
// boundaries, and Esc closes the bar.
TEST_F(FindCheckAllTest, FindStepsThroughTheMatchesOnEveryPage) {
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        if (page > 0) {
            ClickTab(page);
            Settle();
        }
        PutRecords(6);
        Grid().SetCells(3, 2, "abc");
        Grid().SetCells(1, 4, "zzabc");
        Grid().SetCells(0, 5, "ABC");
        // 中 is A4 A4 and 文 A4 E5: "中" then E5 40 holds A4 E5 across the two
        // characters, which is no 文.
        Grid().SetCells(2, 3, "\xA4\xA4\xE5\x40");
        Grid().SetCells(2, 5, Utf8ToCp950("中文"));
        Grid().SetCells(4, 7, "abc"); // the empty row after the records is not searched
        Grid().FocusCell(0, 1, true);
        Grid().SetFocus();
        Settle();
        const int gridHeight = Grid().Height();

        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(Bar().IsOpen());
        EXPECT_TRUE(Bar().FindEdit.Focused());
        EXPECT_LT(Grid().Height(), gridHeight) << "the bar takes room beside the grid, covering no row";
        EXPECT_GE(Bar().Bar.Top(), Grid().Top() + Grid().Height());

        TypeText(Bar().FindEdit, "abc");
        Settle();
        EXPECT_EQ(Current(), (TGridCoord{3, 2}));
        EXPECT_EQ(Status(), "1 / 2");
        Key(Qt::Key_Return);
        EXPECT_EQ(Current(), (TGridCoord{1, 4}));
        EXPECT_EQ(Status(), "2 / 2");
        Key(Qt::Key_F3);
        EXPECT_EQ(Current(), (TGridCoord{3, 2}));
        EXPECT_EQ(Status(), "1 / 2    已到結尾，從頭繼續");
        Key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(Current(), (TGridCoord{1, 4}));
        EXPECT_EQ(Status(), "2 / 2    已到開頭，從結尾繼續");
        Key(Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(Current(), (TGridCoord{3, 2}));
        EXPECT_EQ(Status(), "1 / 2");

        Bar().IgnoreCaseBox.Widget()->setFocus();
        Click(Bar().IgnoreCaseBox.Widget(), 5, Bar().IgnoreCaseBox.Height() / 2);
        Settle();
        ASSERT_TRUE(Bar().IgnoreCaseBox.Checked());
        EXPECT_EQ(Current(), (TGridCoord{3, 2}));
        EXPECT_EQ(Status(), "1 / 3");
        Bar().FindNext();
        Bar().FindNext();
        EXPECT_EQ(Current(), (TGridCoord{0, 5}));
        EXPECT_EQ(Status(), "3 / 3");

        Type(Bar().FindEdit, "nowhere");
        Settle();
        EXPECT_EQ(Current(), (TGridCoord{0, 5}));
        EXPECT_EQ(Status(), "找不到符合的資料");

        Type(Bar().FindEdit, "文");
        Settle();
        EXPECT_EQ(Current(), (TGridCoord{2, 5}));
        EXPECT_EQ(Status(), "1 / 1");
        EXPECT_EQ(Bar().MatchCount(), 1u);

        Key(Qt::Key_Escape);
        EXPECT_FALSE(Bar().IsOpen());
        EXPECT_EQ(Grid().Height(), gridHeight);
        EXPECT_TRUE(Grid().GridFocused());
        Bar().IgnoreCaseBox.SetChecked(false);
        form->ClearGrid();
    }
}

// Three faulty records among good ones on each page: 全部檢查 finds exactly
// their messages, changes no field and no cell, marks their rows until the
// records change, and a double click on a message loads its row.
TEST_F(FindCheckAllTest, CheckAllFindsTheFaultyRecordsAndLoadsTheOneChosen) {
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        if (page > 0) {
            ClickTab(page);
            Settle();
        }
        // Beside the panel's messages, the fields that would not come back.
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> expected;
        if (page < 2) {
            const TRecordType type = page == 0 ? TRecordType::Tran01 : TRecordType::Tran06;
            auto record = [&](const std::string& seq, const std::string& date) {
                TTran06LineParts parts;
                parts.shared.seq = "0" + seq;
                parts.shared.date = date;
                return Parsed(type, page == 0 ? Tran01Line(parts.shared) : Tran06Line(parts));
            };
            rows.push_back(record("00012", "1100923"));
            rows.push_back(record("00013", "1101301"));
            rows.push_back(record("00012", "1100923"));
            rows.push_back(record("00014", "1100923"));
            rows.back()[9] = "1.23456";
            rows.push_back(record("00015", "1100923"));
            expected = {"第 2 列　成交序號 00013：　成交日期錯誤", "第 3 列　成交序號 00012：　「序號」不可重複",
                        "第 4 列　成交序號 00014：　最高利率小數位最多四位",
                        "第 4 列　成交序號 00014：　「最高利率」：表格中是「1.23456」，檔案會寫成「12345.6」"};
        } else {
            auto record = [&](const std::string& dealer, const std::string& date) {
                return Parsed(TRecordType::Tran11,
                              dealer + "A12101 " + "1" + date + "00000100000000" + "00000101000000" + "0015000");
            };
            rows.push_back(record("9800", "1100923"));
            rows.push_back(record("9800", "1101301"));
            // A five-decimal rate loads with four (a double click rounds it),
            // so the Tran11 page's third fault is a rate over the limit.
            rows.push_back(record("9803", "1100923"));
            rows.back()[6] = "1000";
            rows.push_back(record("9801", "1100923"));
            rows.back()[0] = "98";
            rows.push_back(record("9802", "1100923"));
            expected = {"第 2 列　證券商代號 9800　債券代號 A12101：　成交日期錯誤",
                        "第 3 列　證券商代號 9803　債券代號 A12101：　成交殖利率/百元價 不可超過 999.9999",
                        "第 3 列　證券商代號 9803　債券代號 A12101：　「成交殖利率/百元價」：表格中是「1000」，檔案會寫成「1000000」",
                        "第 4 列　證券商代號 98　債券代號 A12101：　證券商代號錯誤！"};
        }
        PutRows(rows);
        Grid().FocusCell(1, 1, true);
        const std::vector<std::string> cellsBefore = AllCells();
        const std::vector<std::string> fieldsBefore = PanelTexts(page);

        TButton& button = form->CheckAll->Button(page);
        EXPECT_EQ(button.Caption(), u8"全部檢查"_b5);
        button.Click();
        Settle();

        TCheckAllWindow* window = form->CheckAll->Window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Widget()->isVisible());
        EXPECT_EQ(Cp950ToUtf8(window->Summary.Caption()), "共檢查 5 筆資料，其中 3 筆未通過檢查，共 4 則訊息。");
        std::vector<std::string> lines;
        for (int i = 0; i < window->Lines.Count(); ++i) {
            lines.push_back(Cp950ToUtf8(window->Lines.Line(i)));
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(AllCells(), cellsBefore);
        EXPECT_EQ(PanelTexts(page), fieldsBefore);
        EXPECT_EQ(Current(), (TGridCoord{1, 1}));
        for (int r = 1; r <= 5; ++r) {
            EXPECT_EQ(form->CheckAll->IsFailed(r), r >= 2 && r <= 4) << "row " << r;
        }
        // The mark shows: row 3 (odd) in the failure colour, row 5 as usual.
        Grid().SetTopRow(1);
        const QImage image = Grab(Grid().Widget());
        const TRect failed = Grid().CellRect(5, 3);
        const TRect good = Grid().CellRect(5, 5);
        EXPECT_EQ(PixelColor(image, failed.Right - 3, failed.Top + 3), kFailedOddRowColor);
        EXPECT_EQ(PixelColor(image, good.Right - 3, good.Top + 3), kOddRowColor);

        // A double click on the second message loads row 3.
        window->Lines.SetItemIndex(1);
        const TRect line = window->Lines.ItemRect(1);
        ASSERT_GT(line.Height(), 0);
        DoubleClick(window->Lines.InputWidget(), line.Left + 5, line.Top + 3);
        Settle();
        EXPECT_EQ(Grid().Row(), 3);
        EXPECT_EQ(form->FEditRow, 3);
        EXPECT_NE(PanelTexts(page), fieldsBefore);
        if (page == 0) {
            EXPECT_EQ(form->Tran01.Tran01_DealSeqEdt.Text(), "00012");
        } else if (page == 1) {
            EXPECT_EQ(form->Tran06.Tran06_DealSeqEdt.Text(), "00012");
        } else {
            EXPECT_EQ(form->Tran11.edtBrokerIDT11.Text(), "9803");
        }
        EXPECT_EQ(AllCells(), cellsBefore);

        // A cell changed behind the check's back takes its row's mark off; a
        // change the panels report takes every mark off.
        Grid().SetCells(5, 2, "x");
        EXPECT_FALSE(form->CheckAll->IsFailed(2));
        EXPECT_TRUE(form->CheckAll->IsFailed(3));
        form->RecordsChanged();
        EXPECT_FALSE(form->CheckAll->IsFailed(3));
        EXPECT_FALSE(form->CheckAll->IsFailed(4));

        // Records that all pass: the window says so.
        rows.erase(rows.begin() + 1, rows.begin() + 4);
        PutRows(rows);
        button.Click();
        Settle();
        EXPECT_EQ(Cp950ToUtf8(window->Summary.Caption()), "共檢查 2 筆資料，全部通過檢查。");
        EXPECT_EQ(window->Lines.Count(), 0);
        window->Close();
        form->ClearGrid();
        form->FEditRow = 1;
    }
}

// Enough records for the check to split them among threads: each message,
// in row order, is the one the same records checked one after another give,
// with repeats of 成交序號 found across the parts only after their first row.
TEST_F(FindCheckAllTest, CheckAllOfManyRecordsMatchesTheRecordByRecordCheck) {
    std::vector<std::vector<std::string>> rows;
    TTran01LineParts parts;
    const std::vector<std::string> good = Parsed(TRecordType::Tran01, Tran01Line(parts));
    for (int r = 1; r <= 10000; ++r) {
        rows.push_back(good);
        char seq[8];
        std::snprintf(seq, sizeof seq, "%05d", 1 + (r * 7) % 4500); // repeats from row 4501 on
        rows.back()[2] = seq;
        if (r % 11 == 0) {
            rows.back()[1] = "1101301"; // a bad date
        }
        if (r % 13 == 0) {
            rows.back()[12] = "not an amount"; // loading fails
        }
    }
    PutRows(rows);
    form->CheckAll->Button(0).Click();
    Settle();

    TGridRows gridRows(Grid());
    TRecordSweep sweep(TRecordType::Tran01, gridRows);
    std::vector<std::pair<int, std::string>> expected;
    std::vector<bool> failed(rows.size() + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string_view> views(rows[r].begin(), rows[r].end());
        for (const std::string& line : sweep.CheckNext(views)) {
            expected.emplace_back(static_cast<int>(r) + 1, line);
            failed[r + 1] = true;
        }
    }
    ASSERT_EQ(form->CheckAll->Messages().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string line = form->CheckAll->MessageLine(static_cast<int>(i));
        const auto& [row, text] = expected[i];
        ASSERT_EQ(form->CheckAll->Messages()[i].row, row) << "message " << i;
        ASSERT_TRUE(line.size() >= text.size() &&
                    line.compare(line.size() - text.size(), text.size(), text) == 0)
            << "message " << i << ": " << Cp950ToUtf8(line);
    }
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        ASSERT_EQ(form->CheckAll->IsFailed(r), failed[static_cast<std::size_t>(r)]) << "row " << r;
    }
    EXPECT_EQ(form->CheckAll->Checked(), 10000);
}

} // namespace
} // namespace norvalt::test
