/*
 * Bridges a Qt button to the toolkit's checkable button. The caption is kept as given and shown
 * converted, while the checked state lives only in the widget. User clicks reach OnClick through
 * the application's dispatch.
 */
#include "toolkit/CheckableButton.h"

#include <QAbstractButton>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

TCheckableButton::TCheckableButton(TWinControl* parent, QAbstractButton* button) : TControl(parent, button) {
    // Qt emits clicked for user clicks, not for setChecked, so SetChecked never runs OnClick.
    QObject::connect(button, &QAbstractButton::clicked, [this] {
        if (OnClick) {
            Application().Dispatch(OnClick);
        }
    });
}

QAbstractButton* TCheckableButton::Button() const {
    return static_cast<QAbstractButton*>(Widget());
}

void TCheckableButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    Button()->setText(ToQString(caption));
}

bool TCheckableButton::Checked() const {
    return Button()->isChecked();
}

void TCheckableButton::SetChecked(bool checked) {
    Button()->setChecked(checked);
}

void TCheckableButton::ApplyFont() {
    TControl::ApplyFont();
    QPalette p = Widget()->palette();
    p.setColor(QPalette::WindowText, ToQColor(Font().Color()));
    Widget()->setPalette(p);
}

} // namespace norvalt
