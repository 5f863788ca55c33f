// The keyboard road on a real main window: Enter on buttons, lists opened by
// keys, the find bar's match and a selected range made plain, the check's
// window keys, and the window on smaller screens.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>

#include "Form1Fixture.h"
#include "app/CheckAll.h"
#include "app/CheckAllWindow.h"
#include "app/FindBar.h"
#include "app/PageColours.h"
#include "text/Cp950.h"
#include "toolkit/CurrencyEdit.h"

#include <cstdio>

namespace norvalt::test {
namespace {

class KeyboardTest : public Form1Test {
protected:
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        PressKey(QApplication::focusWidget(), qtKey, modifiers);
        Settle();
    }
    TPageFrame& Page(int page) {
        TPageFrame* pages[] = {&form->Page01, &form->Page06, &form->Page11};
        return *pages[page];
    }
    // The grid painted twice (the first paint gives each row its brush).
    QImage PaintedGrid() {
        (void)Grab(InputWidget(Grid()));
        return Grab(InputWidget(Grid()));
    }
};

TEST_F(KeyboardTest, EnterOnAFocusedButtonPressesItOnEveryPage) {
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ClickTab(page);
        Settle();
        dialogs.ClearShown();
        Page(page).LoadButton.SetFocus();
        Settle();
        Key(page == 1 ? Qt::Key_Enter : Qt::Key_Return); // the keypad's Enter too
        ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
        EXPECT_EQ(dialogs.ShownBoxes()[0].kind, ScriptedDialogs::Kind::Open);
    }
    ClickTab(0);
    Settle();
    Type(form->Tran01.Tran01_BondIDEdt, "A91104");
    form->Tran01.Tran01_CleanBTN.SetFocus();
    Settle();
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Tran01.Tran01_BondIDEdt.Text(), "") << "清空 ran";
}

