/*
 * Builds a radio button as a checkable button over a QRadioButton.
 */
#include "toolkit/RadioButton.h"

#include <QRadioButton>

namespace norvalt {

TRadioButton::TRadioButton(TWinControl* parent) : TCheckableButton(parent, new QRadioButton) {}

} // namespace norvalt
