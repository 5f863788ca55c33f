/*
 * Drives a currency edit control on a shown form, moving focus between it and a plain edit. Typed
 * keys are filtered to a non-negative amount: separators, signs and letters are dropped, with at
 * most two decimals and fifteen digits. Without focus the control shows a grouped two-decimal
 * display text. Leaving the control clamps to its maximum, and Esc restores the text from before
 * editing.
 */
#include <gtest/gtest.h>

#include "UiDriver.h"
#include "text/Exception.h"
#include "toolkit/CurrencyEdit.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"

using namespace norvalt;
using namespace norvalt::test;

namespace {

class CurrencyEditTest : public testing::Test {
protected:
    // The form must be shown and active before SetFocus can move focus between the two edits.
    void SetUp() override {
        form.SetClientSize(300, 100);
        amount.SetBounds(10, 10, 200, 24);
        other.SetBounds(10, 50, 200, 24);
        ShowActive(form);
    }
    void Focus(TControl& c) {
        // Settle lets the focus change be processed before the test reads the control.
        c.SetFocus();
        Settle();
    }
    TForm form;
    TCurrencyEdit amount{&form};
    TEdit other{&form};
};

TEST_F(CurrencyEditTest, TypedKeysKeepANumberWithTwoDecimals) {
    struct Case {
        const char* typed;
        const char* text;
    };
    // Letters and minus signs are dropped, a second point is ignored, decimals stop at two,
    // leading zeros stay, and typing stops at fifteen digits.
    const Case cases[] = {
        {"1234.5", "1234.5"},
        // "," is a thousands separator and dropped: the amount stays whole.
        {"12,34", "1234"},
        {"1,234,567", "1234567"},
        {"1,234,567.5", "1234567.5"},
        {"1.234", "1.23"},
        {"-5", "5"},
        {"12a3", "123"},
        {"1.2.3", "1.23"},
        {"", ""},
        {"0012", "0012"},
        {"1234567890123456789", "123456789012345"},
    };
    for (const auto& c : cases) {
        // Each case starts from value 0 and ends with focus away, so the next entry starts fresh.
        amount.SetValue(0);
        Focus(amount);
        TypeText(amount, c.typed);
        EXPECT_EQ(amount.Text(), c.text) << c.typed;
        Focus(other);
    }
}

TEST_F(CurrencyEditTest, ShowsTheDisplayFormatWithoutTheFocusAndThePlainTextWithIt) {
    Focus(other);
    amount.SetText("1234567.5");
    EXPECT_EQ(amount.DisplayedText(), "1,234,567.50");
    EXPECT_EQ(amount.Text(), "1234567.5");
    Focus(amount);
    EXPECT_EQ(amount.DisplayedText(), "1234567.5");
    Focus(other);
    amount.SetValue(0);
    // A zero value shows "0.00" without focus, yet its Text is empty and the focused display is
    // empty too.
    EXPECT_EQ(amount.DisplayedText(), "0.00");
    EXPECT_EQ(amount.Text(), "");
    Focus(amount);
    EXPECT_EQ(amount.DisplayedText(), "");
}

TEST_F(CurrencyEditTest, LeavingClampsAndEscRestores) {
    Focus(other);
    Focus(amount);
    TypeText(amount, "999999999999999");
    Focus(other);
    // Fifteen typed digits exceed the limit, so leaving clamps to 999999999999.99.
    EXPECT_EQ(amount.Text(), "999999999999.99");
    EXPECT_EQ(amount.DisplayedText(), "999,999,999,999.99");

    amount.SetText("12.5");
    Focus(amount);
    TypeText(amount, "77");
    // Esc drops "77" and returns the text held when focus arrived.
    PressKey(amount.Widget(), Qt::Key_Escape);
    EXPECT_EQ(amount.Text(), "12.5");
    Focus(other);
    EXPECT_EQ(amount.Text(), "12.5");
}

TEST_F(CurrencyEditTest, TextSetterAndValue) {
    // SetText trims spaces and drops grouping commas; "12,5" reads as 12.5. A sign or negative
    // gives "", values above the maximum clamp, and 0.005 rounds up to 0.01.
    const std::pair<const char*, const char*> cases[] = {
        {" 1,234.50 ", "1234.5"},
        {"", ""},
        {"-", ""},
        {"-12", ""},
        {"12,5", "12.5"},
        {"1000000000000", "999999999999.99"},
        {"0.005", "0.01"},
        {"3", "3"},
    };
    for (const auto& [set, text] : cases) {
        amount.SetText(set);
        EXPECT_EQ(amount.Text(), text) << set;
    }
    // Text with no number in it throws instead of clearing.
    EXPECT_THROW(amount.SetText("abc"), EConvertError);
    amount.SetText("1234567.89");
    EXPECT_DOUBLE_EQ(static_cast<double>(amount.Value()), 1234567.89);
    amount.SetReadOnly(true);
    EXPECT_TRUE(amount.ReadOnly());
}

} // namespace
