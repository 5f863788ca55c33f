/*
 * Tests the toolkit's controls and application services: an edit's byte limit and refused
 * characters, the conversions between program text and QString, the clipboard, exceptions in
 * handlers, message, question and list dialogs, posted calls, change events, cut bounds, alignment
 * with a splitter, focus display and long actions. The ToolkitTest fixture installs a
 * ScriptedDialogs as the application's dialogs before showing its form and removes it in TearDown,
 * so error boxes are read back from that object. The tests of QtDialogs open real modal boxes
 * instead. WhenDialogShown starts a polling timer before the blocking show call, and the timer
 * hands the box to a callback that reads it and must close it so that show returns.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <climits>

#include "UiDriver.h"
#include "text/Cp950.h"
#include "text/Exception.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/LongAction.h"
#include "toolkit/PageControl.h"
#include "toolkit/QtBridge.h"
#include "toolkit/Panel.h"
#include "toolkit/QtDialogs.h"
#include "toolkit/ScriptedDialogs.h"
#include "toolkit/Splitter.h"
#include "toolkit/StringGrid.h"

using namespace norvalt;
using namespace norvalt::literals;
using namespace norvalt::test;

namespace {

// Each test runs on a 400 by 300 form shown active, with ScriptedDialogs recording error boxes
// instead of showing them; TearDown removes the pointer before the fixture's members, dialogs
// among them, are destroyed.
class ToolkitTest : public testing::Test {
protected:
    void SetUp() override {
        Application().SetDialogs(&dialogs);
        form.SetClientSize(400, 300);
        ShowActive(form);
    }
    void TearDown() override { Application().SetDialogs(nullptr); }

    ScriptedDialogs dialogs;
    TForm form;
};

// MaxLength counts bytes of the program's text: after the first two characters the text holds 4
// bytes, and the third would make 6, so typing stops there.
TEST_F(ToolkitTest, EditCountsItsLimitInCp950BytesAndRefusesUnmappableCharacters) {
    TEdit edit(&form);
    edit.SetMaxLength(4);
    edit.SetFocus();
    TypeText(edit, "交易商"); // two characters of two bytes fit, the third does not
    EXPECT_EQ(edit.Text(), u8"交易"_b5);

    // A second edit with no limit keeps the unmappable-character check apart from the length
    // check.
    TEdit free(&form);
    TypeText(free, "A\xF0\x9F\x98\x80"
                   "B"); // the emoji is refused, the rest typed
    EXPECT_EQ(free.Text(), "AB");
}

TEST_F(ToolkitTest, EditKeepsProgramTextByteForByte) {
    TEdit edit(&form);
    // The literal is split so that the \xFF escape ends before B; written together, \xFFB would be
    // read as one hex escape.
    const std::string undecodable = "A\xFF"
                                    "B";
    edit.SetText(undecodable);
    EXPECT_EQ(edit.Text(), undecodable);
    // The widget shows the undecodable byte as U+FFFD, while Text() still returns the original
    // bytes.
    EXPECT_EQ(static_cast<QLineEdit*>(edit.Widget())->text(), QString::fromUtf8("A\xEF\xBF\xBD"
                                                                                "B"));
    edit.SetText(u8"債券"_b5);
    EXPECT_EQ(edit.Text(), u8"債券"_b5);
}

// The texts the program hands to Qt, and takes back, are those the general
// converters make through UTF-8: for every byte and every pair of bytes one
// way, for every character of the basic plane the other.
TEST(QtBridge, ConvertsByTableExactlyAsThroughUtf8) {
    // Counts every mismatch but reports only the first ten, so a broken table fails with a short
    // list.
    std::size_t differ = 0;
    for (int a = 0; a < 256; ++a) {
        // b = -1 stands for a one-byte text, so the loops cover all 256 single bytes and all
        // 65,536 pairs.
        for (int b = -1; b < 256; ++b) {
            const char bytes[2] = {static_cast<char>(a), static_cast<char>(b)};
            const std::string_view text(bytes, b < 0 ? 1 : 2);
            if (ToQString(text) != QString::fromStdString(Cp950ToUtf8(text)) && ++differ <= 10) {
                ADD_FAILURE() << std::hex << a << " " << b;
            }
        }
    }
    for (char32_t u = 0; u < 0x10000; ++u) {
        // Each code unit of the basic plane, surrogates included, is followed by "A", so the
        // comparison also covers what comes after it.
        const QString text = QString(QChar(static_cast<char16_t>(u))) + QStringLiteral("A");
        if (FromQString(text) != TryUtf8ToCp950(text.toStdString()) && ++differ <= 10) {
            ADD_FAILURE() << std::hex << static_cast<unsigned>(u);
        }
    }
    EXPECT_EQ(differ, 0u);
    // Cases the loops above do not reach: a pair of code units, lone surrogates at either end,
    // mixed text and empty text.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"a character beyond the basic plane", QString::fromUtf8("A\xF0\x9F\x98\x80")},
        {"a lone high surrogate", QString(QChar(0xD83D)) + QStringLiteral("A")},
        {"a lone low surrogate", QStringLiteral("A") + QString(QChar(0xDE00))},
        {"Chinese, tabs and line ends", QString::fromUtf8("債券\t交易\r\n")},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromQString(c.text), TryUtf8ToCp950(c.text.toStdString())) << c.name;
    }
    EXPECT_TRUE(ToQString("").isEmpty());
    // Long texts, whose ASCII runs of every length are taken a word at a time.
    std::string text;
    // The text grows by one piece per pass: a run of i % 19 copies of one letter, then the
    // two-byte pair, "\t\r\n" or the byte 0xFF. For i = 0 that is no letters and 0xFF, for i = 1
    // one b and the pair, for i = 3 three d's and "\t\r\n"; every prefix is checked both ways.
    for (int i = 0; i < 400; ++i) {
        text += std::string(static_cast<std::size_t>(i % 19), static_cast<char>('a' + i % 26));
        text += i % 3 ? "\xA5\xE6" : i % 5 ? "\t\r\n" : "\xFF";
        const QString q = ToQString(text);
        ASSERT_EQ(q, QString::fromStdString(Cp950ToUtf8(text))) << i;
        ASSERT_EQ(FromQString(q), TryUtf8ToCp950(q.toStdString())) << i;
    }
}

// What the program puts on the clipboard comes back as the same bytes:
// Chinese, and the characters a dealer made in the user-defined area where
// the system's code page reads them. Where it does not, and for any byte that
// does not decode, each such byte reads as U+FFFD, which is not pasted, and
// the byte after it stands alone.
TEST_F(ToolkitTest, ClipboardTextComesBackAsTheSameBytes) {
    const std::string userDefined = "\xFA\x40\x81\x40";
    const struct {
        const char* name;
        std::string text;
        std::string back;
    } cases[] = {
        {"Chinese among ASCII", u8"債券\tA1 交易商\r\n12\t\r\n"_b5, u8"債券\tA1 交易商\r\n12\t\r\n"_b5},
        {"the user-defined area", "x" + userDefined,
         IsValidCp950(userDefined) ? "x" + userDefined : "x@@"},
        {"a byte that does not decode", "A\xFF" "B", "AB"},
    };
    // Each case goes through the clipboard and is compared with its expected read-back, not with
    // the text that was set.
    for (const auto& c : cases) {
        Application().SetClipboardText(c.text);
        EXPECT_EQ(Application().ClipboardText(), c.back) << c.name;
    }
}

TEST_F(ToolkitTest, ExceptionInHandlerBecomesOneErrorBoxAndTheNextEventStillRuns) {
    TButton failing(&form);
    TButton working(&form);
    int runs = 0;
    // The handler throws a conversion error; the toolkit catches it, so Click returns and the
    // second button still runs.
    failing.OnClick = [] { throw EConvertError::NotAFloat("abc"); };
    working.OnClick = [&] { ++runs; };
    failing.Click();
    working.Click();
    // Exactly one Error box is recorded, carrying the exception's message.
    EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Error),
              std::vector<std::string>{"'abc' is not a valid floating point value"});
    EXPECT_EQ(runs, 1);
}

// What a modal message box showed, read while it is up; then it is closed.
struct SeenBox {
    // Caption, width, icon and button texts, as read while the box was up.
    QString caption;
    int width = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Runs show and, once its modal dialog is up, hands the dialog to act
// (which closes it).
template <class TDialog>
void WhenDialogShown(const std::function<void()>& show, const std::function<void(TDialog&)>& act) {
    // While show blocks in the dialog's modal loop, the timer polls every 5 ms for the active
    // modal widget; ticks before the dialog is up, or that find another kind of widget, return and
    // try again.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        // Stopped before act, so a tick during act, which may process events, cannot hand the
        // dialog over a second time.
        timer.stop();
        act(*dialog);
    });
    timer.start();
    // show comes after start because it does not return until act has closed the dialog; the local
    // timer outlives that call.
    show();
}

// The same for a message box.
void WhenShown(const std::function<void()>& show, const std::function<void(QMessageBox&)>& act) {
    WhenDialogShown<QMessageBox>(show, act);
}

// Runs show and, once its box is up, notes the box and closes it: by the
// button captioned press when there is one, else as the title bar's close.
SeenBox WhileShown(const std::function<void()>& show, const QString& press = {}) {
    SeenBox seen;
    // Button texts are gathered in the box's order; a press caption that matches no button falls
    // back to reject.
    WhenShown(show, [&](QMessageBox& shown) {
        QMessageBox* box = &shown;
        seen.caption = box->windowTitle();
        seen.width = box->width();
        seen.icon = box->icon();
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            if (!press.isEmpty() && b->text() == press) {
                pressed = b;
            }
        }
        if (pressed) {
            pressed->click();
        } else {
            box->reject();
        }
    });
    return seen;
}

// The Confirm box has the caption "Confirm", the question icon and two buttons in the program's
// own words; a plain message is captioned Norvalt; and a long caption must widen its box until the
// whole caption fits in the title-bar font.
TEST_F(ToolkitTest, TheProgramsBoxesCarryTheirOwnCaptionsWholeAndChineseButtons) {
    QtDialogs qt;
    IDialogs& boxes = qt;
    const SeenBox confirm = WhileShown([&] { (void)boxes.Confirm(u8"確定修改本筆資料？"_b5); });
    EXPECT_EQ(confirm.caption, QStringLiteral("Confirm"));
    EXPECT_EQ(confirm.icon, QMessageBox::Question);
    ASSERT_EQ(confirm.buttons.size(), 2);
    for (const QString& text : confirm.buttons) {
        EXPECT_FALSE(text.contains(QStringLiteral("Yes")) || text.contains(QStringLiteral("No")))
            << text.toStdString() << ": the toolkit's buttons speak the program's language";
    }

    const SeenBox message = WhileShown([&] { boxes.ShowMessage("x"); });
    EXPECT_EQ(message.caption, QStringLiteral("Norvalt"));

    const std::string longCaption = u8"錯誤：這是一個很長很長很長很長很長很長的標題"_b5;
    const SeenBox shortText = WhileShown([&] { (void)boxes.MessageBox("x", longCaption, TMsgButtons::Ok); });
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(shortText.width, metrics.horizontalAdvance(shortText.caption)) << "the caption shows whole";

    // Window captions are the program's texts exactly: no name is appended.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// The box offering a copy: its copy button answers true and closes the box;
// closing it otherwise answers false.
TEST_F(ToolkitTest, TheCopyOfferingBoxTellsWhetherItsCopyButtonWasPressed) {
    QtDialogs qt;
    IDialogs& boxes = qt;
    const QString copyCaption = QString::fromUtf8("複製完整清單");
    auto answer = [&](bool pressCopy) {
        bool copy = false;
        const SeenBox seen =
            WhileShown([&] { copy = boxes.ShowMessageOfferingCopy("x", u8"複製完整清單"_b5); },
                       pressCopy ? copyCaption : QString());
        // Either way the box offers exactly two buttons, one captioned with the text passed in.
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains(copyCaption));
        return copy;
    };
    EXPECT_TRUE(answer(true));
    EXPECT_FALSE(answer(false));
}

// The program's own question: Enter presses the safe button until the focus
// moves, Enter on a focused button presses that one, Esc is the safe answer.
TEST_F(ToolkitTest, TheQuestionsKeysPressTheFocusedOrTheSafeButton) {
    QtDialogs qt;
    IDialogs& boxes = qt;
    struct Case {
        const char* name;
        int focus; // the button given the focus first; -1: none
        int key;
        int answer;
    };
    // Ask takes the text, the caption, the button captions and the index of the safe button, here
    // 2, "C"; answers are button indexes.
    const Case cases[] = {
        {"Enter at once", -1, Qt::Key_Return, 2},
        {"Esc", -1, Qt::Key_Escape, 2},
        {"Enter on the first button", 0, Qt::Key_Return, 0},
        {"Enter on the second button", 1, Qt::Key_Enter, 1},
        {"Esc on the first button", 0, Qt::Key_Escape, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList captions;
        int answer = -1;
        WhenShown([&] { answer = boxes.Ask("x", u8"提示"_b5, {"A", "B", "C"}, 2); },
                  [&](QMessageBox& box) {
                      QWidget* target = &box;
                      for (QAbstractButton* b : box.buttons()) {
                          captions << b->text();
                      }
                      // The key goes to the button focused for the case, else to whatever holds
                      // the focus, else to the box itself.
                      if (c.focus >= 0) {
                          QAbstractButton* b = box.buttons().at(c.focus);
                          b->setFocus();
                          target = b;
                      } else if (QApplication::focusWidget()) {
                          target = QApplication::focusWidget();
                      }
                      QTest::keyClick(target, static_cast<Qt::Key>(c.key));
                  });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(captions, (QStringList{"A", "B", "C"})) << "the buttons stand in the order given";
    }
}

// The choice of an item from a list: Enter and OK take the selected item, so
// does a double-click on one; Esc and Cancel choose nothing.
TEST_F(ToolkitTest, TheListChoiceTakesTheSelectedItemByEnterOkOrDoubleClick) {
    QtDialogs qt;
    IDialogs& boxes = qt;
    // Each act drives the dialog one way; the answer is the chosen index, or no value when nothing
    // is chosen.
    enum class Act { Enter, DownEnter, DoubleClickSecond, ClickSecondOk, DownEsc, Cancel, TitleBarClose };
    struct Case {
        const char* name;
        Act act;
        std::optional<int> answer;
    };
    const Case cases[] = {
        {"Enter at once", Act::Enter, 0},
        {"Down, then Enter", Act::DownEnter, 1},
        {"a double-click on the second", Act::DoubleClickSecond, 1},
        {"a click on the second, then OK", Act::ClickSecondOk, 1},
        {"Down, then Esc", Act::DownEsc, std::nullopt},
        {"Cancel", Act::Cancel, std::nullopt},
        {"the title bar's close", Act::TitleBarClose, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList items;
        QString caption;
        QString text;
        bool leftOpen = false;
        std::optional<int> answer;
        const auto choose = [&] {
            // ChooseItem takes the prompt, the caption, the items and the index selected at first,
            // 0.
            answer = boxes.ChooseItem(u8"要匯入哪一個？"_b5, u8"匯入試算表"_b5, {u8"說明"_b5, "Tran11", "Sheet3"}, 0);
        };
        WhenDialogShown<QDialog>(choose, [&](QDialog& shown) {
            QDialog* dialog = &shown;
            caption = dialog->windowTitle();
            auto* list = dialog->findChild<QListWidget*>();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(list && buttons);
            text = dialog->findChild<QLabel*>()->text();
            for (int i = 0; i < list->count(); ++i) {
                items << list->item(i)->text();
            }
            // Keys go to the focused widget when there is one, so Enter and Esc reach the list and
            // the dialog's buttons as a user's would.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
            // The centre of the second item, used by both clicking acts.
            const QPoint second = list->visualItemRect(list->item(1)).center();
            switch (c.act) {
            case Act::Enter:
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case Act::DownEnter:
                QTest::keyClick(focus, Qt::Key_Down);
                QTest::keyClick(focus, Qt::Key_Enter);
                break;
            case Act::DoubleClickSecond:
                DoubleClick(list->viewport(), second.x(), second.y());
                break;
            case Act::ClickSecondOk:
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second);
                buttons->button(QDialogButtonBox::Ok)->click();
                break;
            case Act::DownEsc:
                QTest::keyClick(focus, Qt::Key_Down);
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case Act::Cancel:
                buttons->button(QDialogButtonBox::Cancel)->click();
                break;
            case Act::TitleBarClose:
                dialog->close();
                break;
            }
            // An act that did not close the dialog is noted, and the dialog is rejected so that
            // show returns and the loop goes on.
            if (dialog->isVisible()) {
                leftOpen = true;
                dialog->reject();
            }
        });
        EXPECT_FALSE(leftOpen) << "the act closes the dialog";
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(items, (QStringList{QString::fromUtf8("說明"), "Tran11", "Sheet3"}));
        EXPECT_EQ(caption, QString::fromUtf8("匯入試算表"));
        EXPECT_EQ(text, QString::fromUtf8("要匯入哪一個？"));
    }
}

// Posted calls wait until events are processed: the handler finishes first with "a", and Settle
// then runs "b" and "c" in posting order.
TEST_F(ToolkitTest, PostedCallsRunAfterTheCurrentEventInOrder) {
    std::string order;
    TButton button(&form);
    button.OnClick = [&] {
        Application().Post([&] { order += "b"; });
        Application().Post([&] { order += "c"; });
        order += "a";
    };
    button.Click();
    EXPECT_EQ(order, "a");
    Settle();
    EXPECT_EQ(order, "abc");
}

// Setting the index or the text from code never fires OnChange, and text matching no item clears
// both the index, to -1, and the text; only the Down key, moving from -1 to the first item, counts
// once.
TEST_F(ToolkitTest, ListChangeEventFiresOnlyForTheUsersPick) {
    TComboBox list(&form);
    list.SetItems({"A", u8"買"_b5, u8"賣"_b5});
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    list.SetItemIndex(1);
    list.SetText(u8"賣"_b5);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(changes, 0);
    list.SetText("not an item");
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Text(), "");

    list.SetFocus();
    PressKey(list.Widget(), Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(changes, 1);
}

// Bounds out of any widget's range (from a damaged form stream, say) are
// taken at the nearest it holds, with no edge that overflows.
TEST_F(ToolkitTest, BoundsBeyondAWidgetsRangeAreTakenAtItsEdges) {
    TPageControl pages(&form);
    // QWIDGETSIZE_MAX is Qt's largest widget size, 16,777,215.
    constexpr int kLargest = QWIDGETSIZE_MAX;
    // INT_MAX as the left is cut to kLargest with the width of 320 kept; INT_MIN as the top
    // becomes -kLargest and INT_MAX sizes become kLargest, so the bottom is -kLargest + kLargest =
    // 0; a width of -10 becomes 0, so the right edge equals the left, -5.
    const struct {
        int left, top, width, height;
        TRect expected; // left, top, right, bottom
    } cases[] = {
        {INT_MAX, 0, 320, 20, {kLargest, 0, kLargest + 320, 20}},
        {0, INT_MIN, INT_MAX, INT_MAX, {0, -kLargest, kLargest, 0}},
        {-5, 7, -10, 30, {-5, 7, -5, 37}},
        {10, 20, 300, 200, {10, 20, 310, 220}},
    };
    for (const auto& c : cases) {
        pages.SetBounds(c.left, c.top, c.width, c.height);
        EXPECT_EQ(pages.Left(), c.expected.Left) << c.left;
        EXPECT_EQ(pages.Top(), c.expected.Top) << c.top;
        EXPECT_EQ(pages.Left() + pages.Width(), c.expected.Right) << c.width;
        EXPECT_EQ(pages.Top() + pages.Height(), c.expected.Bottom) << c.height;
    }
}

// Setting the page from code shows only that page and fires nothing; a click on tab 0 switches to
// it and fires OnChange once.
TEST_F(ToolkitTest, TabChangeEventFiresOnlyForTheUsersTabChange) {
    TPageControl pages(&form);
    pages.SetBounds(0, 0, 400, 200);
    TTabSheet first(&pages), second(&pages);
    first.SetCaption("One");
    second.SetCaption("Two");
    int changes = 0;
    pages.OnChange = [&] { ++changes; };
    pages.SetActivePageIndex(1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(second.Widget()->isVisible());
    EXPECT_FALSE(first.Widget()->isVisible());

    const TRect tab = pages.TabRect(0);
    Click(pages.Widget(), tab.Left + 4, tab.Top + 4);
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    EXPECT_EQ(changes, 1);
}

// The top panel spans 0 to 100, the 3-pixel splitter sits at 100 and the client panel fills 103 to
// 300; moving the splitter by 50 makes the top 150 tall and starts the client panel at 153.
TEST_F(ToolkitTest, AlignedControlsFillTheirParentAndTheSplitterMovesTheBorder) {
    TPanel top(&form), bottom(&form);
    top.SetHeight(100);
    top.SetAlign(alTop);
    TSplitter splitter(&form);
    splitter.SetHeight(3);
    splitter.SetAlign(alTop);
    bottom.SetAlign(alClient);
    EXPECT_EQ(top.BoundsRect(), (TRect{0, 0, 400, 100}));
    EXPECT_EQ(splitter.Top(), 100);
    EXPECT_EQ(bottom.BoundsRect(), (TRect{0, 103, 400, 300}));
    splitter.MoveBy(50);
    EXPECT_EQ(top.Height(), 150);
    EXPECT_EQ(bottom.Top(), 153);
    splitter.MoveBy(1000); // the area below keeps its minimum
    EXPECT_EQ(bottom.Height(), splitter.MinSize);
}

TEST_F(ToolkitTest, EnterCanMoveTheFocusToTheNextControlInTabOrder) {
    TEdit a(&form), b(&form), c(&form);
    a.SetBounds(0, 0, 50, 20);
    b.SetBounds(0, 30, 50, 20);
    c.SetBounds(0, 60, 50, 20);
    // Posting SelectNext lets the key event finish before the focus moves; sender is the edit that
    // got the key.
    a.OnKeyDown = [&](TControl& sender, int& key, TShiftState) {
        if (key == VK_RETURN) {
            Application().Post([&] { form.SelectNext(&sender); });
        }
    };
    a.SetFocus();
    Settle();
    PressKey(a.Widget(), Qt::Key_Return);
    EXPECT_TRUE(a.Focused()); // the move is posted, not done in the key event
    Settle();
    EXPECT_TRUE(b.Focused());
}

TEST_F(ToolkitTest, ButtonsAndTheGridShowTheKeyboardFocus) {
    TButton button(&form), other(&form);
    button.SetBounds(10, 10, 91, 32);
    other.SetBounds(10, 50, 91, 32);
    TStringGrid grid(&form);
    grid.SetBounds(120, 10, 250, 200);
    Settle();
    // Ink of the dotted focus rectangle on the button's left inner edge.
    auto focusInk = [&] {
        const QImage image = Grab(button.Widget());
        const QRgb background = image.pixel(2, image.height() / 2);
        int ink = 0;
        for (int y = 8; y < image.height() - 8; ++y) {
            ink += image.pixel(4, y) != background && image.pixel(4, y) != image.pixel(6, y);
        }
        return ink;
    };
    // The grid's frame, around its cells, in the selection colour.
    auto gridFrame = [&] {
        const QImage image = Grab(grid.Widget()).convertToFormat(QImage::Format_RGB32);
        const QColor highlight = grid.Widget()->palette().color(QPalette::Highlight);
        // The middle pixels of the left, right and top edges of the grab must all be the highlight
        // colour.
        return image.pixelColor(0, image.height() / 2) == highlight &&
               image.pixelColor(image.width() - 1, image.height() / 2) == highlight &&
               image.pixelColor(image.width() / 2, 0) == highlight;
    };

    // With the other button focused, the first shows no dots and the grid no frame; then each in
    // turn shows its mark while the other shows none.
    other.SetFocus();
    Settle();
    EXPECT_EQ(focusInk(), 0);
    EXPECT_FALSE(gridFrame());
    button.SetFocus();
    Settle();
    EXPECT_GT(focusInk(), 3);
    grid.SetFocus();
    Settle();
    EXPECT_TRUE(gridFrame());
    EXPECT_EQ(focusInk(), 0);
}

} // namespace

// While a TLongAction lives the wait cursor is set, and it is gone once the object is destroyed; a
// quick action of 5000 steps with the default delay has not shown its window by its end.
TEST_F(ToolkitTest, LongActionShowsTheWaitCursorAndLaterAProgressWindowThatCancels) {
    {
        TLongAction quick(u8"檢查"_b5, 5000);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        for (int i = 0; i < 5000; ++i) ASSERT_TRUE(quick.Step(i));
        EXPECT_FALSE(quick.ProgressShown());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Past its delay the window shows; its cancel button ends the work at the
    // next look at the clock.
    TLongAction slow(u8"排序"_b5, 1'000'000, std::chrono::milliseconds(0));
    int done = 0;
    while (!slow.ProgressShown() && done < TLongAction::kCallsBetweenLooks * 2) ASSERT_TRUE(slow.Step(done++));
    ASSERT_TRUE(slow.ProgressShown());
    QProgressDialog* progress = nullptr;
    // The visible progress dialog is found among the top-level widgets and must be modal and carry
    // the action's caption.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) progress = p;
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->labelText(), QString::fromUtf8("排序"));
    EXPECT_TRUE(progress->isModal());
    progress->cancel();
    // After cancel, Step keeps returning true until the next look at the clock, at most
    // kCallsBetweenLooks calls later, and false from then on.
    bool going = true;
    for (int i = 0; i < TLongAction::kCallsBetweenLooks && going; ++i) going = slow.Step(done++);
    EXPECT_FALSE(going);
    EXPECT_TRUE(slow.Cancelled());
    EXPECT_FALSE(slow.Step(done));
}
