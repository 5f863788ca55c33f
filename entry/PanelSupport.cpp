/*
 * Two helpers the entry panels call: one chooses a combo box item by its exact text, the other
 * tests rate edits in order and shows the format message once, at the first rate out of range.
 */
#include "entry/PanelSupport.h"

#include "media/FillOps.h"
#include "media/Messages.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"

namespace norvalt {

bool SelectItemByText(TComboBox& list, const std::string& text) {
    const auto& items = list.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            list.SetItemIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

bool RatesInRange(std::initializer_list<const TEdit*> rates) {
    for (const TEdit* rate : rates) {
        if (!RateInRange(rate->Text())) {
            Application().Dialogs().ShowMessage(messages::RateFormat());
            return false;
        }
    }
    return true;
}

} // namespace norvalt
