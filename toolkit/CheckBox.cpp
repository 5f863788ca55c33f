#include "toolkit/CheckBox.h"

#include <QCheckBox>

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

namespace norvalt {

TCheckBox::TCheckBox(TWinControl* parent) : TControl(parent, new QCheckBox) {
    QObject::connect(static_cast<QCheckBox*>(Widget()), &QCheckBox::clicked, [this] {
        if (OnClick) {
            Application().Dispatch(OnClick);
        }
    });
}

void TCheckBox::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QCheckBox*>(Widget())->setText(ToQString(caption));
}

bool TCheckBox::Checked() const {
    return static_cast<QCheckBox*>(Widget())->isChecked();
}

void TCheckBox::SetChecked(bool checked) {
    static_cast<QCheckBox*>(Widget())->setChecked(checked);
}

void TCheckBox::ApplyFont() {
    TControl::ApplyFont();
    QPalette p = Widget()->palette();
    p.setColor(QPalette::WindowText, ToQColor(Font().Color()));
    Widget()->setPalette(p);
}

} // namespace norvalt
