/*
 * Font and brush setters here store a value and run OnChange only when the value really differs,
 * so listeners see one notice per change. Assign copies all fields at once and notifies once, or
 * not at all when nothing differs. TFont keeps its size as a height in pixels and converts to and
 * from points at 96 dots per inch. ColorToRGB turns a colour into a plain RGB value, resolving
 * system colours to fixed values.
 */
#include "toolkit/Graphics.h"

namespace norvalt {

TFont::TFont() : name_("MS Sans Serif") {}

int TFont::Size() const {
    // A negative height is a character height in pixels, rounded to the nearest point: the default
    // -11 gives (11 * 72 + 48) / 96 = 840 / 96 = 8. A positive height is returned unchanged.
    return height_ < 0 ? (-height_ * 72 + 48) / 96 : height_;
}

void TFont::SetName(const std::string& name) {
    if (name != name_) {
        name_ = name;
        Changed();
    }
}

void TFont::SetHeight(int height) {
    if (height != height_) {
        height_ = height;
        Changed();
    }
}

void TFont::SetSize(int points) {
    // The inverse of Size, rounded the same way: 8 points gives -(768 + 36) / 72 = -804 / 72,
    // truncated to -11, so the default round-trips.
    SetHeight(-(points * 96 + 36) / 72);
}

void TFont::SetColor(TColor color) {
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles style) {
    if (style != style_) {
        style_ = style;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch != pitch_) {
        pitch_ = pitch;
        Changed();
    }
}

void TFont::Assign(const TFont& source) {
    // The whole font is compared, so assigning an equal font fires no OnChange. The source's
    // OnChange is never copied.
    if (source == *this) {
        return;
    }
    name_ = source.name_;
    pitch_ = source.pitch_;
    height_ = source.height_;
    color_ = source.color_;
    style_ = source.style_;
    Changed();
}

void TBrush::SetColor(TColor color) {
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style != style_) {
        style_ = style;
        Changed();
    }
}

void TBrush::Assign(const TBrush& source) {
    if (source.color_ == color_ && source.style_ == style_) {
        return;
    }
    color_ = source.color_;
    style_ = source.style_;
    Changed();
}

TColor ColorToRGB(TColor color) {
    // Without 0xFF in the top byte the value is a plain colour, and the top byte is dropped. With
    // it, the low byte picks a system colour, and any index not listed maps to black.
    if ((color & 0xFF000000u) != 0xFF000000u) {
        return color & 0x00FFFFFFu;
    }
    switch (color & 0xFFu) {
    case 0x02:
        return RGB(0, 84, 227); // active caption
    case 0x04:
        return RGB(240, 240, 240); // menu
    case 0x05:
        return RGB(255, 255, 255); // window
    case 0x08:
        return RGB(0, 0, 0); // window text
    case 0x0D:
        return RGB(0, 120, 215); // highlight
    case 0x0E:
        return RGB(255, 255, 255); // highlight text
    case 0x0F:
        return RGB(240, 240, 240); // button face
    case 0x10:
        return RGB(160, 160, 160); // button shadow
    case 0x11:
        return RGB(109, 109, 109); // grey text
    case 0x12:
        return RGB(0, 0, 0); // button text
    case 0x14:
        return RGB(255, 255, 255); // button highlight
    case 0x15:
        return RGB(105, 105, 105); // dark 3-D shadow
    case 0x16:
        return RGB(227, 227, 227); // 3-D light
    default:
        return RGB(0, 0, 0);
    }
}

} // namespace norvalt
