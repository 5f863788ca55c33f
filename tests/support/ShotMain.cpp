// Saves a picture of the main window in a given state, for looking at the
// program as a user would: norvalt-shot OUT.png
//   [start|loaded|focus-button|focus-grid|tran06|tran06-loaded|tran11|tran11-shown|tran11-adding|sorted|gallery|
//    roundtrip|inplace-editor|find|checkall|export-refused|close|recovery|sheet-import|sheet-choice] [screen|WxH]
//   close: examples/tran01 imported and a record deleted, then the window
//   closed: the window with the close question (the program's own box) over it.
//   screen, WxH: the window fitted into the display's work area, or into one
//   of that size.
//   loaded: examples/tran01 imported and its third record double-clicked;
//   tran06-loaded: examples/tran06e imported and its fourth record double-clicked;
//   sorted: examples/tran01 imported, its second record double-clicked, then
//   sorted by 總成交金額 descending with two clicks on the heading.
//   gallery: not the window but the record grid's painting (GridGallery.h);
//   inplace-editor: not the window but the grid's in-place editor (EditorGallery.h).
//   find: examples/tran01 imported, the find bar open on its second match of
//   "a10" with the case ignored;
//   checkall: examples/tran01 imported with three records spoiled, 全部檢查
//   run: the window with the check's window drawn over its lower right part;
//   recovery: a window with examples/tran01 imported and a record pasted ends
//   as a crash ends it; the next window's question about its records (the
//   program's own box) over that window, which shows what Yes puts back.
//   roundtrip: examples/tran01 with a few fields changed so that the export
//   would not write them back, imported; the picture is the window with the
//   program's own (Qt) box about it in the middle;
//   export-refused: examples/tran01 imported, fields of twelve records spoiled
//   so that they would not come back, and exported: the window with the
//   refusing box in the middle.
//   sheet-import: the box of 匯入試算表 with the rows it refuses, over the
//   window in the same way.
//   sheet-choice: 匯入試算表 of a workbook of three sheets on the Tran01
//   page: the list that asks which sheet, over the window in the same way.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include <xlsxwriter.h>

#include "EditorGallery.h"
#include "GridGallery.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "UiDriver.h"
#include "app/CheckAll.h"
#include "app/CheckAllWindow.h"
#include "app/FindBar.h"
#include "app/Form1.h"
#include "sheets/Csv.h"
#include "text/Cp950.h"
#include "toolkit/Application.h"
#include "toolkit/QtDialogs.h"
#include "toolkit/ScriptedDialogs.h"

using namespace norvalt;

