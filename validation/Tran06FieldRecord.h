#pragma once

#include <array>
#include <string>

#include "validation/Tran06Check.h"
#include "validation/Tran06Fields.h"

namespace norvalt {

// The Tran06 panel's fields as plain texts: what a double click would load
// into the panel, for checking records outside the program. Every list always
// has an item chosen, as on the panel.
class TTran06FieldRecord final : public ITran06Fields {
public:
    TTran06FieldRecord() { Clear(); }

    void Clear() override {
        for (std::string& text : texts_) {
            text.clear();
        }
    }
    void SetText(TTran06Field field, const std::string& text) override {
        texts_[static_cast<std::size_t>(field)] = text;
    }
    // As the amount control: the text read as an amount, kept as its edit text.
    void SetAmountText(TTran06Field field, const std::string& text) override;
    bool SelectItem(TTran06List list, const std::string& text) override;

    const std::string& Text(TTran06Field field) const;
    // The check's input, as the panel gathers it.
    TTran06CheckInput CheckInput(TCheckMode mode) const;

private:
    // By field; an empty text for a field never set.
    std::array<std::string, static_cast<std::size_t>(TTran06Field::PartnerAccount) + 1> texts_;
};

} // namespace norvalt