TEST_F(KeyboardTest, AltDownOpensAListWithNothingChosenAndDownChoosesItsFirstItem) {
    TComboBox& list = form->Tran01.Tran01_CTCB;
    auto* box = static_cast<QComboBox*>(list.Widget());
    for (int downs : {1, 2}) {
        SCOPED_TRACE(std::to_string(downs) + " Down");
        list.SetItemIndex(-1);
        list.SetFocus();
        Settle();
        ASSERT_TRUE(list.Focused());
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(box->view()->isVisible()) << "Alt+Down opens the list";
        for (int i = 0; i < downs; ++i) {
            PressKey(box->view(), Qt::Key_Down);
        }
        PressKey(box->view(), Qt::Key_Return);
        Settle();
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(list.ItemIndex(), downs - 1);
    }
    // The closed list: Down chooses the first item too.
    list.SetItemIndex(-1);
    Key(Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
}

// The match is framed in a colour of its own, and the wrap note shows only
// when stepping on from a match went round the end.
TEST_F(KeyboardTest, TheFindBarsMatchIsFramedAndOnlyARealWrapIsNoted) {
    PutRecords(3);
    Grid().FocusCell(5, 3, true); // after the only match
    Grid().SetFocus();
    Settle();
    Key(Qt::Key_F, Qt::ControlModifier);
    TypeText(form->FindBar->FindEdit, "r1c2");
    Settle();
    EXPECT_EQ((TGridCoord{Grid().Col(), Grid().Row()}), (TGridCoord{2, 1}));
    EXPECT_EQ(Cp950ToUtf8(form->FindBar->Status.Caption()), "1 / 1") << "the first search wraps nothing";
    const QImage image = PaintedGrid();
    const TRect match = Grid().CellRect(2, 1);
    const TRect other = Grid().CellRect(3, 1);
    EXPECT_EQ(PixelColor(image, match.Left + 1, match.Top + match.Height() / 2), kMatchFrameColor);
    EXPECT_EQ(PixelColor(image, match.Right - 2, match.Top + match.Height() / 2), kMatchFrameColor);
    EXPECT_NE(PixelColor(image, other.Left + 1, other.Top + other.Height() / 2), kMatchFrameColor);

    Key(Qt::Key_F3);
    EXPECT_EQ(Cp950ToUtf8(form->FindBar->Status.Caption()), "1 / 1    已到結尾，從頭繼續");

    Key(Qt::Key_Escape);
    const QImage closed = PaintedGrid();
    EXPECT_NE(PixelColor(closed, match.Left + 1, match.Top + match.Height() / 2), kMatchFrameColor)
        << "the frame goes with the bar";
}

// A range of more than one cell has a frame around it, and only around it; a
// single selected cell has none.
TEST_F(KeyboardTest, ASelectedRangeIsFramed) {
    PutRecords(4);
    Grid().SetSelection({1, 1, 3, 3});
    Grid().SetFocus();
    Settle();
    const QImage image = PaintedGrid();
    const TRect topLeft = Grid().CellRect(1, 1), middle = Grid().CellRect(2, 2), bottomRight = Grid().CellRect(3, 3);
    const TRect outside = Grid().CellRect(4, 2);
    const int midX = middle.Left + middle.Width() / 2, midY = middle.Top + middle.Height() / 2;
    EXPECT_EQ(PixelColor(image, topLeft.Left, topLeft.Top + 8), kRangeFrameColor) << "left side";
    EXPECT_EQ(PixelColor(image, topLeft.Left + 8, topLeft.Top), kRangeFrameColor) << "top side";
    EXPECT_EQ(PixelColor(image, bottomRight.Right - 1, bottomRight.Top + 8), kRangeFrameColor) << "right side";
    EXPECT_EQ(PixelColor(image, bottomRight.Left + 8, bottomRight.Bottom - 1), kRangeFrameColor) << "bottom side";
    EXPECT_NE(PixelColor(image, midX, middle.Top), kRangeFrameColor) << "no line inside the range";
    EXPECT_NE(PixelColor(image, middle.Left, midY), kRangeFrameColor);
    EXPECT_NE(PixelColor(image, outside.Left + 8, outside.Top), kRangeFrameColor);

    Grid().SetSelection({2, 2, 2, 2});
    const QImage single = PaintedGrid();
    EXPECT_NE(PixelColor(single, middle.Left, midY), kRangeFrameColor);
    EXPECT_NE(PixelColor(single, midX, middle.Top), kRangeFrameColor);
}

// Enter on a line loads its record; Esc closes the window from its list and
// from its button; Enter on the button closes it.
TEST_F(KeyboardTest, TheCheckWindowAnswersEnterAndEsc) {
    struct Case {
        const char* name;
        bool focusButton;
        int key;
    };
    for (const Case& c : {Case{"Esc on the list", false, Qt::Key_Escape}, Case{"Esc on the button", true, Qt::Key_Escape},
                          Case{"Enter on the button", true, Qt::Key_Return}}) {
        SCOPED_TRACE(c.name);
        PutRecords(3);
        Grid().SetCells(1, 2, "1101301"); // a bad date: one message, for row 2
        form->CheckAll->Button(0).Click();
        Settle();
        TCheckAllWindow* window = form->CheckAll->Window();
        ASSERT_NE(window, nullptr);
        ShowActive(*window);
        if (c.focusButton) {
            window->CloseButton.SetFocus();
        } else {
            window->Lines.SetFocus();
        }
        Settle();
        Key(c.key);
        EXPECT_FALSE(window->Widget()->isVisible());
    }
    // Enter on a message line loads the record (its amounts are numbers).
    Grid().SetCells(12, 3, "100");
    Grid().SetCells(13, 3, "100");
    form->CheckAll->Button(0).Click();
    Settle();
    TCheckAllWindow* window = form->CheckAll->Window();
    ShowActive(*window);
    window->Lines.SetFocus();
    window->Lines.SetItemIndex(window->Lines.Count() - 1); // a line of the last record
    Settle();
    Key(Qt::Key_Return);
    EXPECT_EQ(form->FEditRow, 3);
    window->Close();
}

// After 新增 and 確認 the focus is where the next record starts, after a
// check's box on the field of its first line, after 清空 and 取消 on the
// first field (Tran11's next record starts with its 新增).
TEST_F(KeyboardTest, TheFocusGoesWhereTheNextKeystrokeBelongs) {
    TTran01Panel& t01 = form->Tran01;
    auto typeTran01 = [&](const std::string& seq) {
        Type(t01.Tran01_BrokerIDEdt, "9800");
        Type(t01.Tran01_DealDateEdt, "1100923");
        Type(t01.Tran01_DealSeqEdt, seq);
        Type(t01.Tran01_BondIDEdt, "A91104");
        Type(t01.Tran01_HPEdt, "1.2345");
        Type(t01.Tran01_LPEdt, "1.1");
        Type(t01.Tran01_APEdt, "1.15");
        TypeAmount(t01.Tran01_TotalDealGCEdt, "1234567.89", t01.Tran01_BrokerIDEdt);
        TypeAmount(t01.Tran01_TotalDealCCEdt, "1000000", t01.Tran01_BrokerIDEdt);
        Type(t01.Tran01_TotalDealCountEdt, "12");
        Type(t01.Tran01_BuyPriceEdt, "0");
        Type(t01.Tran01_SellPriceEdt, "0");
    };
    auto pressOn = [&](TButton& button) {
        button.SetFocus();
        Settle();
        Key(Qt::Key_Return);
    };
    typeTran01("A0001");
    pressOn(t01.Tran01_OKBTN);
    ASSERT_TRUE(ErrorBoxes().empty()) << ErrorBoxes()[0];
    EXPECT_EQ(Grid().Cells(2, 1), "A0001");
    EXPECT_TRUE(t01.Tran01_BrokerIDEdt.Focused()) << "新增: the next record's first field";

    typeTran01("A0002");
    Type(t01.Tran01_APEdt, "1.23456"); // the first fault: the average rate's decimals
    pressOn(t01.Tran01_OKBTN);
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_TRUE(t01.Tran01_APEdt.Focused()) << "the field of the box's first line";
    pressOn(t01.Tran01_CleanBTN);
    EXPECT_TRUE(t01.Tran01_BrokerIDEdt.Focused()) << "清空";

    dialogs.QueueAnswer(mrOk); // the page switch gives up the Tran01 record
    ClickTab(1);
    Settle();
    TTran06Panel& t06 = form->Tran06;
    Type(t06.Tran06_BrokerIDEdt, "9800");
    Type(t06.Tran06_DealDateEdt, "1101301");
    pressOn(t06.Tran06_OKBTN);
    ASSERT_EQ(ErrorBoxes().size(), 2u);
    EXPECT_TRUE(t06.Tran06_DealDateEdt.Focused());
    pressOn(t06.Tran06_CleanBTN);
    EXPECT_TRUE(t06.Tran06_BrokerIDEdt.Focused());

    ClickTab(2);
    Settle();
    TTran11Panel& t11 = form->Tran11;
    pressOn(t11.btAdd11);
    EXPECT_TRUE(t11.edtBrokerIDT11.Focused()) << "新增: 證券商代號, not 全部檢查";
    TypeText(t11.edtBrokerIDT11, "9800");
    Type(t11.edtBondIDT11, "A91104");
    PickItem(t11.ComboBox1.Widget(), 0);
    Type(t11.edtDateT11, "990101");
    Type(t11.edtRateT11, "1.23456");
    pressOn(t11.btConfirm11);
    EXPECT_TRUE(t11.edtRateT11.Focused()) << "the check's box names the rate";
    Type(t11.edtRateT11, "3.5");
    pressOn(t11.btConfirm11);
    EXPECT_EQ(Grid().Cells(0, 1), "9800");
    EXPECT_TRUE(t11.btAdd11.Focused()) << "確認: the next record starts with 新增";
    Grid().FocusCell(1, 2, true); // so that the click selects row 1 anew
    DoubleClickCell(1, 1);
    pressOn(t11.btModify11);
    EXPECT_TRUE(t11.edtBrokerIDT11.Focused()) << "修改";
    pressOn(t11.btCancel11);
    EXPECT_TRUE(t11.btAdd11.Focused()) << "取消";
}

// One whole Tran01 record typed with keys alone, 新增 pressed with Enter, and
// the focus back in the first field without a key more. Prints the count of
// keys, and the Tabs that getting from 新增 back to the first field takes.
TEST_F(KeyboardTest, ARecordTypedByKeysAloneNeedsNoKeyToGetBackToTheFirstField) {
    TTran01Panel& p = form->Tran01;
    int keys = 0;
    auto type = [&](const std::string& text) {
        TypeText(QApplication::focusWidget(), text);
        keys += static_cast<int>(QString::fromStdString(text).size());
    };
    auto key = [&](int qtKey) {
        Key(qtKey);
        ++keys;
    };
    p.Tran01_BrokerIDEdt.SetFocus();
    Settle();
    // Field by field in tab order: its text, or nothing for a list left at
    // its first choice and a field the category fills, then Tab.
    const std::pair<TControl*, const char*> texts[] = {
        {&p.Tran01_BrokerIDEdt, "9800"},       {&p.Tran01_DealDateEdt, "1100923"},
        {&p.Tran01_DealSeqEdt, "A0001"},       {&p.Tran01_CustomerIDEdt, "A123456789"},
        {&p.Tran01_BondIDEdt, "A91104"},       {&p.Tran01_HPEdt, "1.2345"},
        {&p.Tran01_LPEdt, "1.1"},              {&p.Tran01_APEdt, "1.15"},
        {&p.Tran01_TotalDealGCEdt, "1234567.89"}, {&p.Tran01_TotalDealCCEdt, "1000000"},
        {&p.Tran01_TotalDealCountEdt, "12"},  {&p.Tran01_BuyPriceEdt, "0"},
        {&p.Tran01_SellPriceEdt, "0"},
    };
    for (int steps = 0; !p.Tran01_OKBTN.Focused() && steps < 40; ++steps) {
        for (const auto& [control, text] : texts) {
            if (control->Focused()) {
                type(text);
            }
        }
        key(Qt::Key_Tab);
    }
    ASSERT_TRUE(p.Tran01_OKBTN.Focused());
    key(Qt::Key_Return);
    ASSERT_TRUE(ErrorBoxes().empty()) << ErrorBoxes()[0];
    EXPECT_EQ(Grid().Cells(2, 1), "A0001");
    EXPECT_EQ(Grid().Cells(13, 1), "1000000");
    EXPECT_TRUE(p.Tran01_BrokerIDEdt.Focused());

    // The way back that 新增 used to leave to the keyboard: Tabs from 新增 to
    // the first field.
    p.Tran01_OKBTN.SetFocus();
    Settle();
    int tabs = 0;
    while (!p.Tran01_BrokerIDEdt.Focused() && tabs < 60) {
        Key(Qt::Key_Tab);
        ++tabs;
    }
    std::printf("[ keystrokes ] one Tran01 record and back to its first field: %d; the Tabs from 新增 to the "
                "first field it saves: %d\n",
                keys, tabs);
    EXPECT_LT(tabs, 60);
}

// At 1024 × 768 and 1366 × 768 the window takes the screen's work area; at
// 1920 × 1080 it keeps its design. Every page scrolls to all its fields, and
// a field that gets the focus scrolls into view whole.
TEST_F(KeyboardTest, TheWindowFitsTheScreenAndEveryFieldCanBeReached) {
    struct Case {
        int width, height;
        bool design;
    };
    for (const Case& c : {Case{1024, 768, false}, Case{1366, 768, false}, Case{1920, 1080, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TearDown();
        SetUp();
        form->FitInto({0, 0, c.width, c.height});
        Settle();
        if (c.design) {
            EXPECT_EQ(form->ClientWidth(), 1525);
            EXPECT_EQ(form->ClientHeight(), 730);
            EXPECT_EQ(form->Left(), 176);
        } else {
            EXPECT_LT(form->ClientWidth(), 1525);
        }
        EXPECT_TRUE(QRect(0, 0, c.width, c.height).contains(form->Widget()->frameGeometry()))
            << "the window with its frame is on the screen";
        EXPECT_EQ(form->StatusBar->Bar.Top() + form->StatusBar->Bar.Height(), form->ClientHeight());
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            ClickTab(page);
            Settle();
            auto* area = static_cast<QScrollArea*>(Page(page).Box.Widget());
            QWidget* inner = area->widget();
            // The content covers every field.
            for (TControl* group : Page(page).EntryArea.Controls()) {
                EXPECT_LE(group->Left() + group->Width(), inner->width());
                EXPECT_LE(Page(page).EntryArea.Top() + group->Top() + group->Height(),
                          inner->height() - Page(page).BottomBar.Height());
            }
        }
        // The right group of the Tran06 page: focused, it shows whole.
        ClickTab(1);
        Settle();
        TControl* rightmost[] = {&form->Tran06.Tran06_PartnerAccEdt, &form->Tran06.Tran06_DBTyperCB,
                                 &form->Tran06.Tran06_DATyperCB, &form->Tran06.Tran06_ChinaIDTypeCB};
        auto* area = static_cast<QScrollArea*>(Page(1).Box.Widget());
        for (TControl* field : rightmost) {
            field->SetFocus();
            Settle();
            const QRect shown(field->Widget()->mapTo(area->viewport(), QPoint(0, 0)), field->Widget()->size());
            EXPECT_TRUE(area->viewport()->rect().contains(shown))
                << field->Name << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                << shown.height() << " in " << area->viewport()->width() << "x" << area->viewport()->height();
        }
    }
}

} // namespace
} // namespace norvalt::test
