/*
 * An amount field that keeps its value apart from its text. Without the focus it shows the value
 * in display form, and with the focus it shows the edit form. Focus in switches to the edit text.
 * Focus out commits the typed text into the value, shows the display form and runs OnExit. A
 * validator limits what can be typed, and the key handler turns the comma and period keys into the
 * decimal separator or drops them before the validator sees them.
 */
#include "toolkit/CurrencyEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include "text/Amount.h"
#include "text/Numbers.h"
#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"
#include "toolkit/QtWidgets.h"

namespace norvalt {

// Lets through only a number with at most two decimals and no sign.
class TCurrencyEdit::Limit : public QValidator {
public:
    explicit Limit(QObject* parent) : QValidator(parent) {}
    // A text longer than kMaxLength, or with anything but digits and one point followed by at most
    // two decimals, is refused with a beep: "12.3", "12." and "" pass, "12.345" and "-1" do not.
    State validate(QString& input, int&) const override {
        static const QRegularExpression number(QStringLiteral("^[0-9]*(\\.[0-9]{0,2})?$"));
        if (input.size() > kMaxLength || !number.match(input).hasMatch()) {
            Application().Beep();
            return Invalid;
        }
        return Acceptable;
    }
};

class TCurrencyEdit::Line : public QLineEdit {
public:
    explicit Line(TCurrencyEdit* owner) : owner_(owner) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (ForwardKeyDown(owner_->OnKeyDown, *owner_, e)) {
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            // The edit text of the stored value replaces whatever was typed.
            Application().Dispatch([&] { owner_->ShowValue(true); });
            selectAll();
            return;
        }
        if (!isReadOnly() && (e->text() == QStringLiteral(",") || e->text() == QStringLiteral("."))) {
            if (kDecimalSeparator == '.' && e->text() == QStringLiteral(",")) {
                // With "." as the decimal separator a typed "," can only be a
                // thousands separator, as the field shows amounts
                // (1,234,567.00): it is dropped, so that typing 1,234,567
                // gives that amount, not 1.23.
                return;
            }
            // Otherwise either key types the decimal separator.
            QKeyEvent point(e->type(), Qt::Key_Period, e->modifiers(), QStringLiteral("."));
            QLineEdit::keyPressEvent(&point);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        Application().Dispatch([&] { owner_->ShowValue(true); });
        QLineEdit::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        Application().Dispatch([&] {
            owner_->Commit();
            if (owner_->OnExit) {
                owner_->OnExit();
            }
        });
    }

private:
    TCurrencyEdit* owner_;
};

TCurrencyEdit::TCurrencyEdit(TWinControl* parent) : TControl(parent, new Line(this)) {
    auto* line = static_cast<QLineEdit*>(Widget());
    line->setValidator(new Limit(line));
    SetColor(clWindow);
    ShowValue(false);
}

void TCurrencyEdit::ShowValue(bool editing) {
    editing_ = editing;
    auto* line = static_cast<QLineEdit*>(Widget());
    line->setText(QString::fromStdString(editing ? AmountEditText(value_) : AmountDisplayText(value_)));
}

void TCurrencyEdit::Commit() {
    if (editing_) {
        // Only text typed while editing is read; a text that cannot be read gives 0.
        value_ = ReadAmountOrZero(static_cast<QLineEdit*>(Widget())->text().toStdString());
    }
    ShowValue(false);
}

std::string TCurrencyEdit::Text() const {
    if (editing_) {
        return static_cast<QLineEdit*>(Widget())->text().toStdString();
    }
    return AmountEditText(value_);
}

void TCurrencyEdit::SetText(const std::string& text) {
    // ReadAmount raises before the assignment, so a text that is not a number leaves the value
    // unchanged.
    value_ = ReadAmount(text);
    ShowValue(editing_);
}

long double TCurrencyEdit::Value() const {
    // While editing, this is the typed amount, not yet committed to value_.
    return ReadAmountOrZero(Text());
}

void TCurrencyEdit::SetValue(long double value) {
    // Values outside the range are pulled in: -5 becomes 0.
    value_ = std::clamp(value, 0.0L, kMaxAmount);
    ShowValue(editing_);
}

std::string TCurrencyEdit::DisplayedText() const {
    return static_cast<QLineEdit*>(Widget())->text().toStdString();
}

bool TCurrencyEdit::ReadOnly() const {
    return static_cast<QLineEdit*>(Widget())->isReadOnly();
}
void TCurrencyEdit::SetReadOnly(bool readOnly) {
    static_cast<QLineEdit*>(Widget())->setReadOnly(readOnly);
}

void TCurrencyEdit::ApplyColor() {
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Base, ToQColor(Color()));
    Widget()->setPalette(p);
}

} // namespace norvalt
