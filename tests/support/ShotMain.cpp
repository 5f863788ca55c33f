// Saves a picture of the main window in a given state, for looking at the
// program as a user would: norvalt-shot OUT.png
//   [start|loaded|focus-button|focus-grid|tran06|tran06-loaded|tran11|tran11-shown|tran11-adding|gallery|inplace-editor]
//   loaded: examples/tran01 imported and its third record double-clicked;
//   tran06-loaded: examples/tran06e imported and its fourth record double-clicked.
//   gallery: not the window but the record grid's painting (GridGallery.h);
//   inplace-editor: not the window but the grid's in-place editor (EditorGallery.h).
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <string>

#include "EditorGallery.h"
#include "GridGallery.h"
#include "UiDriver.h"
#include "app/Form1.h"
#include "text/Cp950.h"
#include "toolkit/Application.h"
#include "toolkit/ScriptedDialogs.h"

using namespace norvalt;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: norvalt-shot OUT.png [start|loaded|focus-button|focus-grid|tran06|"
                             "tran06-loaded|tran11|tran11-shown|tran11-adding|gallery|inplace-editor]\n");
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
    TForm1 form;
    test::ShowActive(form);
    test::Settle();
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
    }
    test::Settle();
    (void)test::Grab(form.Widget());
    test::Settle();
    const QImage image = test::Grab(form.Widget());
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
