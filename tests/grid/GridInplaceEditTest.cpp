/*
 * Tests the grid's in-place editor through a shown form and real events. The fixture builds an
 * editable 4 × 5 grid and answers each question the grid asks the editor (style, list validation,
 * pick list, numeric and text limits) from its own fields, so a test sets those fields before it
 * opens a cell. Open focuses the cell, presses F2 and then End, so every edit starts with the
 * caret after the cell's text. Key, Type and Commit send key, typed-text and input-method events
 * to whichever widget holds the input, then Settle. Table-driven tests call FilterNumericKey and
 * FilterListKey directly; the rest check cell values, the current cell and the recorded clicks.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "UiDriver.h"
#include "grid/GridInplaceEdit.h"
#include "grid/PopupListbox.h"
#include "grid/RoseColoredGrid.h"
#include "text/Literal.h"
#include "toolkit/Form.h"

using namespace norvalt;
using namespace norvalt::test;
using namespace norvalt::literals;

namespace {

// An editable 4 × 5 grid (non-fixed cells 1..3 × 1..4, all empty) whose
// questions to the editor are answered by the fixture's fields.
class InplaceEditTest : public testing::Test {
protected:
    void SetUp() override {
        // The form is 400 × 200 and the grid 380 × 180 at the origin, so a strip of bare form
        // stays outside the grid; the click at (395, 195) in a later test lands there.
        form.SetClientSize(400, 200);
        grid.SetBounds(0, 0, 380, 180);
        grid.SetColCount(4);
        grid.SetRowCount(5);
        // Without goEditing, F2 does not open an editor and every Open fails its EXPECT_TRUE.
        grid.SetOptions(grid.Options() | goEditing);
        // The handlers capture `this` and read the fields each time the grid asks, which happens
        // when a cell is loaded. A change to style, validate, items or limits therefore takes
        // effect only at the next Open.
        grid.OnGetEditStyle = [this](auto&, int, int, TInplaceEditStyle& s) { s = style; };
        grid.OnInquireValidateEditWithList = [this](auto&, int, int, bool& r) { r = validate; };
        grid.OnGetPicklist = [this](auto&, int, int, std::vector<std::string>& list) { list = items; };
        // Limits are copied field by field, so a Limits aggregate such as {100, 0, 3, 2, 0, ""}
        // reads as a maximum of 100, a minimum of 0, three integer digits, two fraction digits, no
        // text length and no default text.
        grid.OnInquireCellEditInfo = [this](auto&, int, int, double& maxValue, double& minValue,
                                            unsigned& integerPart, unsigned& fractionPart, unsigned& textLength,
                                            std::string& defaultText) {
            maxValue = limits.maxValue;
            minValue = limits.minValue;
            integerPart = limits.integerPart;
            fractionPart = limits.fractionPart;
            textLength = limits.textLength;
            defaultText = limits.defaultText;
        };
        // Button clicks are recorded as "c,r" and cancels as "cancel c,r", so one vector shows
        // both the order and the kind of events.
        grid.OnEditButtonClick = [this](auto&, int c, int r) {
            clicks.push_back(std::to_string(c) + "," + std::to_string(r));
        };
        grid.OnCancelEdit = [this](auto&, int c, int r) {
            clicks.push_back("cancel " + std::to_string(c) + "," + std::to_string(r));
        };
        // The form is shown and activated before the grid takes focus, so key events from the
        // helpers reach a focused widget.
        ShowActive(form);
        grid.SetFocus();
        Settle();
    }
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // While no editor is visible the key goes to the grid, which is how F2 opens one. After
        // that, keys go to the editor's widget.
        QWidget* target = grid.EditorVisible() ? grid.InplaceEditor()->Widget() : grid.Widget();
        PressKey(target, qtKey, modifiers);
        Settle();
    }
    void Type(const std::string& text) {
        // One character per event, with Settle after each, so every character passes the filters
        // separately. When a completed input moves the edit to the next cell, the following
        // characters go to the new editor.
        for (char c : text) {
            TypeText(grid.EditorVisible() ? grid.InplaceEditor()->Widget() : grid.Widget(), std::string(1, c));
            Settle();
        }
    }
    // Opens the editor on a cell with the caret at the end of its text.
    TGridInplaceEdit& Open(int c, int r) {
        // Focusing first puts F2 on the right cell; End then puts the caret after any text the
        // cell already held.
        grid.FocusCell(c, r, true);
        Key(Qt::Key_F2);
        // Only an EXPECT, so a failed open is reported but Editor() below still dereferences the
        // grid's editor.
        EXPECT_TRUE(grid.EditorVisible());
        Key(Qt::Key_End);
        return Editor();
    }
    TGridInplaceEdit& Editor() { return *grid.GridEditor(); }
    // Text an input method commits into the editor (UTF-8).
    void Commit(const std::string& utf8) {
        // The event carries only a commit string and no preedit, so the editor sees finished text
        // as if it had been typed all at once.
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8(utf8.c_str()));
        QApplication::sendEvent(grid.InplaceEditor()->Widget(), &composed);
        Settle();
    }
    TGridCoord Current() const { return {grid.Col(), grid.Row()}; }

    // The field order matches the parameter order of OnInquireCellEditInfo, after the two doubles
    // come first.
    struct Limits {
        double maxValue = 0, minValue = 0;
        unsigned integerPart = 0, fractionPart = 0, textLength = 0;
        std::string defaultText;
    };
    Limits limits;
    TInplaceEditStyle style = ieSimple;
    bool validate = false;
    // These default items give the indices the FilterListKey cases expect: banana 0, apple 1,
    // apricot 2.
    std::vector<std::string> items{"banana", "apple", "apricot"};
    std::vector<std::string> clicks;
    TForm form;
    // The grid is declared after the form, so the form exists when the grid is built with it as
    // parent.
    TRoseColoredGrid grid{&form};
};

// ---- the numeric and text-length filter ------------------------------------------

TEST_F(InplaceEditTest, FilterNumericKeyCases) {
    struct Case {
        const char* name;
        Limits limits;
        // One flag drives both grid settings, so a case either completes and moves on or does
        // neither.
        bool autoComplete; // AutoEditNextCell and AutoCROnMaxLength
        std::string text;
        int caret, selection;
        std::string ch; // empty: Delete in key-down mode
        TShiftState shift;
        std::string expectText;
        int expectCaret;
        bool handled, complete;
    };
    const Limits money{100, 0, 3, 2, 0, ""};
    const Limits digits3{0, 0, 3, 2, 0, ""};
    const Limits whole2{0, 10, 2, 0, 0, ""};
    const Limits text3{0, 0, 0, 0, 3, ""};
    const Limits whole3max{100, 0, 3, 0, 0, ""};
    const std::string twoBytes = u8"王"_b5;
    // Worked rows: with money (maximum 100), typing 9 after "99" would give 999, so a dot goes in
    // and the text becomes "99.9" with the caret at 4. With digits3, "123" already fills three
    // integer digits, so 4 becomes "123.4". With whole2 (minimum 10, two digits), "0" then 5 makes
    // "05", which is full and below 10, so it is raised to "10" and completes.
    const Case cases[] = {
        {"a dot keeps the value at most MaxValue", money, false, "99", 2, 0, "9", 0, "99.9", 4, true, false},
        {"a dot before the last integer digit", digits3, false, "123", 3, 0, "4", 0, "123.4", 5, true, false},
        {"two digits and a third", digits3, false, "12", 2, 0, "3", 0, "123", 3, true, false},
        {"a letter is refused", digits3, false, "12", 2, 0, "a", 0, "12", 2, true, false},
        {"a minus sign is refused", digits3, false, "12", 0, 0, "-", 0, "12", 0, true, false},
        {"Backspace is left to the editor", digits3, false, "12", 2, 0, "\b", 0, "12", 2, true, false},
        {"fraction digits beyond the limit are cut", digits3, false, "1.23", 4, 0, "4", 0, "1.23", 4, true,
         false},
        {"the last fraction digit fills and completes", digits3, true, "1.2", 3, 0, "5", 0, "1.25", 4, true,
         true},
        {"full without auto completion", digits3, false, "1.2", 3, 0, "5", 0, "1.25", 4, true, false},
        {"the longest input takes no more", digits3, false, "123.45", 6, 0, "6", 0, "123.45", 6, true, false},
        {"typing over a selection", digits3, false, "123", 0, 3, "7", 0, "7", 1, true, false},
        {"no dot without fraction digits", whole2, false, "1", 1, 0, ".", 0, "1", 1, true, false},
        {"above MaxValue without fraction digits", whole3max, false, "10", 2, 0, "1", 0, "10", 2, true, false},
        {"full at the integer digits, raised to the minimum", whole2, true, "0", 1, 0, "5", 0, "10", 2, true,
         true},
        {"full and above the minimum", whole2, true, "1", 1, 0, "5", 0, "15", 2, true, true},
        {"Delete removes the character after the caret", digits3, false, "123", 1, 0, "", 0, "13", 1, true,
         false},
        {"Delete at the end changes nothing", digits3, false, "123", 3, 0, "", 0, "123", 3, true, false},
        {"Shift+Delete is not edited", digits3, false, "123", 1, 0, "", ssShift, "123", 1, true, false},
        {"text at its length is refused", text3, false, "abc", 3, 0, "d", 0, "abc", 3, true, false},
        {"text filled to its length completes", text3, true, "ab", 2, 0, "c", 0, "abc", 3, true, true},
        {"a two-byte character does not fit one byte left", text3, false, "ab", 2, 0, twoBytes, 0, "ab", 2, true,
         false},
        {"a control character is left alone", text3, false, "ab", 2, 0, "\x03", 0, "ab", 2, true, false},
        {"Escape is not handled", text3, false, "ab", 2, 0, "\x1b", 0, "ab", 2, false, false},
        {"no limit: not handled", Limits{}, false, "ab", 2, 0, "x", 0, "ab", 2, false, false},
    };
    // One editor serves every case. The limits are written straight onto it, so the fixture's
    // OnInquireCellEditInfo values play no part here.
    TGridInplaceEdit& editor = Open(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.MaxValue = c.limits.maxValue;
        editor.MinValue = c.limits.minValue;
        editor.MaxIntegerPartLength = c.limits.integerPart;
        editor.MaxFractionPartLength = c.limits.fractionPart;
        editor.MaxTextLength = c.limits.textLength;
        grid.AutoEditNextCell = grid.AutoCROnMaxLength = c.autoComplete;
        editor.SetText(c.text);
        editor.SetSelection(c.caret, c.selection);
        bool complete = false;
        // An empty character selects key-down mode with VK_DELETE and the case's shift state; any
        // other case runs in key-press mode with no key code.
        const bool handled = c.ch.empty() ? editor.FilterNumericKey(VK_DELETE, c.shift, "", true, complete)
                                          : editor.FilterNumericKey(0, 0, c.ch, false, complete);
        EXPECT_EQ(editor.Text(), c.expectText);
        EXPECT_EQ(editor.SelStart(), c.expectCaret);
        // Every case expects the selection gone, including the case that types over one.
        EXPECT_EQ(editor.SelLength(), 0);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(complete, c.complete);
    }
}

TEST_F(InplaceEditTest, TypedNumbersKeepTheirLimitsAndCommit) {
    // Set before Open, because the limits are asked for when the cell is loaded.
    limits = {100, 0, 3, 2, 0, ""};
    grid.SetCells(1, 1, "99");
    Open(1, 1);
    Type("9");
    EXPECT_EQ(Editor().Text(), "99.9");
    EXPECT_EQ(Editor().SelStart(), 4);
    // The letter and the minus are both refused, so the text is unchanged from the dotted value.
    Type("a-");
    EXPECT_EQ(Editor().Text(), "99.9");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 1), "99.9");

    // A maximum of 0 means no maximum here, so only the three integer digits force the dot before
    // 4.
    limits.maxValue = 0;
    grid.SetCells(2, 1, "123");
    Open(2, 1);
    Type("4");
    EXPECT_EQ(Editor().Text(), "123.4");
    EXPECT_EQ(Editor().SelStart(), 5);
}

TEST_F(InplaceEditTest, TextFromAnInputMethodGoesThroughTheFiltersAsTypedText) {
    // `numeric` allows three integer digits and no fraction; `fourBytes` allows four bytes of text
    // and nothing numeric.
    const Limits numeric{0, 0, 3, 0, 0, ""}, fourBytes{0, 0, 0, 0, 4, ""};
    const struct {
        const char* name;
        Limits limits;
        bool list; // validate with the list of items 債券, 債務, 市價
        const char* committed;
        std::string expect;
    } cases[] = {
        {"letters into a numeric editor", numeric, false, "1abc2", "12"},
        {"digits past the integer digits", numeric, false, "12345", "123"},
        {"eight bytes into a four-byte limit", fourBytes, false, "債券市場", u8"債券"_b5},
        {"what no item begins with", Limits{}, true, "市場", u8"市"_b5},
        {"the beginning of an item", Limits{}, true, "債務", u8"債務"_b5},
        {"no limit: all of it", Limits{}, false, "債券ab", u8"債券ab"_b5},
    };
    // Items are set here for every case, but they matter only to the rows with `list` set, which
    // also turn on the pick-list style and validation.
    items = {u8"債券"_b5, u8"債務"_b5, u8"市價"_b5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        limits = c.limits;
        style = c.list ? iePickList : ieSimple;
        validate = c.list;
        Open(1, 1);
        Commit(c.committed);
        EXPECT_EQ(Editor().Text(), c.expect);
        // Escape closes the editor, so the next Open reloads the cell with the next case's limits
        // and style.
        Key(Qt::Key_Escape);
    }
}

TEST_F(InplaceEditTest, AMultilineEditRefusesACharacterTheCodePageCannotHoldAndKeepsTheRest) {
    grid.EditMultiline = true;
    TGridInplaceEdit& editor = Open(1, 1);
    ASSERT_TRUE(editor.Multiline());
    Type("ab");
    // Sent straight to the editor widget rather than through Type, so the refused character
    // arrives as a single typed-text event.
    TypeText(editor.Widget(), "é"); // é: not in code page 950
    Settle();
    Commit("cād"); // ā composed between two letters
    QApplication::clipboard()->setText(QString::fromUtf8("xéy"));
    // The pasted text holds the refused character, and the expected text shows none of x, é or y
    // got in.
    Key(Qt::Key_V, Qt::ControlModifier); // a paste holding one: refused whole
    Type("e");
    EXPECT_EQ(editor.Text(), "abcde");
    // Moving to another cell stores the edited text. The expected value includes the letters typed
    // and committed after the refused ones.
    grid.FocusCell(2, 2, true); // moving on stores the edit, not the start text
    Settle();
    EXPECT_EQ(grid.Cells(1, 1), "abcde");
}

TEST_F(InplaceEditTest, AFullInputCompletesAndTheEditorMovesOnRaisedToTheMinimum) {
    // A minimum of 10 and two integer digits: any two-digit input fills the field and completes.
    limits = {0, 10, 2, 0, 0, ""};
    grid.AutoEditNextCell = true;
    grid.AutoCROnMaxLength = true;
    Open(1, 1);
    // "15" fills both digits and is not below 10, so it is stored and the edit moves right to (2,
    // 1) with an editor open there.
    Type("15");
    EXPECT_EQ(grid.Cells(1, 1), "15");
    EXPECT_EQ(Current(), (TGridCoord{2, 1}));
    ASSERT_TRUE(grid.EditorVisible());
    Type("0");
    EXPECT_EQ(Editor().Text(), "0");
    EXPECT_EQ(Editor().MinValue, 10);
    // The new editor holds "0"; typing 5 makes "05", which is full but below the minimum, so "10"
    // is stored and the edit moves on to (3, 1).
    Type("5");
    EXPECT_EQ(grid.Cells(2, 1), "10");
    EXPECT_EQ(Current(), (TGridCoord{3, 1}));
}

TEST_F(InplaceEditTest, EnterOnAnEmptyEditorCommitsTheDefaultTextOnlyWithALimit) {
    // A text length of 5 is the limit that lets the default text "def" be used for an empty
    // editor.
    limits = {0, 0, 0, 0, 5, "def"};
    Open(1, 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 1), "def");

    limits.textLength = 0; // no limit: the default text is not used
    Open(1, 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 2), "");
}

TEST_F(InplaceEditTest, LoadingACellAsksForTheLimitsAndSettlesThemOnlyForTheSimpleStyle) {
    const struct {
        const char* name;
        Limits asked;
        double maxValue, minValue;
        unsigned integerPart;
    } cases[] = {
        {"a maximum below the minimum drops both", {5, 10, 2, 0, 0, ""}, 0, 0, 2},
        {"a negative maximum below the minimum drops both", {-5, -1, 2, 0, 0, ""}, 0, 0, 2},
        {"a negative maximum with no minimum is dropped", {-5, 0, 2, 0, 0, ""}, 0, 0, 2},
        {"a minimum alone stays", {0, 10, 2, 0, 0, ""}, 0, 10, 2},
        {"fraction digits bring one integer digit", {0, 0, 0, 2, 0, ""}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        limits = c.asked;
        TGridInplaceEdit& editor = Open(1, 1);
        EXPECT_EQ(editor.MaxValue, c.maxValue);
        EXPECT_EQ(editor.MinValue, c.minValue);
        EXPECT_EQ(editor.MaxIntegerPartLength, c.integerPart);
        // Escape ends each edit so the next Open asks for the new limits.
        Key(Qt::Key_Escape);
    }
    // The editor's own alignment is asked for, but the cell's is set last.
    std::vector<std::string> asked;
    // Records each cell asked about and answers centred. The later check shows the cell's own
    // alignment, right-justified, still wins.
    grid.OnGetEditAlign = [&](auto&, int c, int r, TAlignment& a) {
        asked.push_back(std::to_string(c) + "," + std::to_string(r));
        a = taCenter;
    };
    grid.AlignCell(2, 2, taRightJustify);
    Open(2, 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"2,2"}));
    // Alignment() returns an int, so the enum is cast for the comparison.
    EXPECT_EQ(grid.GridEditor()->Alignment(), static_cast<int>(taRightJustify));
}

// ---- the pick list ---------------------------------------------------------------------

TEST_F(InplaceEditTest, FilterListKeyCases) {
    struct Case {
        const char* name;
        bool descending;
        std::string text;
        int caret, selection;
        // A non-zero key selects key-down mode. The filter may clear key or ch in place, and that
        // counts as consumed.
        int key;        // key-down mode when not 0
        std::string ch; // key-press mode
        std::string expectText;
        int expectCaret;
        int expectItem; // in the pick list: banana 0, apple 1, apricot 2
        int expectKey;
        bool expectConsumed, handled;
    };
    // Worked rows: "ap" then r leaves only apricot beginning with "apr", so item 2 is chosen.
    // Delete at 3 in "apple" cuts the text to the part still shared with an item, "app". Down with
    // the list closed completes "ap" to "apple" and leaves VK_DOWN unconsumed for the grid.
    const Case cases[] = {
        {"a first letter", false, "", 0, 0, 0, "a", "a", 1, 1, 0, true, true},
        {"a second letter", false, "a", 1, 0, 0, "p", "ap", 2, 1, 0, true, true},
        {"a letter no item goes on with is refused", false, "ap", 2, 0, 0, "x", "ap", 2, -1, 0, true, true},
        {"the letter of the second item", false, "ap", 2, 0, 0, "r", "apr", 3, 2, 0, true, true},
        {"Backspace", false, "apr", 3, 0, 0, "\b", "ap", 2, 1, 0, true, true},
        {"typing over a selection", false, "ba", 0, 2, 0, "a", "a", 1, 1, 0, true, true},
        {"Delete keeps the common beginning", false, "apple", 3, 0, VK_DELETE, "", "app", 3, 1, 0, true, true},
        {"Down with the list closed completes and goes on", false, "ap", 2, 0, VK_DOWN, "", "apple", 5, 1,
         VK_DOWN, false, true},
        {"Down on an empty text goes on unhandled", false, "", 0, 0, VK_DOWN, "", "", 0, -1, VK_DOWN, false,
         false},
        {"other keys are left alone", false, "ap", 2, 0, VK_F2, "", "ap", 2, -1, VK_F2, false, true},
        {"a control character is dropped", false, "ap", 2, 0, 0, "\x02", "ap", 2, -1, 0, true, true},
        {"descending: the last entry agrees", true, "", 0, 0, 0, "a", "a", 1, 1, 0, true, true},
        {"descending: the first entry agrees", true, "", 0, 0, 0, "b", "b", 1, 0, 0, true, true},
    };
    // Validation must be on, or ValidateWithList fails the ASSERT and no case runs.
    validate = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style = c.descending ? ieDescendingPickList : iePickList;
        TGridInplaceEdit& editor = Open(1, 1);
        ASSERT_TRUE(editor.ValidateWithList());
        editor.SetText(c.text);
        editor.SetSelection(c.caret, c.selection);
        // The item index is reset so that an expected -1 means the filter chose no item, not that
        // one was left over from the last case.
        editor.ActiveList()->SetItemIndex(-1);
        int key = c.key;
        std::string ch = c.ch;
        // Key and character are passed as copies the filter can change; the case's own fields stay
        // as written for the checks below.
        const bool handled = editor.FilterListKey(key, ch, c.key != 0);
        EXPECT_EQ(editor.Text(), c.expectText);
        EXPECT_EQ(editor.SelStart(), c.expectCaret);
        EXPECT_EQ(editor.ActiveList()->ItemIndex(), c.expectItem);
        EXPECT_EQ(key, c.expectKey);
        // Consumed means the key was set to 0 in key-down mode, or the character emptied in
        // key-press mode.
        EXPECT_EQ(c.key != 0 ? key == 0 : ch.empty(), c.expectConsumed);
        EXPECT_EQ(handled, c.handled);
        // Escape closes the editor so the next Open loads the case's style.
        Key(Qt::Key_Escape);
    }
}

TEST_F(InplaceEditTest, TheSortedCopyKeepsDuplicatesInByteOrderAndSearchesByHalving) {
    TCaseStrings copy;
    // With false the copy is ascending, and byte order puts "Apple" before "a". The two "b"
    // entries keep their source indices 0 and 3 in that order.
    copy.Assign({"b", "Apple", "apple", "b", "a"}, false);
    std::vector<std::string> order;
    for (int i = 0; i < copy.Count(); ++i) {
        order.push_back(copy.Entry(i).Text + "@" + std::to_string(copy.Entry(i).Index));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Apple@1", "a@4", "apple@2", "b@0", "b@3"}));
    EXPECT_EQ(copy.Search("app"), 2); // the middle entry "apple" comes after "app": the first half
    EXPECT_EQ(copy.Search("Ap"), 0);
    EXPECT_EQ(copy.Search("c"), 3);
    // With true the order is descending, so "c" comes first and "a" is at entry 2.
    copy.Assign({"b", "a", "c"}, true);
    EXPECT_EQ(copy.Entry(0).Text, "c");
    EXPECT_EQ(copy.Search("a"), 2);
    copy.Clear();
    // An empty copy returns -1 for any search.
    EXPECT_EQ(copy.Search("a"), -1);
}

TEST_F(InplaceEditTest, ValidateWithListTypingDownAndEnterWithTheListClosedAndOpen) {
    style = iePickList;
    validate = true;
    // The order differs from the fixture default, so apple is item 0 in this test.
    items = {"apple", "apricot", "banana"};
    Open(1, 1);
    // No item begins with "apx", so x is refused and "ap" stays.
    Type("apx");
    EXPECT_EQ(Editor().Text(), "ap");
    Key(Qt::Key_Down); // the list is closed: completed, and the grid moves down
    EXPECT_EQ(grid.Cells(1, 1), "apple");
    EXPECT_EQ(Current(), (TGridCoord{1, 2}));

    Open(1, 2);
    Type("ap");
    Key(Qt::Key_Return); // closed list: committed as typed
    EXPECT_EQ(grid.Cells(1, 2), "ap");
    EXPECT_FALSE(grid.EditorVisible());

    Open(1, 3);
    Type("ap");
    // Alt+Down opens the list and selects the first item beginning with "ap", apple at 0.
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor().ListVisible());
    EXPECT_TRUE(Editor().ActiveList()->Visible());
    EXPECT_TRUE(Editor().Focused()) << "the focus stays in the editor";
    EXPECT_EQ(Editor().ActiveList()->ItemIndex(), 0);
    Key(Qt::Key_Down); // passed to the list: the next item, and its text in the editor
    EXPECT_EQ(Editor().Text(), "apricot");
    Key(Qt::Key_Up);
    // Up returns to apple; Return with the list open accepts it into the editor but leaves the
    // edit open, and a second Return stores it.
    Key(Qt::Key_Return); // open list: the selected item is accepted
    EXPECT_FALSE(Editor().ListVisible());
    EXPECT_FALSE(Editor().ActiveList()->Visible());
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(Editor().Text(), "apple");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 3), "apple");
}

TEST_F(InplaceEditTest, LeftAndRightWithTheListOpenStepOverTwoByteCharacters) {
    style = iePickList;
    validate = true;
    items = {u8"債券a"_b5};
    TGridInplaceEdit& editor = Open(1, 1);
    // The expected carets 2, 4, 5 show a five-byte text in which each of the first two characters
    // takes two bytes.
    editor.SetText(u8"債券a"_b5);
    editor.SetSelection(0, 0);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor.ListVisible());
    std::vector<int> carets;
    for (int qtKey : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        Key(qtKey);
        carets.push_back(editor.SelStart());
    }
    // Each step crosses a whole character: 0 to 2 to 4, then one byte to 5, and back by two bytes
    // twice.
    EXPECT_EQ(carets, (std::vector<int>{2, 4, 5, 4, 2}));
    EXPECT_TRUE(editor.ListVisible());
}

TEST_F(InplaceEditTest, APressOnAControlThatTakesNoFocusClosesTheListWithoutAccepting) {
    style = iePickList;
    items = {"one", "two"};
    // The cell holds "keep", which is not an item, so the check after closing shows nothing was
    // accepted.
    grid.SetCells(1, 1, "keep");
    TGridInplaceEdit& editor = Open(1, 1);
    editor.DropDown();
    editor.ActiveList()->SetItemIndex(1);
    ASSERT_TRUE(editor.ListVisible());
    // (395, 195) is on the form but beyond the grid's 380 × 180 bounds.
    Click(form.Widget(), 395, 195); // the form's own face, outside the grid
    EXPECT_FALSE(editor.ListVisible());
    EXPECT_FALSE(editor.ActiveList()->Visible());
    EXPECT_EQ(editor.Text(), "keep");
    EXPECT_TRUE(grid.EditorVisible());

    // A press on the list itself leaves it to the list.
    editor.DropDown();
    auto* view = qobject_cast<QAbstractScrollArea*>(editor.ActiveList()->Widget());
    ASSERT_NE(view, nullptr);
    // Half an item height down is inside the first item, "one", which is taken and stored in the
    // cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, editor.ActiveList()->ItemHeight() / 2));
    Settle();
    EXPECT_EQ(grid.Cells(1, 1), "one");
}

TEST_F(InplaceEditTest, DropDownPlacesSizesAndSelectsAndCloseUpWithoutSelectionEmptiesTheText) {
    style = iePickList;
    items = {"Beta", "alpha", "al"};
    grid.SetCells(1, 1, "ALPHA");
    // The list takes the editor's background, and the editor takes this cell colour.
    grid.SetColorCell(1, 1, RGB(250, 240, 200));
    TGridInplaceEdit& editor = Open(1, 1);
    editor.DropDown();
    TPopupListbox& list = *editor.ActiveList();
    ASSERT_TRUE(list.Visible());
    EXPECT_EQ(list.Widget()->palette().color(QPalette::Base), QColor(250, 240, 200)) << "the editor's colour";
    // No item begins with "ALPHA" as written, but "alpha" equals it ignoring case, so item 1 is
    // selected.
    EXPECT_EQ(list.ItemIndex(), 1); // equal ignoring case before the first beginning
    const TPoint below = editor.ClientToScreen({0, editor.Height()});
    EXPECT_EQ(list.ScreenRect().Left, below.X);
    EXPECT_EQ(list.ScreenRect().Top, below.Y);
    // Three items give three rows plus 4 pixels of frame.
    EXPECT_EQ(list.Height(), 3 * list.ItemHeight() + 4);
    EXPECT_GE(list.Width(), editor.Width());
    // Closing without accepting keeps the editor's text as it was.
    editor.CloseUp(false);
    EXPECT_EQ(editor.Text(), "ALPHA");

    editor.SetText("A");
    editor.DropDown();
    EXPECT_EQ(list.ItemIndex(), 1); // the first item beginning with the text
    editor.CloseUp(true);
    EXPECT_EQ(editor.Text(), "alpha");

    editor.SetText("zz");
    editor.DropDown();
    EXPECT_EQ(list.ItemIndex(), -1);
    // With no item selected, closing with acceptance empties the text.
    editor.CloseUp(true);
    EXPECT_EQ(editor.Text(), "");
    EXPECT_FALSE(list.Visible());

    // More than eight items: eight show, and the scroll bar's width is added.
    items.clear();
    // Twelve items are more than eight, so the list shows eight rows and adds the scroll bar's
    // width.
    for (int i = 0; i < 12; ++i) {
        items.push_back("item " + std::to_string(i));
    }
    editor.DropDown();
    EXPECT_EQ(list.Height(), 8 * list.ItemHeight() + 4);
    EXPECT_GE(list.ClientWidth(), editor.Width() - 2 + TPopupList::ScrollBarWidth());
    editor.CloseUp(false);
}

TEST_F(InplaceEditTest, NearTheBottomOfTheScreenTheListOpensAboveTheEditor) {
    style = iePickList;
    items = {"a", "b", "c", "d"};
    const int screen = TPopupList::ScreenBottomAt({0, 0});
    ASSERT_GT(screen, 200);
    // The form starts 60 pixels above the screen bottom, leaving too little room below the editor.
    form.SetBounds(0, screen - 60, 400, 200);
    Settle();
    TGridInplaceEdit& editor = Open(1, 1);
    const TPoint top = editor.ClientToScreen({0, 0});
    // Checks that a list of four rows, taken here as 11 pixels each, plus a 4-pixel frame would
    // pass the screen bottom if it opened below.
    ASSERT_GT(top.Y + editor.Height() + 4 * 11 + 4, screen);
    editor.DropDown();
    const TRect list = editor.ActiveList()->ScreenRect();
    // Opened above: its bottom edge meets the editor's top and its left edge matches the editor's.
    EXPECT_EQ(list.Bottom, top.Y);
    EXPECT_EQ(list.Left, top.X);
}

TEST_F(InplaceEditTest, TheDropDownButtonOpensTheListAndAReleaseOverAnItemPicksIt) {
    style = iePickList;
    items = {"one", "two", "three"};
    TGridInplaceEdit& editor = Open(1, 1);
    const TRect button = editor.ButtonRect();
    ASSERT_EQ(button.Width(), editor.EditButtonWidth());
    EXPECT_EQ(editor.ButtonWidget()->cursor().shape(), Qt::ArrowCursor);
    // A press inside the button, 2 pixels in from its left edge, opens the list at once.
    editor.SendMouseDown(mbLeft, ssLeft, button.Left + 2, 3);
    ASSERT_TRUE(editor.ListVisible());
    EXPECT_TRUE(editor.ButtonPressed());
    // Dragged down into the list at the first item and on over the others:
    // the item under the mouse follows it, the release takes the last.
    TPopupListbox& list = *editor.ActiveList();
    const TRect rect = list.ScreenRect();
    const TPoint origin = editor.ClientToScreen({0, 0});
    // Converts a point over an item from screen to editor coordinates: 5 pixels in from the list's
    // left, then 2 pixels of frame, whole rows for the index and half a row more.
    auto overItem = [&](int index) {
        return TPoint{rect.Left + 5 - origin.X,
                      rect.Top + 2 + index * list.ItemHeight() + list.ItemHeight() / 2 - origin.Y};
    };
    std::vector<int> chosen;
    for (int index : {0, 1, 2, 1, 2}) {
        editor.SendMouseMove(ssLeft, overItem(index).X, overItem(index).Y);
        chosen.push_back(list.ItemIndex());
    }
    // Dragging into the list ends the editor's tracking of the button.
    EXPECT_FALSE(editor.Tracking());
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 1, 2}));
    // Releasing over item 2 picks "three", and the editor then behaves as after Enter, storing it
    // and closing.
    editor.SendMouseUp(mbLeft, 0, overItem(2).X, overItem(2).Y);
    Settle();
    EXPECT_FALSE(list.Visible());
    EXPECT_EQ(grid.Cells(1, 1), "three"); // and Enter ends the edit
    EXPECT_FALSE(grid.EditorVisible());

    // A click on an item of the open list picks it and ends the edit.
    Open(1, 3);
    editor.DropDown();
    auto* view = qobject_cast<QAbstractScrollArea*>(list.Widget());
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 2 * list.ItemHeight() + list.ItemHeight() / 2));
    Settle();
    EXPECT_EQ(grid.Cells(1, 3), "three");
    EXPECT_FALSE(grid.EditorVisible());

    // A press on the button while the list shows closes it without accepting.
    Open(1, 2);
    // A full press and release on the button leaves the list open.
    editor.SendMouseDown(mbLeft, ssLeft, button.Left + 2, 3);
    editor.SendMouseUp(mbLeft, 0, button.Left + 2, 3);
    ASSERT_TRUE(editor.ListVisible());
    Key(Qt::Key_Down);
    // A second press on the button closes the list without taking the item Down moved to, so the
    // text stays empty.
    editor.SendMouseDown(mbLeft, ssLeft, button.Left + 2, 3);
    EXPECT_FALSE(editor.ListVisible());
    EXPECT_EQ(editor.Text(), "");
}

TEST_F(InplaceEditTest, ThePickListsButtonShowsItsArrowAndWithoutAListNoButtonShowsAndTheListStaysShut) {
    style = iePickList;
    TGridInplaceEdit& editor = Open(1, 1);
    const TRect button = editor.ButtonRect();
    ASSERT_GT(button.Width(), 0);
    EXPECT_FALSE(editor.ButtonWidget()->isHidden());
    // The arrow's top line, black while the list is active, across the middle.
    const QImage image = Grab(editor.Widget());
    // cx is the button's middle column; cy is one pixel above the middle of the editor's height,
    // the arrow's tip row being cy + 2.
    const int cx = button.Left + button.Width() / 2, cy = button.Top + editor.Height() / 2 - 1;
    EXPECT_EQ(PixelColor(image, cx, cy - 1), clBlack);
    EXPECT_EQ(PixelColor(image, cx, cy + 2), clBlack); // its tip
    // One row below the tip is no longer black, so the arrow ends at cy + 2.
    EXPECT_NE(PixelColor(image, cx, cy + 3), clBlack);

    // With the simple style there is no list and a zero-width hidden button, and DropDown shows
    // nothing.
    style = ieSimple;
    Open(2, 1);
    EXPECT_EQ(editor.ActiveList(), nullptr);
    EXPECT_EQ(editor.ButtonRect().Width(), 0);
    EXPECT_TRUE(editor.ButtonWidget()->isHidden());
    editor.DropDown();
    EXPECT_FALSE(editor.ListVisible());
    EXPECT_FALSE(editor.PickList()->Visible());
}

// ---- the ellipsis button -------------------------------------------------------------

TEST_F(InplaceEditTest, TheEllipsisButtonRaisesItsEventOnAClickAndOnCtrlEnter) {
    style = ieEllipsis;
    grid.SetCells(2, 3, "keep");
    TGridInplaceEdit& editor = Open(2, 3);
    const TRect button = editor.ButtonRect();
    ASSERT_GT(button.Width(), 0);
    // A plain click on the button raises OnEditButtonClick once, for the cell being edited.
    Click(editor.ButtonWidget(), 3, 3);
    Settle();
    EXPECT_EQ(clicks, (std::vector<std::string>{"2,3"}));
    EXPECT_FALSE(editor.ButtonPressed());

    // Pressed, moved off the button and let go there: no click.
    editor.SendMouseDown(mbLeft, ssLeft, button.Left + 2, 2);
    EXPECT_TRUE(editor.ButtonPressed());
    // Moving off the button releases its pressed state, and the release there raises no event.
    editor.SendMouseMove(ssLeft, 1, 2);
    EXPECT_FALSE(editor.ButtonPressed());
    editor.SendMouseUp(mbLeft, 0, 1, 2);
    EXPECT_EQ(clicks.size(), 1u);

    // Ctrl+Enter raises the event again without ending the edit or inserting a character.
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, (std::vector<std::string>{"2,3", "2,3"}));
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(editor.Text(), "keep"); // no character from the Enter

    // Three black 2 × 2 dots, Gap + 2 apart, centred in the button.
    const QImage image = Grab(editor.Widget());
    const int width = button.Width();
    // Worked example: for a 16-pixel button, gap is (16 - 12) / 2 = 2 and left is Left + (16 - 6 -
    // 4) / 2 = Left + 3, so the dots sit at Left + 3, Left + 7 and Left + 11.
    const int gap = std::clamp((width - 12) / 2, 1, 3);
    const int left = button.Left + (width - 6 - 2 * gap) / 2;
    const int top = (editor.Height() - 2) / 2;
    for (const int x : {left, left + gap + 2, left + 2 * gap + 4}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PixelColor(image, x, top), clBlack);
        EXPECT_EQ(PixelColor(image, x + 1, top + 1), clBlack);
        // The pixels just right of and just below each dot are not black, so each dot is exactly 2
        // × 2.
        EXPECT_NE(PixelColor(image, x + 2, top), clBlack);
        EXPECT_NE(PixelColor(image, x, top + 2), clBlack);
    }
}

// ---- multi-line editing --------------------------------------------------------------

TEST_F(InplaceEditTest, MultilineEnterBreaksTheLineAndEscapeNeitherCancelsNorCloses) {
    grid.EditMultiline = true;
    grid.SetCells(1, 1, "ab");
    TGridInplaceEdit& editor = Open(1, 1);
    ASSERT_TRUE(editor.Multiline());
    // In multi-line mode Return breaks the line, adding CR LF, instead of committing and moving.
    Key(Qt::Key_Return);
    Type("c");
    EXPECT_EQ(editor.Text(), "ab\r\nc");
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    // Up moves within the lines; the grid's current cell stays (1, 1).
    Key(Qt::Key_Up); // navigation stays inside
    EXPECT_EQ(Current(), (TGridCoord{1, 1}));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(grid.EditorVisible());
    EXPECT_EQ(editor.Text(), "ab\r\nc");
    // Escape raised no OnCancelEdit, so clicks holds no "cancel" entry.
    EXPECT_TRUE(clicks.empty()) << "no cancel";
    grid.FocusCell(2, 2, true); // moving on stores the lines
    Settle();
    EXPECT_EQ(grid.Cells(1, 1), "ab\r\nc");
}

} // namespace
