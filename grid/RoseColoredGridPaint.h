#pragma once

#include <array>

#include "toolkit/Canvas.h"
#include "toolkit/Types.h"

namespace norvalt {

// Directions of GradientFill: 0 top to bottom from begin to end, 1 top to
// bottom from end to begin, 2 left to right from begin to end, 3 left to
// right from end to begin.
enum TGradientDirection : int { gdTopBottom = 0, gdBottomTop = 1, gdLeftRight = 2, gdRightLeft = 3 };

// Fills rect with a gradient of at most `steps` solid bands (at most 255) of equal
// thickness; the pixels left over at the far edge take the colour that edge
// ends in. Fewer than two steps fill with the begin colour.
void GradientFill(TCanvas& canvas, const TRect& rect, TColor beginColor, TColor endColor, int direction,
                  int steps);

// The colour `fraction` of the way from begin to end, per channel, rounded
// to nearest with halves to even.
TColor GradientColorAt(TColor beginColor, TColor endColor, float fraction);

// The eight places of a text's outline copies, in drawing order: one step
// right, left, down, up, right and down, right and up, left and down, left
// and up. A step moves the edge the text is aligned to by one pixel, or, for
// a centred text, the opposite edge by two (which moves the text by one).
std::array<TRect, 8> OutlineRects(const TRect& rect, unsigned flags);

// The pictures of a raised and a pressed fixed-cell button (119 x 38, a blue
// rounded button), made once and shared by every grid.
const TBitmap& GridButtonUp();
const TBitmap& GridButtonDown();

struct TGradientPair {
    TColor begin;
    TColor end;
};

// What the grid's painting, fixed buttons and cell hints keep.
struct TGridPaintState {
    bool fixedButtons = false;
    bool autoAdjustLastCol = false;
    TGradientPair rowEven{RGB(255, 80, 80), clWhite};
    TGradientPair rowOdd{clWhite, RGB(80, 255, 80)};
    TGradientPair selectedRow{RGB(80, 80, 255), clWhite};
    // DefaultDrawing as it was when the paint in progress began.
    bool defaultDrawing = true;
    // Fixed-button tracking.
    bool pressing = false;
    int pressedCol = -1;
    int pressedRow = -1;
    bool overPressed = false;
    // The press being handled is the second of a double click.
    bool doublePress = false;
    // The cell whose hint shows.
    int hintCol = -1;
    int hintRow = -1;
};

} // namespace norvalt
