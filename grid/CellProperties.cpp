/*
 * Holds one formatting record that owns its own copies of fonts and brushes. Store creates or
 * refills such a copy and hooks its change callback so that later edits repaint the grid. Assign
 * and Clone copy through Store, so a copied record never shares a font or brush with its source,
 * and its copies repaint this record's grid.
 */
#include "grid/CellProperties.h"

#include "grid/RoseColoredGrid.h"

namespace norvalt {

TCellProperties::TCellProperties(TRoseColoredGrid* grid) : grid_(grid) {}

TCellProperties::~TCellProperties() = default;

template <typename T, typename Source>
T& TCellProperties::Store(std::unique_ptr<T>& slot, const Source* source) {
    // An existing object is refilled rather than replaced, so a reference returned earlier still
    // names the stored object.
    if (!slot) {
        slot = std::make_unique<T>();
    }
    // A null source leaves the object as it is, or default-made when it was just created.
    if (source) {
        slot->Assign(*source);
    }
    // The callback captures only the grid pointer, and a null grid makes it do nothing.
    TRoseColoredGrid* grid = grid_;
    slot->OnChange = [grid] {
        if (grid) {
            grid->Invalidate();
        }
    };
    return *slot;
}

TMyBrush& TCellProperties::SetBrush(const TBrush* brush) {
    return Store(brush_, brush);
}
TMyBrush& TCellProperties::SetSelectedBrush(const TBrush* brush) {
    return Store(selectedBrush_, brush);
}
TMyFont& TCellProperties::SetFont(const TFont* font) {
    return Store(font_, font);
}
TMyFont& TCellProperties::SetSelectedFont(const TFont* font) {
    return Store(selectedFont_, font);
}

void TCellProperties::Assign(const TCellProperties* source) {
    // Assigning a record to itself changes nothing.
    if (source == this) {
        return;
    }
    // A null source resets exactly the fields IsDefault tests, so IsDefault is true afterwards.
    // Spans and gradient colours keep their values.
    if (!source) {
        Alignment = taLeftJustify;
        VertAlignment = vaCenter;
        Wordwrap = ww_default;
        Editable = ed_unset;
        TextBorder = clNone;
        brush_.reset();
        selectedBrush_.reset();
        font_.reset();
        selectedFont_.reset();
        return;
    }
    Alignment = source->Alignment;
    VertAlignment = source->VertAlignment;
    Wordwrap = source->Wordwrap;
    Editable = source->Editable;
    TextBorder = source->TextBorder;
    SpanFrom = source->SpanFrom;
    SpanTo = source->SpanTo;
    GradientBeginColor = source->GradientBeginColor;
    GradientEndColor = source->GradientEndColor;
    // A font or brush present in the source is copied into this record's own object. One missing
    // in the source removes ours.
    auto copy = [this](auto& mine, const auto& theirs) {
        if (theirs) {
            Store(mine, theirs.get());
        } else {
            mine.reset();
        }
    };
    copy(brush_, source->brush_);
    copy(selectedBrush_, source->selectedBrush_);
    copy(font_, source->font_);
    copy(selectedFont_, source->selectedFont_);
}

bool TCellProperties::IsDefault() const {
    return Alignment == taLeftJustify && VertAlignment == vaCenter && Wordwrap == ww_default &&
           Editable == ed_unset && TextBorder == clNone && !brush_ && !selectedBrush_ && !font_ &&
           !selectedFont_;
}

// The clone belongs to the same grid and owns separate copies of the fonts and brushes.
std::unique_ptr<TCellProperties> TCellProperties::Clone() const {
    auto copy = std::make_unique<TCellProperties>(grid_);
    copy->Assign(this);
    return copy;
}

} // namespace norvalt
