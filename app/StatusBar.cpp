/*
 * Builds the bar as a raised panel docked at the window's bottom, holding lowered boxes docked
 * left and a label filling the rest. Fields are addressed by the index AddField returns, and
 * SetField changes a box only where its text or hint differs.
 */
#include "app/StatusBar.h"

namespace norvalt {

TStatusBar::TStatusBar(TWinControl& parent) : Bar(&parent), Message(&Bar) {
    Bar.SetHeight(kHeight);
    Bar.SetAlign(alBottom);
    Bar.SetBevel(TBevel::Raised);
    Message.SetAutoSize(false);
    Message.SetAlignmentRight(false);
    Message.SetIndent(8);
    Message.SetAlign(alClient);
}

int TStatusBar::AddField(int width) {
    auto box = std::make_unique<TPanel>(&Bar);
    box->SetBevel(TBevel::Lowered);
    box->SetWidth(width);
    // The fields come first, in the order they were added; the message
    // fills what they leave.
    box->SetAlign(alLeft);
    // The returned index is the field's position in fields_; fields are only ever appended, so it
    // stays valid.
    fields_.push_back({std::move(box), {}});
    return static_cast<int>(fields_.size()) - 1;
}

void TStatusBar::SetField(int index, const std::string& text, const std::string& hint) {
    // at() throws std::out_of_range for an index AddField never returned.
    Field& field = fields_.at(static_cast<std::size_t>(index));
    if (field.box->Caption() != text) {
        field.box->SetCaption(text);
    }
    // The hint is also kept in the field, so FieldHint can return it.
    if (field.hint != hint) {
        field.hint = hint;
        field.box->SetHint(hint);
    }
}

const std::string& TStatusBar::FieldText(int index) const {
    return fields_.at(static_cast<std::size_t>(index)).box->Caption();
}

const std::string& TStatusBar::FieldHint(int index) const {
    return fields_.at(static_cast<std::size_t>(index)).hint;
}

void TStatusBar::ShowMessage(const std::string& text) {
    Message.SetCaption(text);
}

} // namespace norvalt
