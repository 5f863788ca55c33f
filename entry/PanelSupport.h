#pragma once

#include <initializer_list>
#include <string>

#include "toolkit/ComboBox.h"
#include "toolkit/Edit.h"

// Steps the entry panels share.
namespace norvalt {

// Chooses the first item whose text equals text; false, with the choice
// unchanged, when there is none.
bool SelectItemByText(TComboBox& list, const std::string& text);

// The write-time test of the three rates (最高, 最低, 加權平均): at the first
// outside -99.9999 to 999.9999 the message is shown and false returned. A rate
// that is no number raises EConvertError.
bool RatesInRange(std::initializer_list<const TEdit*> rates);

} // namespace norvalt
