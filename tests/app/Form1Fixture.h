#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "UiDriver.h"
#include "app/Form1.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/ScriptedDialogs.h"

namespace norvalt::test {

using namespace norvalt::literals;

// A real main window on the offscreen platform with scripted dialogs.
class Form1Test : public testing::Test {
protected:
    void SetUp() override {
        Application().SetDialogs(&dialogs);
        form = std::make_unique<TForm1>();
        ShowActive(*form);
        Settle();
    }
    void TearDown() override {
        form.reset();
        Application().SetDialogs(nullptr);
    }
    TRoseColoredGrid& Grid() { return form->DataGrid; }
    // Fills rows 1..n with a distinct text in every column, n + 2 rows in all.
    void PutRecords(int n) {
        Grid().SetRowCount(n + 2);
        for (int r = 1; r <= n; ++r) {
            for (int c = 0; c < Grid().ColCount(); ++c) {
                Grid().SetCells(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
            }
        }
    }
    void ClickTab(int index) { form->PageControl1.ClickTab(index); }
    // Picks a list item by its text, as the user does.
    void Pick(TComboBox& list, const std::string& item) {
        const auto& items = list.Items();
        const auto it = std::find(items.begin(), items.end(), item);
        ASSERT_NE(it, items.end());
        PickItem(list.Widget(), static_cast<int>(it - items.begin()));
    }
    // Types UTF-8 text over an edit's text.
    void Type(TEdit& edit, const std::string& utf8) {
        edit.SetFocus();
        Settle();
        edit.SelectAll();
        TypeText(edit, utf8);
    }
    // Types an amount and leaves the control for the next one.
    void TypeAmount(TCurrencyEdit& edit, const std::string& text, TControl& next) {
        edit.SetFocus();
        Settle();
        TypeText(edit, text);
        next.SetFocus();
        Settle();
    }
    // The checks' boxes, captioned 錯誤.
    std::vector<std::string> ErrorBoxes() const {
        std::vector<std::string> texts;
        for (const auto& s : dialogs.ShownBoxes()) {
            if (s.kind == ScriptedDialogs::Kind::MessageBox && s.caption == u8"錯誤"_b5) {
                texts.push_back(s.text);
            }
        }
        return texts;
    }
    void DoubleClickCell(int col, int row) {
        const TRect cell = Grid().CellRect(col, row);
        DoubleClick(InputWidget(Grid()), cell.Left + 5, cell.Top + 5);
    }
    std::vector<std::string> Questions() const { return dialogs.Texts(ScriptedDialogs::Kind::MessageBox); }
    // A file of the record type's name (tran01 unless given) in a folder of
    // its own, so that an export into it asks nothing about the name.
    static std::filesystem::path TypeNamedFile(const std::filesystem::path& folder, const std::string& name = "tran01") {
        std::filesystem::create_directories(folder);
        return folder / name;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

} // namespace norvalt::test