namespace {

// The scripted dialogs, except that the box offering a copy is the real one.
class RealCopyBox final : public IDialogs {
public:
    explicit RealCopyBox(ScriptedDialogs& scripted) : scripted_(scripted) {}
    TModalResult MessageBox(const std::string& text, const std::string& caption,
                            TMsgButtons buttons) override {
        return scripted_.MessageBox(text, caption, buttons);
    }
    int Ask(const std::string& text, const std::string& caption, const std::vector<std::string>& buttons,
            int safeIndex) override {
        return scripted_.Ask(text, caption, buttons, safeIndex);
    }
    std::optional<int> ChooseItem(const std::string& text, const std::string& caption,
                                  const std::vector<std::string>& items, int initial) override {
        return scripted_.ChooseItem(text, caption, items, initial);
    }
    std::optional<std::filesystem::path> OpenFile() override { return scripted_.OpenFile(); }
    std::optional<std::filesystem::path> SaveFile(const std::filesystem::path& folder,
                                                  const std::string& name) override {
        return scripted_.SaveFile(folder, name);
    }

protected:
    TModalResult ShowConfirmation(const std::string& text, const std::string&) override {
        return scripted_.Confirm(text);
    }
    bool ShowPlainMessage(const std::string& text, const std::string&, const std::string& stop) override {
        if (stop.empty()) {
            scripted_.ShowMessage(text);
            return false;
        }
        return scripted_.ShowMessageOfferingStop(text, stop);
    }
    void ShowErrorBox(const std::string& text, const std::string&) override { scripted_.ShowError(text); }
    bool ShowCopyableMessage(const std::string& text, const std::string& caption,
                             const std::string& copy) override {
        return real_.ShowMessageOfferingCopy(text, caption, copy);
    }

private:
    ScriptedDialogs& scripted_;
    QtDialogs real_;
};

// examples/tran01 with position 12 of its second record, the 成交類別 of its
// fifth and the 交易對象 and dealer code of its seventh changed.
std::string ChangedTran01() {
    std::string bytes =
        test::TempFolder::Read(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
    auto at = [&](std::size_t record, std::size_t position) -> char& {
        return bytes[(record - 1) * 123 + position - 1];
    };
    at(2, 12) = '1';
    at(5, 30) = '8';
    at(7, 94) = 'Z';
    at(7, 4) = ' ';
    return bytes;
}

// Once a modal box is up (half a second from now), saves the window with the
// box drawn over its middle, then closes the box; saved tells whether it did.
void SaveWithBoxOver(TForm1& form, const std::string& out, bool& saved) {
    QTimer::singleShot(500, [&form, out, &saved] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            return;
        }
        QImage image = test::Grab(form.Widget());
        const QImage boxImage = test::Grab(box);
        QPainter painter(&image);
        const QPoint corner((image.width() - boxImage.width()) / 2, (image.height() - boxImage.height()) / 2);
        painter.drawImage(corner, boxImage);
        painter.setPen(Qt::black);
        painter.drawRect(QRect(corner, boxImage.size()).adjusted(-1, -1, 0, 0));
        painter.end();
        saved = image.save(QString::fromStdString(out));
        box->close();
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: norvalt-shot OUT.png [start|loaded|focus-button|focus-grid|tran06|"
                             "tran06-loaded|tran11|tran11-shown|tran11-adding|sorted|gallery|roundtrip|"
                             "inplace-editor|find|checkall|export-refused|close|recovery|sheet-import|sheet-choice] [screen|WxH]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string scenario = argc > 2 ? argv[2] : "start";
    TApplication app(argc, argv);
    ScriptedDialogs dialogs;
    Application().SetDialogs(&dialogs);
    if (scenario == "gallery") {
        if (!test::GridGallery().save(QString::fromStdString(out))) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (scenario == "inplace-editor") {
        if (!test::EditorGallery().save(QString::fromStdString(out))) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (scenario == "recovery") {
        test::TempFolder state;
        test::UseStateFolder(state.Dir());
        {
            TForm1 crashed;
            test::ShowActive(crashed);
            test::Settle();
            dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
            crashed.LoadBtn_Tran01.Click();
            Application().SetClipboardText("9901");
            const int last = crashed.DataGrid.RowCount() - 1;
            crashed.DataGrid.SetSelection({2, last, 2, last});
            crashed.DataGrid.SendClipboardRequest(crPaste);
            crashed.Journal().Abandon();
        }
        TForm1 next;
        test::ShowActive(next);
        test::Settle();
        QtDialogs real;
        Application().SetDialogs(&real);
        bool saved = false;
        QImage box;
        QTimer::singleShot(500, [&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (question == nullptr) {
                return;
            }
            box = test::Grab(question);
            question->button(QMessageBox::Yes)->click();
        });
        next.OfferRecovery();
        Application().SetDialogs(&dialogs);
        test::Settle();
        if (!box.isNull()) {
            // The restored window, the question over its middle.
            QImage image = test::Grab(next.Widget());
            QPainter painter(&image);
            const QPoint corner((image.width() - box.width()) / 2, (image.height() - box.height()) / 2);
            painter.drawImage(corner, box);
            painter.setPen(Qt::black);
            painter.drawRect(QRect(corner, box.size()).adjusted(-1, -1, 0, 0));
            painter.end();
            saved = image.save(QString::fromStdString(out));
        }
        if (!saved) {
            std::fprintf(stderr, "cannot write %s, or the question did not show\n", out.c_str());
            return 1;
        }
        return 0;
    }
    TForm1 form;
    // A third argument fits the window into a screen's work area: "screen"
    // for the display's own, WxH for one of that size at the top left.
    if (argc > 3) {
        const std::string fit = argv[3];
        int w = 0, h = 0;
        if (fit == "screen") {
            form.FitInto(form.WorkArea());
        } else if (std::sscanf(fit.c_str(), "%dx%d", &w, &h) == 2) {
            form.FitInto({0, 0, w, h});
        }
    }
    test::ShowActive(form);
    test::Settle();
    if (scenario == "close") {
        // examples/tran01 imported, a record deleted, then the window closed:
        // the picture is the window with the close question over its middle.
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
        form.LoadBtn_Tran01.Click();
        const TRect record = form.DataGrid.CellRect(4, 2);
        test::DoubleClick(test::InputWidget(form.DataGrid), record.Left + 5, record.Top + 5);
        dialogs.QueueAnswer(mrYes);
        form.Tran01.Tran01_DeleteBTN.Click();
        test::Settle();
        QtDialogs real;
        Application().SetDialogs(&real);
        bool saved = false;
        SaveWithBoxOver(form, out, saved);
        form.Close();
        Application().SetDialogs(&dialogs);
        if (!saved) {
            std::fprintf(stderr, "cannot write %s, or the box did not show\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (scenario == "roundtrip" || scenario == "export-refused") {
        test::TempFolder folder;
        if (scenario == "export-refused") {
            dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
            form.LoadBtn_Tran01.Click();
            for (int row = 2; row <= 13; ++row) {
                form.DataGrid.SetCells(9, row, "1.23456");
            }
            form.DataGrid.SetCells(6, 3, Utf8ToCp950("買斷"));
            form.DataGrid.SetCells(7, 4, "A1234567890");
        }
        RealCopyBox dialogs2(dialogs);
        Application().SetDialogs(&dialogs2);
        bool saved = false;
        SaveWithBoxOver(form, out, saved);
        if (scenario == "roundtrip") {
            dialogs.QueueFile(folder.Write("tran01", ChangedTran01()));
            form.LoadBtn_Tran01.Click();
        } else {
            form.SaveBtn_Tran01.Click();
        }
        Application().SetDialogs(&dialogs);
        if (!saved) {
            std::fprintf(stderr, "cannot write %s, or the box did not show\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (scenario == "sheet-import") {
        // examples/tran01 exported to CSV, with the columns of its rows in
        // another order and a few rows spoiled, imported by 匯入試算表 into
        // the grid that holds the example.
        test::TempFolder folder;
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
        form.LoadBtn_Tran01.Click();
        dialogs.QueueFile(folder.Dir() / "t.csv");
        form.Page01.ExportSheetButton.Click();
        TCsvError error;
        auto rows = *ParseCsv(test::TempFolder::Read(folder.Dir() / "t.csv").substr(3), error);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            rows[r][2] = "B" + std::to_string(1000 + r); // new 成交序號
        }
        rows[2][12] = "12,34";                   // an amount that is not one
        rows[4][6] = "\xE8\xB2\xB7\xE6\x96\xB7"; // 買斷: no such 成交類別
        rows[5][2] = rows[1][2];                 // a 成交序號 again
        std::string text;
        for (auto& row : rows) {
            std::rotate(row.begin(), row.begin() + 12, row.end());
            text += CsvRecord(row);
        }
        text += ",,,,,,,,,,,,,,,,,,\r\n";
        dialogs.QueueFile(folder.Write("trades.csv", text));
        RealCopyBox dialogs2(dialogs);
        Application().SetDialogs(&dialogs2);
        bool saved = false;
        SaveWithBoxOver(form, out, saved);
        form.Page01.ImportSheetButton.Click();
        Application().SetDialogs(&dialogs);
        if (!saved) {
            std::fprintf(stderr, "cannot write %s, or the box did not show\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (scenario == "sheet-choice") {
        test::TempFolder folder;
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
        form.LoadBtn_Tran01.Click();
        const auto path = folder.Dir() / "trades.xlsx";
        lxw_workbook* workbook = workbook_new(path.string().c_str());
        workbook_add_worksheet(workbook, "\xE8\xAA\xAA\xE6\x98\x8E"); // 說明
        workbook_add_worksheet(workbook, "tran01");
        workbook_add_worksheet(workbook, "\xE5\x82\x99\xE8\xA8\xBB"); // 備註
        workbook_close(workbook);
        QtDialogs real;
        Application().SetDialogs(&real);
        bool saved = false;
        SaveWithBoxOver(form, out, saved);
        form.ImportSheet(path);
        Application().SetDialogs(&dialogs);
        if (!saved) {
            std::fprintf(stderr, "cannot write %s, or the list did not show\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (scenario == "loaded" || scenario == "tran06-loaded") {
        const bool tran06 = scenario == "tran06-loaded";
        if (tran06) {
            form.PageControl1.ClickTab(1);
        }
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" /
                          (tran06 ? "tran06e" : "tran01"));
        (tran06 ? form.LoadBtn_Tran06 : form.LoadBtn_Tran01).Click();
        // The fourth Tran06E record has the longest 陸資身分識別碼 label.
        const TRect cell = form.DataGrid.CellRect(4, tran06 ? 4 : 3);
        test::DoubleClick(test::InputWidget(form.DataGrid), cell.Left + 5, cell.Top + 5);
    } else if (scenario == "focus-button") {
        form.LoadBtn_Tran01.SetFocus();
    } else if (scenario == "focus-grid") {
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
        form.LoadBtn_Tran01.Click();
        form.DataGrid.SetFocus();
    } else if (scenario == "tran06") {
        form.PageControl1.ClickTab(1);
    } else if (scenario == "tran11-shown" || scenario == "tran11-adding") {
        form.PageControl1.ClickTab(2);
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran11");
        form.btOpenT11.Click();
        const TRect cell = form.DataGrid.CellRect(1, 4);
        test::DoubleClick(test::InputWidget(form.DataGrid), cell.Left + 5, cell.Top + 5);
        if (scenario == "tran11-adding") {
            form.Tran11.btAdd11.Click();
            form.Tran11.edtBrokerIDT11.SetText("9800");
            form.Tran11.edtBondIDT11.SetText("A12101");
            form.Tran11.ComboBox1.SetItemIndex(1);
            form.Tran11.edtBrokerIDT11.SetFocus();
        }
    } else if (scenario == "tran11") {
        form.PageControl1.ClickTab(2);
    } else if (scenario == "sorted") {
        // The example's records sorted by 總成交金額, descending (two clicks
        // on its heading), with its second record (the one double-clicked
        // before) followed to its new row.
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
        form.LoadBtn_Tran01.Click();
        const TRect record = form.DataGrid.CellRect(4, 2);
        test::DoubleClick(test::InputWidget(form.DataGrid), record.Left + 5, record.Top + 5);
        const TRect heading = form.DataGrid.CellRect(12, 0);
        test::Click(test::InputWidget(form.DataGrid), heading.Left + 5, heading.Top + 5);
        test::Settle();
        test::Click(test::InputWidget(form.DataGrid), heading.Left + 5, heading.Top + 5);
        std::fprintf(stderr, "FEditRow: %d\n", form.FEditRow);
    } else if (scenario == "find" || scenario == "checkall") {
        dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
        form.LoadBtn_Tran01.Click();
        form.DataGrid.SetFocus();
        if (scenario == "find") {
            form.FindBar->Open();
            test::TypeText(form.FindBar->FindEdit, "a10");
            form.FindBar->IgnoreCaseBox.SetChecked(true);
            form.FindBar->FindNext();
        } else {
            // A repeated 成交序號, a bad date and a five-decimal rate.
            form.DataGrid.SetCells(2, 4, form.DataGrid.Cells(2, 1));
            form.DataGrid.SetCells(1, 2, "1101301");
            form.DataGrid.SetCells(9, 6, "1.23456");
            form.CheckAll->Button(0).Click();
        }
    }
    test::Settle();
    (void)test::Grab(form.Widget());
    test::Settle();
    QImage image = test::Grab(form.Widget());
    if (scenario == "checkall" && form.CheckAll->Window()) {
        // The check's window is a window of its own: drawn over the main
        // window's lower right part, as it would float there.
        TCheckAllWindow& window = *form.CheckAll->Window();
        test::Settle();
        const QImage over = test::Grab(window.Widget());
        QPainter painter(&image);
        const QPoint at(image.width() - over.width() - 40, image.height() - over.height() - 40);
        painter.fillRect(QRect(at - QPoint(1, 1), over.size() + QSize(2, 2)), Qt::black);
        painter.drawImage(at, over);
    }
    if (!image.save(QString::fromStdString(out))) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    for (const auto& shown : dialogs.ShownBoxes()) {
        if (shown.kind != ScriptedDialogs::Kind::Open && shown.kind != ScriptedDialogs::Kind::Save) {
            std::fprintf(stderr, "box: %s\n", Cp950ToUtf8(shown.text).c_str());
        }
    }
    return 0;
}
