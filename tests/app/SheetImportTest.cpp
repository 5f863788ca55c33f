#include "Form1Fixture.h"
#include "TestFiles.h"

#include <xlsxwriter.h>

#include "app/CheckAll.h"
#include "media/MediaFile.h"
#include "sheets/Csv.h"
#include "text/Cp950.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

class SheetImportTest : public Form1Test {
protected:
    std::filesystem::path Example(const char* name) {
        return std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / name;
    }
    // The page of a record type, with its example imported through 匯入檔案.
    void ImportExample(int page, const char* name) {
        if (page != 0) {
            ClickTab(page);
        }
        TButton* const loads[] = {&form->LoadBtn_Tran01, &form->LoadBtn_Tran06, &form->btOpenT11};
        dialogs.QueueFile(Example(name));
        loads[page]->Click();
        ASSERT_GT(Records(), 1);
        dialogs.ClearShown();
    }
    int Records() const {
        int r = 0;
        while (r + 1 < form->DataGrid.RowCount() && RowHoldsText(r + 1)) {
            ++r;
        }
        return r;
    }
    bool RowHoldsText(int row) const {
        for (int c = 0; c < form->DataGrid.ColCount(); ++c) {
            if (!form->DataGrid.CellView(c, row).empty()) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::vector<std::string>> GridRecords() const {
        std::vector<std::vector<std::string>> out;
        for (int r = 1; r <= Records(); ++r) {
            auto& row = out.emplace_back();
            for (int c = 0; c < form->DataGrid.ColCount(); ++c) {
                row.push_back(form->DataGrid.Cells(c, r));
            }
        }
        return out;
    }
    // The grid's records that 全部檢查 passes: those an import of them takes.
    std::vector<std::vector<std::string>> PassingRecords() {
        form->CheckAll->Run();
        std::vector<std::vector<std::string>> out;
        const auto all = GridRecords();
        for (std::size_t r = 0; r < all.size(); ++r) {
            if (!form->CheckAll->IsFailed(static_cast<int>(r) + 1)) {
                out.push_back(all[r]);
            }
        }
        return out;
    }
    void ExportSheet(const std::filesystem::path& path) {
        dialogs.QueueFile(path);
        form->Page01.ExportSheetButton.Click();
    }
    // 匯入試算表 of a file: the result box, then the add question answered.
    void ImportSheet(const std::filesystem::path& path, TModalResult add = mrOk) {
        dialogs.QueueFile(path);
        dialogs.QueueAnswer(add);
        form->Page01.ImportSheetButton.Click();
    }
    std::vector<std::string> Results() const { return dialogs.Texts(ScriptedDialogs::Kind::Copyable); }
    std::vector<std::string> Messages() const { return dialogs.Texts(ScriptedDialogs::Kind::Message); }
    TempFolder folder;
};

// The export read back by the import gives the grid's records again, on each
// page, through a workbook and through CSV; the add is one undo step.
TEST_F(SheetImportTest, TheExportReadBackByTheImportIsTheGrid) {
    struct Case {
        int page;
        const char* example;
        const char* sheet;
    };
    const Case cases[] = {
        {0, "tran01", "t.xlsx"}, {0, "tran01", "t.csv"}, {1, "tran06e", "t.xlsx"}, {2, "tran11", "t.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.sheet);
        ImportExample(c.page, c.example);
        const auto grid = GridRecords();
        const auto expected = PassingRecords();
        ASSERT_GT(expected.size(), 3u);
        const auto file = folder.Dir() / c.sheet;
        ExportSheet(file);
        ASSERT_TRUE(std::filesystem::exists(file));
        form->ClearGrid();
        ImportSheet(file);
        ASSERT_EQ(Results().size(), 1u);
        // The example holds records that the page's check refuses, as
        // 全部檢查 finds them; every other record comes back as it was.
        const std::string result = Results()[0];
        EXPECT_TRUE(result.starts_with(u8"可以加入 "_b5 + std::to_string(expected.size()) + u8" 筆資料"_b5))
            << Cp950ToUtf8(result);
        EXPECT_TRUE(GridRecords() == expected);
        EXPECT_EQ(form->DataGrid.RowCount(), static_cast<int>(expected.size()) + 2);
        // Added as one step.
        form->UndoRecords();
        EXPECT_EQ(Records(), 0);
        form->RedoRecords();
        EXPECT_TRUE(GridRecords() == expected);
        // Imported once more, every row repeats a 成交序號 already there
        // (Tran11 has none): the record check refuses them, nothing changes.
        if (c.page != 2) {
            ImportSheet(file);
            ASSERT_EQ(Results().size(), 2u);
            EXPECT_TRUE(Results()[1].starts_with(u8"可以加入 0 筆資料；有 "_b5)) << Cp950ToUtf8(Results()[1]);
            EXPECT_TRUE(GridRecords() == expected);
        }
        form->ClearGrid();
        dialogs.ClearShown();
    }
}

// Columns out of order, an extra column, blank rows, a refused row and a
// repeated 成交序號: the box tells before anything changes, and the copy holds
// every refused row.
TEST_F(SheetImportTest, TheResultListsWhatIsReadyAndEveryRefusedRowBeforeAnythingChanges) {
    ImportExample(0, "tran01");
    const auto csv = folder.Dir() / "t.csv";
    ExportSheet(csv);
    form->ClearGrid();
    TCsvError error;
    auto rows = *ParseCsv(TempFolder::Read(csv), error);
    // Row 3: an amount that is not a number. Row 4: the first record again,
    // its 成交序號 repeated. A blank row at the end.
    rows.resize(3);
    rows[2][12] = "12,34";
    rows.push_back(rows[1]);
    for (auto& row : rows) {
        std::reverse(row.begin(), row.end());
        row.push_back(&row == &rows[0] ? "備註" : "note");
    }
    rows.push_back(std::vector<std::string>(20, ""));
    std::string text;
    for (const auto& row : rows) {
        text += CsvRecord(row);
    }
    const auto file = folder.Write("in.csv", text);

    dialogs.QueueCopy(true);
    ImportSheet(file, mrCancel);
    ASSERT_EQ(Results().size(), 1u) << (Messages().empty() ? "" : Cp950ToUtf8(Messages()[0]));
    const std::string result = Cp950ToUtf8(Results()[0]);
    EXPECT_TRUE(result.starts_with("可以加入 1 筆資料；有 2 列不能匯入；略過 1 列空白列。")) << result;
    EXPECT_NE(result.find("沒有用到的欄：「備註」"), std::string::npos) << result;
    EXPECT_NE(result.find("第 3 列「總成交金額」："), std::string::npos) << result;
    EXPECT_NE(result.find("第 4 列："), std::string::npos) << result;
    EXPECT_EQ(Cp950ToUtf8(Application().ClipboardText()).find(result.substr(0, result.find("\r\n"))), 0u);
    // Cancelled: nothing changed.
    EXPECT_EQ(Records(), 0);
}

TEST_F(SheetImportTest, AMissingColumnOrAnotherKindOfFileIsRefusedWithAMessage) {
    const auto file = folder.Write("in.csv", "交易商代號,成交日期\r\n9800,1100923\r\n");
    ImportSheet(file);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Cp950ToUtf8(Messages()[0]).find("試算表沒有「成交序號」欄"), std::string::npos)
        << Cp950ToUtf8(Messages()[0]);
    EXPECT_EQ(Records(), 0);
    ImportSheet(folder.Write("trades.doc", "x"));
    EXPECT_EQ(Messages().size(), 2u);
    ImportSheet(folder.Write("bad.xlsx", "not a workbook"));
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Cp950ToUtf8(Messages()[2]).find("not a ZIP"), std::string::npos);
    EXPECT_EQ(Records(), 0);
}

// A workbook of several sheets asks which one in one list of their names,
// the one named after the page's record type chosen first; Cancel reads none.
TEST_F(SheetImportTest, AWorkbookOfSeveralSheetsAsksWhichOneInOneList) {
    ImportExample(2, "tran11");
    const auto grid = PassingRecords();
    const auto one = folder.Dir() / "one.csv";
    ExportSheet(one);
    TCsvError error;
    auto rows = *ParseCsv(TempFolder::Read(one).substr(3), error);
    const auto path = folder.Dir() / "three.xlsx";
    lxw_workbook* workbook = workbook_new(path.string().c_str());
    worksheet_write_string(workbook_add_worksheet(workbook, "說明"), 0, 0, "notes", nullptr);
    lxw_worksheet* data = workbook_add_worksheet(workbook, "Tran11");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            worksheet_write_string(data, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), rows[r][c].c_str(),
                                   nullptr);
        }
    }
    workbook_add_worksheet(workbook, "Sheet3");
    workbook_close(workbook);
    struct Case {
        const char* name;
        std::optional<int> item;
        std::size_t records;
        std::size_t messages; // the box refusing the sheet
    };
    const Case cases[] = {
        {"the second sheet", 1, grid.size(), 0},
        {"the first sheet, without headings", 0, 0, 1},
        {"cancelled", std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->ClearGrid();
        dialogs.ClearShown();
        dialogs.QueueFile(path);
        dialogs.QueueItem(c.item);
        if (c.records > 0) {
            dialogs.QueueAnswer(mrOk); // add
        }
        form->Page11.ImportSheetButton.Click();
        EXPECT_TRUE(dialogs.AllAnswersUsed());
        ASSERT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Choose).size(), 1u);
        const auto& asked = dialogs.ShownBoxes()[1];
        EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::Choose);
        EXPECT_EQ(asked.buttons, (std::vector<std::string>{u8"說明"_b5, "Tran11", "Sheet3"}));
        EXPECT_EQ(asked.safeIndex, 1) << "the sheet named after the page's records is chosen first";
        EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Confirm).empty());
        EXPECT_EQ(Messages().size(), c.messages);
        EXPECT_EQ(Results().size(), c.records > 0 ? 1u : 0u);
        EXPECT_EQ(GridRecords().size(), c.records);
        if (c.records > 0) {
            EXPECT_EQ(GridRecords(), grid);
        }
    }
}

} // namespace
