/*
 * A check box control: the checkable button built on a Qt check box.
 */
#include "toolkit/CheckBox.h"

#include <QCheckBox>

namespace norvalt {

TCheckBox::TCheckBox(TWinControl* parent) : TCheckableButton(parent, new QCheckBox) {}

} // namespace norvalt
