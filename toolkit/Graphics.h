#pragma once

#include <functional>
#include <string>

#include "toolkit/Types.h"

namespace norvalt {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// Base of fonts and brushes: OnChange runs after every real change (setting a
// value a property already has is no change).
class TGraphicsObject {
public:
    virtual ~TGraphicsObject() = default;
    std::function<void()> OnChange;

protected:
    void Changed() {
        if (OnChange) {
            OnChange();
        }
    }
};

// A font's pitch: as the face has it, variable or fixed.
enum TFontPitch : std::uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// A font: face name (CP950, as the window names it), height in pixels
// (negative: character height, as the window definition gives it), colour
// and styles.
class TFont : public TGraphicsObject {
public:
    TFont();

    const std::string& Name() const { return name_; }
    int Height() const { return height_; }
    TColor Color() const { return color_; }
    TFontStyles Style() const { return style_; }
    TFontPitch Pitch() const { return pitch_; }
    // Size in points, from the height at 96 dots per inch.
    int Size() const;

    void SetName(const std::string& name);
    void SetHeight(int height);
    void SetSize(int points);
    void SetColor(TColor color);
    void SetStyle(TFontStyles style);
    void SetPitch(TFontPitch pitch);
    void Assign(const TFont& source);

    friend bool operator==(const TFont& a, const TFont& b) {
        return a.name_ == b.name_ && a.height_ == b.height_ && a.color_ == b.color_ && a.style_ == b.style_ &&
               a.pitch_ == b.pitch_;
    }

private:
    std::string name_;
    TFontPitch pitch_ = fpDefault;
    int height_ = -11;
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
};

// How a brush fills: solid, not at all, or with one of six hatch patterns
// drawn in the brush colour.
enum TBrushStyle : std::uint8_t {
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7,
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& source);

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

} // namespace norvalt
