/*
 * Exercises the grid's painting and input handling through gtest. The free helpers GradientFill,
 * GradientColorAt and OutlineRects are checked against exact pixels or rectangles. The
 * GridPaintTest fixture shows a 4×6 grid filling a 400×260 form, paints it into a QImage and reads
 * pixels back. Fixture tests set properties or handlers, paint or send synthetic mouse, help and
 * scroll-bar input, then assert on pixels, event order or state such as PressedCell and
 * HintShowing. Cases that need another grid size build their own form and grid per case, so no
 * setting carries over; HintChain tests cover the application-wide hint handler chain.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "UiDriver.h"
#include "grid/HintChain.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Form.h"

using namespace norvalt;
using namespace norvalt::test;

namespace {

constexpr TColor kBlue0 = RGB(0, 0, 0);
constexpr TColor kBlue255 = RGB(0, 0, 255);

// Builds a colour with only the channel that kBlue255 sets; callers pass 0..255, so the uint8_t
// cast never wraps.
TColor Blue(int b) {
    return RGB(0, 0, static_cast<std::uint8_t>(b));
}

// Paints one GradientFill into a white image.
QImage Gradient(const TRect& rect, TColor begin, TColor end, int direction, int steps) {
    // 520 pixels wide so the widest case, a 510-pixel strip, fits with white margin left over to
    // show where the fill stops.
    QImage image(520, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    GradientFill(canvas, rect, begin, end, direction, steps);
    return image;
}

// Each case lists sample pixels and the colour expected there; pixels just outside the rectangle
// must stay white.
TEST(GradientFill, BandsInEveryDirectionWithTheRemainderAtTheFarEdge) {
    struct Pixel {
        int x, y;
        TColor color;
    };
    struct Case {
        const char* name;
        TRect rect;
        TColor begin, end;
        int direction, steps;
        std::vector<Pixel> expected;
    };
    // 10 pixels in 4 bands of 2 (0, 85, 170, 255) and 2 pixels left over.
    const Case cases[] = {
        {"top to bottom",
         {0, 0, 5, 10},
         kBlue0,
         kBlue255,
         gdTopBottom,
         4,
         {{2, 0, Blue(0)},
          {2, 1, Blue(0)},
          {2, 2, Blue(85)},
          {2, 5, Blue(170)},
          {2, 7, Blue(255)},
          {2, 8, Blue(255)},
          {2, 9, Blue(255)},
          {2, 10, clWhite},
          {5, 3, clWhite}}},
        {"bottom to top starts with the end colour and leaves the begin colour",
         {0, 0, 5, 10},
         kBlue0,
         kBlue255,
         gdBottomTop,
         4,
         {{2, 0, Blue(255)}, {2, 3, Blue(170)}, {2, 5, Blue(85)}, {2, 7, Blue(0)}, {2, 9, Blue(0)}}},
        {"left to right",
         {0, 0, 10, 5},
         kBlue0,
         kBlue255,
         gdLeftRight,
         4,
         {{0, 2, Blue(0)}, {3, 2, Blue(85)}, {4, 2, Blue(170)}, {6, 2, Blue(255)}, {9, 2, Blue(255)}}},
        {"right to left",
         {0, 0, 10, 5},
         kBlue0,
         kBlue255,
         gdRightLeft,
         4,
         {{0, 2, Blue(255)}, {2, 2, Blue(170)}, {5, 2, Blue(85)}, {7, 2, Blue(0)}, {9, 2, Blue(0)}}},
        {"more steps than pixels: one band per pixel, rounded to nearest",
         {0, 0, 4, 1},
         kBlue0,
         RGB(0, 0, 100),
         gdLeftRight,
         255,
         {{0, 0, Blue(0)}, {1, 0, Blue(33)}, {2, 0, Blue(67)}, {3, 0, Blue(100)}}},
        {"a 1-pixel-wide rectangle gets the end colour",
         {3, 0, 4, 5},
         kBlue0,
         kBlue255,
         gdLeftRight,
         7,
         {{3, 2, Blue(255)}}},
        {"fewer than two steps fill with the begin colour",
         {0, 0, 10, 5},
         RGB(9, 8, 7),
         kBlue255,
         gdLeftRight,
         1,
         {{0, 0, RGB(9, 8, 7)}, {9, 4, RGB(9, 8, 7)}}},
        {"system colours are turned into RGB",
         {0, 0, 2, 2},
         clBtnFace,
         clBtnFace,
         gdLeftRight,
         2,
         {{0, 0, ColorToRGB(clBtnFace)}, {1, 1, ColorToRGB(clBtnFace)}}},
        {"never more than 255 bands: 510 pixels in bands of 2",
         {0, 0, 510, 1},
         kBlue0,
         kBlue255,
         gdLeftRight,
         1000,
         {{0, 0, Blue(0)}, {1, 0, Blue(0)}, {2, 0, Blue(1)}, {509, 0, Blue(255)}}},
        {"an empty rectangle draws nothing", {5, 5, 5, 9}, kBlue0, kBlue0, gdLeftRight, 2, {{5, 6, clWhite}}},
    };
    // The message names the case and the pixel, so a failure points at a single band.
    for (const Case& c : cases) {
        const QImage image = Gradient(c.rect, c.begin, c.end, c.direction, c.steps);
        for (const Pixel& p : c.expected) {
            EXPECT_EQ(PixelColor(image, p.x, p.y), p.color) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

// n runs 2, 9, 16 … 254; with 255 steps and at most 254 pixels every pixel is its own band, so
// each pixel can be checked against the exact fraction.
TEST(GradientFill, EveryBandIsItsExactFractionRoundedHalfToEven) {
    // One band per pixel: pixel i has begin + i * (end - begin) / (n - 1).
    const std::pair<TColor, TColor> pairs[] = {
        {RGB(0, 255, 3), RGB(255, 0, 200)}, {RGB(255, 80, 80), clWhite}, {RGB(10, 10, 10), RGB(11, 200, 9)}};
    for (const auto& [begin, end] : pairs) {
        for (int n = 2; n <= 255; n += 7) {
            QImage image(n, 1, QImage::Format_RGB32);
            {
                // The painter lives in its own scope so it is destroyed, finishing its drawing,
                // before the image pixels are read below.
                QPainter painter(&image);
                TCanvas canvas(painter);
                GradientFill(canvas, {0, 0, n, 1}, begin, end, gdLeftRight, 255);
            }
            for (int i = 0; i < n; ++i) {
                TColor expected = 0;
                // TColor keeps one channel per byte at shifts 0, 8 and 16; each is interpolated on
                // its own and packed back.
                for (int shift : {0, 8, 16}) {
                    const int b = static_cast<int>((begin >> shift) & 0xFF);
                    const int d = static_cast<int>((end >> shift) & 0xFF) - b;
                    // std::nearbyint under the default rounding mode rounds halves to even, the
                    // rule the fill must match; e.g. b = 0, d = 255, n = 3, i = 1 gives 127.5,
                    // which becomes 128.
                    expected |= static_cast<TColor>(std::nearbyint(b + static_cast<double>(i) * d / (n - 1)))
                                << shift;
                }
                ASSERT_EQ(PixelColor(image, i, 0), expected) << "band " << i << " of " << n;
            }
        }
    }
}

TEST(GradientFill, TheColourOfAFractionRoundsHalvesToEven) {
    // 0.495 × 255 = 126.225 rounds down to 126.
    EXPECT_EQ(GradientColorAt(kBlue0, kBlue255, 99.0f / 200.0f), Blue(126));  // 126.225
    // 0.5 × 255 = 127.5 is a half, so half-to-even gives 128, not 127.
    EXPECT_EQ(GradientColorAt(kBlue0, kBlue255, 100.0f / 200.0f), Blue(128)); // 127.5
    // 0.995 × 255 = 253.725, rounded to 254.
    EXPECT_EQ(GradientColorAt(kBlue0, kBlue255, 199.0f / 200.0f), Blue(254));
    // 200 + 0.25 × (100 − 200) = 175: the fraction is applied to a negative difference as well.
    EXPECT_EQ(GradientColorAt(RGB(200, 0, 0), RGB(100, 0, 0), 0.25f), RGB(175, 0, 0)); // a falling channel
}

// OutlineRects gives eight copies of the rectangle, each moved by one step: right, left, down, up,
// then the four diagonals; the edge that moves follows the alignment flags.
TEST(OutlineRects, EachStepMovesTheEdgeOfTheAlignment) {
    const TRect r{10, 20, 110, 60};
    struct Case {
        const char* name;
        unsigned flags;
        TRect right, left, down, up;
    };
    // With left/top alignment a step moves the left or top edge by 1; with right/bottom it moves
    // the right or bottom edge by 1; centred text moves only half as far as an edge, so centred
    // cases move an edge by 2.
    const Case cases[] = {
        {"left, top", dtLeft, {11, 20, 110, 60}, {9, 20, 110, 60}, {10, 21, 110, 60}, {10, 19, 110, 60}},
        {"right, bottom",
         dtRight | dtBottom | dtSingleLine,
         {10, 20, 111, 60},
         {10, 20, 109, 60},
         {10, 20, 110, 61},
         {10, 20, 110, 59}},
        {"centred both ways",
         dtCenter | dtVCenter | dtSingleLine,
         {12, 20, 110, 60},
         {10, 20, 108, 60},
         {10, 22, 110, 60},
         {10, 20, 110, 58}},
    };
    for (const Case& c : cases) {
        const auto rects = OutlineRects(r, c.flags);
        // A diagonal is built from the horizontal case's left and right edges and the vertical
        // case's top and bottom edges.
        auto both = [](TRect h, TRect v) { return TRect{h.Left, v.Top, h.Right, v.Bottom}; };
        EXPECT_EQ(rects[0], c.right) << c.name;
        EXPECT_EQ(rects[1], c.left) << c.name;
        EXPECT_EQ(rects[2], c.down) << c.name;
        EXPECT_EQ(rects[3], c.up) << c.name;
        EXPECT_EQ(rects[4], both(c.right, c.down)) << c.name;
        EXPECT_EQ(rects[5], both(c.right, c.up)) << c.name;
        EXPECT_EQ(rects[6], both(c.left, c.down)) << c.name;
        EXPECT_EQ(rects[7], both(c.left, c.up)) << c.name;
    }
}

class GridPaintTest : public testing::Test {
protected:
    // Four columns and six rows, with the grid filling the form's client area; the form is shown
    // active and pending events are settled before each test.
    void SetUp() override {
        form.SetClientSize(400, 260);
        grid.SetAlign(alClient);
        grid.SetColCount(4);
        grid.SetRowCount(6);
        ShowActive(form);
        Settle();
    }
    // Grabs twice and returns only the second image; the first grab only triggers a paint and its
    // result is discarded.
    QImage Paint() {
        (void)Grab(InputWidget(grid));
        return Grab(InputWidget(grid));
    }
    // Whether any pixel inside rect is near the colour (text is antialiased).
    static bool Has(const QImage& image, const TRect& rect, TColor color) {
        for (int y = rect.Top; y < rect.Bottom; ++y) {
            for (int x = rect.Left; x < rect.Right; ++x) {
                const TColor c = PixelColor(image, x, y);
                int diff = 0;
                for (int shift : {0, 8, 16}) {
                    diff += std::abs(static_cast<int>((c >> shift) & 0xFF) -
                                     static_cast<int>((color >> shift) & 0xFF));
                }
                if (diff < 150) {
                    return true;
                }
            }
        }
        return false;
    }
    // Declared before the grid so it exists when the grid is constructed with it as parent.
    TForm form;
    TRoseColoredGrid grid{&form};
};

// Checks the rectangle OnDrawCell receives for cell (1,2) after the grid's own steps have adjusted
// it, and that painting leaves DefaultDrawing as the case set it.
TEST_F(GridPaintTest, OnDrawCellGetsTheRectangleAsTheStepsLeftIt) {
    grid.SetColWidths(1, 100);
    grid.SetCells(1, 2, "text");
    struct Case {
        const char* name;
        bool defaultDrawing;
        bool span;
        TAlignment alignment;
        TRect expected; // from the cell's own rectangle
    };
    const TRect cell = grid.CellRect(1, 2);
    const int line = grid.GridLineWidth();
    // A span from column 1 to 2 covers the cell, the grid line between the columns and column 2's
    // full width.
    const TRect spanned{cell.Left, cell.Top, cell.Right + line + grid.ColWidths(2), cell.Bottom};
    // With text, the rectangle is inset by 2 on each side plus one extra pixel on the aligned side
    // (left for left-justified, right for right-justified); a centred span gets a plain inset of
    // 2.
    const Case cases[] = {
        {"left-aligned text",
         true,
         false,
         taLeftJustify,
         {cell.Left + 3, cell.Top + 2, cell.Right - 2, cell.Bottom - 2}},
        {"right-aligned text",
         true,
         false,
         taRightJustify,
         {cell.Left + 2, cell.Top + 2, cell.Right - 3, cell.Bottom - 2}},
        {"a span, without default drawing", false, true, taLeftJustify, spanned},
        {"a span's text rectangle",
         true,
         true,
         taCenter,
         {spanned.Left + 2, spanned.Top + 2, spanned.Right - 2, spanned.Bottom - 2}},
    };
    for (const Case& c : cases) {
        grid.DefaultDrawing = c.defaultDrawing;
        grid.AlignCell(1, 2, c.alignment);
        // −1 in SpanFrom and SpanTo clears the span, so a case without a span is not affected by
        // the previous case.
        grid.PropCell(1, 2).SpanFrom = c.span ? 1 : -1;
        grid.PropCell(1, 2).SpanTo = c.span ? 2 : -1;
        TRect got;
        grid.OnDrawCell = [&](int col, int row, const TRect& rect, TGridDrawState) {
            if (col == 1 && row == 2) {
                got = rect;
            }
        };
        // Each case changes the cell, so the grid is invalidated to make sure the next paint draws
        // it again.
        grid.Invalidate();
        (void)Paint();
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(grid.DefaultDrawing, c.defaultDrawing) << c.name;
    }
}

// The handler throws on its first call; painting must pass the exception on and still restore
// DefaultDrawing and drop the canvas it used.
TEST_F(GridPaintTest, DefaultDrawingComesBackWhenThePaintFails) {
    grid.OnDrawCell = [](int, int, const TRect&, TGridDrawState) {
        throw std::runtime_error("drawing failed");
    };
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_THROW(grid.PaintTo(painter, {0, 0, 200, 200}), std::runtime_error);
    EXPECT_TRUE(grid.DefaultDrawing);
    EXPECT_EQ(grid.Canvas(), nullptr);
}

TEST_F(GridPaintTest, RowSelectionFramesTheCurrentRowWhenFocused) {
    // Range selection is cleared so only the row-selection frame is drawn, not a selected block.
    grid.SetOptions((grid.Options() | goRowSelect) & ~goRangeSelect);
    grid.SetRow(3);
    grid.SetFocus();
    Settle();
    // The frame is drawn only while the grid has focus, so the test stops here if focus was not
    // taken.
    ASSERT_TRUE(grid.GridFocused());
    const QImage image = Paint();
    const TRect first = grid.CellRect(1, 3), last = grid.CellRect(3, 3);
    // The dotted frame: dark pixels along the row's top edge, inside both ends.
    auto dark = [&](int x, int y) { return (PixelColor(image, x, y) & 0xFF) < 100; };
    int dots = 0;
    for (int x = first.Left; x < last.Right; ++x) {
        dots += dark(x, first.Top);
    }
    // A dotted line darkens only part of the pixels, so more than a third along the row's top edge
    // is enough.
    EXPECT_GT(dots, (last.Right - first.Left) / 3);
    // One of two adjacent pixels on the left edge must be dark, as a dotted line may skip either
    // of them.
    EXPECT_TRUE(dark(first.Left, first.Top + 4) || dark(first.Left, first.Top + 5));
    const TRect other = grid.CellRect(1, 2);
    EXPECT_FALSE(dark(other.Left + 10, other.Top)) << "only the current row";
}

// Each case counts OnDrawCell calls made while settling after a single setter; any call means the
// grid repainted.
TEST_F(GridPaintTest, WhichPropertiesRepaint) {
    struct Case {
        const char* name;
        std::function<void(TRoseColoredGrid&)> set;
        bool repaints;
    };
    // Cases run in order on the same grid, so "as it was" means the value left by the case before
    // it or the default.
    const Case cases[] = {
        {"RowGradient changed", [](auto& g) { g.SetRowGradient(true); }, true},
        {"RowGradient as it was", [](auto& g) { g.SetRowGradient(true); }, false},
        {"GraphicButtons changed", [](auto& g) { g.SetGraphicButtons(true); }, true},
        {"FixedButtons as it was", [](auto& g) { g.SetFixedButtons(false); }, false},
        {"a row-gradient colour changed", [](auto& g) { g.SetRowOddGradientEndColor(clRed); }, true},
        {"a row-gradient colour as it was", [](auto& g) { g.SetSelectedRowGradientEndColor(clWhite); },
         false},
        {"Wordwrap as it was", [](auto& g) { g.SetWordwrap(ww_none); }, false},
        {"SelectedCellColor as it was", [](auto& g) { g.SetSelectedCellColor(g.SelectedCellColor()); }, true},
        {"DrawSelection as it was", [](auto& g) { g.SetDrawSelection(true); }, true},
        {"Decorated on", [](auto& g) { g.SetDecorated(true); }, true},
        {"Decorated on again", [](auto& g) { g.SetDecorated(true); }, false},
        {"Decorated off", [](auto& g) { g.SetDecorated(false); }, true},
        {"SelectedRowHightlight takes effect at the next paint",
         [](auto& g) { g.SetSelectedRowHightlight(true); }, false},
        {"so do the focus colours", [](auto& g) { g.FocusBeginColor = clRed; }, false},
    };
    // The handler stays installed for all cases; the counter is reset after settling, so only
    // drawing caused by the setter counts.
    int cells = 0;
    grid.OnDrawCell = [&](int, int, const TRect&, TGridDrawState) { ++cells; };
    for (const Case& c : cases) {
        // Settling first flushes any paint still pending from the previous case, so it is not
        // counted as this case's repaint.
        Settle();
        cells = 0;
        c.set(grid);
        Settle();
        EXPECT_EQ(cells > 0, c.repaints) << c.name;
    }
}

// The gradient runs once across the whole row rather than once per cell, so each cell shows its
// own stretch of it.
TEST_F(GridPaintTest, TheRowGradientSpansTheRowWithEachCellsOwnColours) {
    grid.SetColCount(2);
    // With no fixed column the two 100-pixel columns are the whole row, so the gradient's way is
    // the two cells together.
    grid.SetFixedCols(0);
    grid.SetColWidths(0, 100);
    grid.SetColWidths(1, 100);
    grid.SetRowEvenGradientBeginColor(kBlue0);
    grid.SetRowEvenGradientEndColor(kBlue255);
    grid.SetRowGradient(true);
    const QImage image = Paint();
    const TRect a = grid.CellRect(0, 2), b = grid.CellRect(1, 2);
    EXPECT_EQ(PixelColor(image, a.Left, a.Top + 5), Blue(0));
    // These are the values GradientColorAt gives for 99/200 and 100/200, so the row's gradient
    // turns at the border between the two cells.
    EXPECT_EQ(PixelColor(image, a.Right - 2, a.Top + 5), Blue(126));
    EXPECT_EQ(PixelColor(image, b.Left, b.Top + 5), Blue(128));
    EXPECT_EQ(PixelColor(image, b.Right - 2, b.Top + 5), Blue(254));
    // Odd rows take the odd pair: white to RGB(80, 255, 80).
    const TRect odd = grid.CellRect(0, 3);
    EXPECT_EQ(PixelColor(image, odd.Left, odd.Top + 5), clWhite);
}

// Where a colour lies on the way from one colour to another: 0 at `from`, 1
// at `to`; -1 when it is off that way by more than a rounding step.
double Along(TColor c, TColor from, TColor to) {
    // Extracts one channel from a packed colour: shift 0, 8 or 16 selects a byte.
    auto channel = [](TColor colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
    // −1 stays the answer when no channel changes between from and to, as no channel then sets a
    // distance.
    double t = -1;
    int widest = 0;
    for (int shift : {0, 8, 16}) { // the channel that changes most tells how far
        const int span = channel(to, shift) - channel(from, shift);
        // Strictly greater, so among equal spans the first one found is used; e.g. RGB(255,80,80)
        // to white has equal spans of 175 at shifts 8 and 16, and shift 8 is used.
        if (std::abs(span) > widest) {
            widest = std::abs(span);
            t = static_cast<double>(channel(c, shift) - channel(from, shift)) / span;
        }
    }
    // Every channel must lie within 1.5 of the line at t, which allows for rounding but rejects a
    // colour that only matches the widest channel.
    for (int shift : {0, 8, 16}) {
        const double expected = channel(from, shift) + t * (channel(to, shift) - channel(from, shift));
        // Example: from RGB(255,80,80) to white, a pixel RGB(255,167,167) gives t = 87/175 ≈
        // 0.497; the expected values 255 and about 167 match, so t is returned.
        if (std::abs(channel(c, shift) - expected) > 1.5) {
            return -1;
        }
    }
    return t;
}

// Each case checks cell (2,2) on a grid of its own: either both sampled ends are one plain colour,
// or they lie on a gradient in order.
TEST_F(GridPaintTest, GradientsAndBrushesByLayer) {
    struct Case {
        const char* name;
        std::function<void(TRoseColoredGrid&)> setup;
        bool gradient; // else a plain fill in `plain`
        TColor plain;
        // A gradient: its colours from left to right, and whether the cell
        // shows the whole of it (its own) or its stretch of the row's.
        TColor from, to;
        bool whole;
    };
    const TColor green = RGB(0, 160, 0);
    // Row 2 is even, so the even pair applies; selectedFrom is the start of the current row's
    // highlight.
    const TColor evenFrom = RGB(255, 80, 80), selectedFrom = RGB(80, 80, 255); // both to white
    const TColor red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // Cell brushes beat gradients; column and row brushes do not, so the row gradient still shows.
    const Case cases[] = {
        {"a plain cell has the grid's colour", [](auto&) {}, false, clWhite, 0, 0, false},
        {"row gradients on", [](auto& g) { g.SetRowGradient(true); }, true, 0, evenFrom, clWhite, false},
        {"a cell brush suppresses the row gradient",
         [&](auto& g) {
             g.SetRowGradient(true);
             g.SetColorCell(2, 2, green);
         },
         false, green, 0, 0, false},
        {"a column brush does not",
         [&](auto& g) {
             g.SetRowGradient(true);
             g.ColorCol(2, green);
         },
         true, 0, evenFrom, clWhite, false},
        {"a row brush does not",
         [&](auto& g) {
             g.SetRowGradient(true);
             g.ColorRow(2, green);
         },
         true, 0, evenFrom, clWhite, false},
        {"a column gradient without row gradients",
         [&](auto& g) {
             g.PropCol(2).GradientBeginColor = red;
             g.PropCol(2).GradientEndColor = blue;
         },
         true, 0, red, blue, true},
        {"a cell brush suppresses the column gradient",
         [&](auto& g) {
             g.PropCol(2).GradientBeginColor = RGB(255, 0, 0);
             g.PropCol(2).GradientEndColor = RGB(0, 0, 255);
             g.SetColorCell(2, 2, green);
         },
         false, green, 0, 0, false},
        {"the current row's highlight on the current row",
         [](auto& g) {
             g.SetSelectedRowHightlight(true);
             g.SetRow(2);
             g.SetCol(1);
         },
         true, 0, selectedFrom, clWhite, false},
    };
    // A fresh form and grid per case keeps properties set by one case from changing the next.
    for (const Case& c : cases) {
        TForm f;
        f.SetClientSize(400, 200);
        TRoseColoredGrid g(&f);
        g.SetAlign(alClient);
        g.SetColCount(4);
        g.SetRowCount(6);
        g.SetColWidths(2, 120);
        c.setup(g);
        ShowActive(f);
        (void)Grab(InputWidget(g));
        const QImage image = Grab(InputWidget(g));
        const TRect cell = g.CellRect(2, 2);
        // Sampled three pixels down from the top, away from the grid lines; the right sample stays
        // 2 pixels inside the right edge.
        const TColor left = PixelColor(image, cell.Left, cell.Top + 3);
        const TColor right = PixelColor(image, cell.Right - 2, cell.Top + 3);
        if (c.gradient) {
            SCOPED_TRACE(c.name);
            // Both ends lie on the gradient's way, in its direction; the
            // cell's own gradient runs the whole way, the row's a stretch
            // (the third of four columns: from about a third to two thirds).
            const double l = Along(left, c.from, c.to), r = Along(right, c.from, c.to);
            // −1 from Along means the colour is off the gradient's way, so this also fails for a
            // wrong colour.
            EXPECT_GE(l, 0.0);
            // The right end must be clearly further along than the left, which rules out a plain
            // fill that happens to lie on the way.
            EXPECT_GT(r, l + 0.1);
            if (c.whole) {
                EXPECT_EQ(left, c.from);
                EXPECT_EQ(right, c.to);
            } else {
                // The row's gradient places the cell's ends at these fractions of the way; 0.05
                // allows for the rounding of sampled pixel colours.
                EXPECT_NEAR(l, 64.0 / 248, 0.05);
                EXPECT_NEAR(r, 183.0 / 248, 0.05);
            }
        } else {
            EXPECT_EQ(left, c.plain) << c.name;
            EXPECT_EQ(right, c.plain) << c.name;
        }
    }
}

// With equal begin and end colours the focused cell (1,1) must be that colour wherever it is
// sampled.
TEST_F(GridPaintTest, TheFocusedCellsGradientAndItsHandler) {
    grid.FocusBeginColor = RGB(255, 255, 170);
    grid.FocusEndColor = RGB(255, 255, 170);
    grid.SetColWidths(1, 100);
    QImage image = Paint();
    const TRect cell = grid.CellRect(1, 1);
    for (int x = cell.Left; x < cell.Right; x += 9) {
        EXPECT_EQ(PixelColor(image, x, cell.Top + 4), RGB(255, 255, 170)) << x;
    }
    int calls = 0;
    // The handler receives the focused cell's coordinates and can replace both gradient colours by
    // reference.
    grid.OnFocusCellColor = [&](TRoseColoredGrid&, int col, int row, TColor& begin, TColor& end) {
        ++calls;
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 1);
        begin = kBlue0;
        end = kBlue255;
    };
    // Invalidated so the repaint uses the handler rather than the image already drawn.
    grid.Invalidate();
    image = Paint();
    EXPECT_GT(calls, 0);
    EXPECT_EQ(PixelColor(image, cell.Left, cell.Top + 4), kBlue0);
    // The last pixel column of the cell shows the end colour exactly, so the gradient reaches its
    // end within the cell.
    EXPECT_EQ(PixelColor(image, cell.Right - 1, cell.Top + 4), kBlue255);
}

TEST_F(GridPaintTest, ASpanWidensTheCellAndShowsItsFirstColumnsText) {
    grid.SetCells(1, 3, "WWWWWWWWWWWWWWWWWW");
    grid.SetCells(2, 3, "");
    grid.SetColorCell(1, 3, RGB(250, 200, 210));
    grid.SetColorCell(2, 3, RGB(250, 200, 210));
    for (int c : {1, 2}) {
        // SpanFrom 2 and SpanTo 1 are reversed; the record reads back as 1, as checked below, so
        // the span still covers columns 1 and 2.
        grid.PropCell(c, 3).SpanFrom = 2; // given backwards: the record puts them in order
        grid.PropCell(c, 3).SpanTo = 1;
    }
    const QImage image = Paint();
    const TRect first = grid.CellRect(1, 3), second = grid.CellRect(2, 3);
    EXPECT_EQ(grid.CellRecord(1, 3)->SpanFrom, 1);
    // first.Right is where a grid line would be drawn between the two cells; inside a span that
    // pixel keeps the cell colour.
    EXPECT_EQ(PixelColor(image, first.Right, first.Top + 3), RGB(250, 200, 210))
        << "no grid line inside the span";
    // The second cell's background colour is sampled just inside its corner and used as the colour
    // to ignore when finding ink.
    const TRect ink = InkBounds(image, {second.Left, second.Top, second.Right - 3, second.Bottom},
                                PixelColor(image, second.Left + 1, second.Top + 1));
    EXPECT_GT(ink.Width(), 10) << "the first column's text runs on into the second";
}

// Rows are 60 pixels high so a line of text sits clearly nearer the top or the bottom.
TEST_F(GridPaintTest, VerticalPlacementOfTexts) {
    grid.SetDefaultRowHeight(60);
    grid.SetColWidths(1, 150);
    struct Case {
        const char* name;
        std::string text;
        TVertAlignment vert;
        T_Wordwrap wrap;
        bool atTop;
    };
    // Line breaks and ww_wordwrap both put the text at the top whatever the vertical alignment
    // asks.
    const Case cases[] = {
        {"vaBottom, one line", "Ab", vaBottom, ww_none, false},
        {"vaTop, one line", "Ab", vaTop, ww_none, true},
        {"a line feed starts at the top even with vaBottom", "Ab\nCd", vaBottom, ww_none, true},
        {"a carriage return too", "Ab\rCd", vaBottom, ww_ellipsis, true},
        {"with ww_wordwrap the vertical alignment is ignored", "Ab", vaBottom, ww_wordwrap, true},
    };
    for (const Case& c : cases) {
        grid.SetCells(1, 2, c.text);
        grid.PropCell(1, 2).VertAlignment = c.vert;
        grid.PropCell(1, 2).Wordwrap = c.wrap;
        grid.Invalidate();
        const QImage image = Paint();
        const TRect cell = grid.CellRect(1, 2);
        const TRect ink = InkBounds(image, cell, clWhite);
        ASSERT_GT(ink.Height(), 0) << c.name;
        const int above = ink.Top - cell.Top, below = cell.Bottom - ink.Bottom;
        // Text nearer the top has less space above it than below; the message prints both gaps.
        EXPECT_EQ(above < below, c.atTop) << c.name << ": " << above << " above, " << below << " below";
    }
}

TEST_F(GridPaintTest, AnOutlineSurroundsTheTextAndAmpersandsStay) {
    grid.SetColWidths(1, 150);
    // Each "&&" and "&" must be drawn as a visible ampersand, not taken as a mnemonic marker.
    grid.SetCells(1, 2, "&&I&I");
    grid.PropCell(1, 2).TextBorder = RGB(255, 0, 0);
    grid.PropCell(1, 2).Alignment = taCenter;
    const QImage image = Paint();
    const TRect cell = grid.CellRect(1, 2);
    const TRect ink = InkBounds(image, cell, clWhite);
    ASSERT_GT(ink.Width(), 0);
    // The red outline must appear within 2 pixels of the ink's left and right edges.
    EXPECT_TRUE(Has(image, {ink.Left, ink.Top, ink.Left + 2, ink.Bottom}, RGB(255, 0, 0)));
    EXPECT_TRUE(Has(image, {ink.Right - 2, ink.Top, ink.Right, ink.Bottom}, RGB(255, 0, 0)));
    EXPECT_TRUE(Has(image, ink, clBlack)) << "the text itself in its font colour";
    // The outline is cleared for the comparison text, so the narrow width is that of a plain "I".
    grid.PropCell(1, 2).TextBorder = clNone;
    grid.SetCells(1, 2, "I");
    grid.Invalidate();
    const TRect narrow = InkBounds(Paint(), cell, clWhite);
    // The five characters with their outline must be more than three times as wide as a single
    // "I".
    EXPECT_GT(ink.Width(), narrow.Width() * 3) << "ampersands are drawn, not taken as mnemonics";
}

// The left edge shows the highlight colour while raised and the 3D dark shadow while pressed.
TEST_F(GridPaintTest, FixedCellsAreRaisedButtonsAndSunkenWhilePressed) {
    grid.SetFixedButtons(true);
    int clicks = 0;
    grid.OnFixedCellClick = [&](TRoseColoredGrid&, int col, int row) {
        ++clicks;
        EXPECT_EQ(col, 2);
        EXPECT_EQ(row, 0);
    };
    const TRect cell = grid.CellRect(2, 0);
    QImage image = Paint();
    EXPECT_EQ(PixelColor(image, cell.Left, cell.Top + 5), ColorToRGB(clBtnHighlight));
    // Pressing the button records the cell as pressed before any release.
    grid.SendMouseDown(mbLeft, ssLeft, cell.Left + 5, cell.Top + 5);
    EXPECT_EQ(grid.PressedCell(), (TGridCoord{2, 0}));
    image = Paint();
    EXPECT_EQ(PixelColor(image, cell.Left, cell.Top + 5), ColorToRGB(cl3DDkShadow));
    // Moving off the cell draws it raised again, but the press is kept: returning over the cell
    // and releasing still gives a click.
    grid.SendMouseMove(ssLeft, cell.Right + 20, cell.Top + 5); // off the cell: raised again
    image = Paint();
    EXPECT_EQ(PixelColor(image, cell.Left, cell.Top + 5), ColorToRGB(clBtnHighlight));
    grid.SendMouseMove(ssLeft, cell.Left + 8, cell.Top + 5);
    grid.SendMouseUp(mbLeft, 0, cell.Left + 8, cell.Top + 5);
    EXPECT_EQ(clicks, 1);
    // (−1,−1) means no cell is pressed; the release clears the press.
    EXPECT_EQ(grid.PressedCell(), (TGridCoord{-1, -1}));

    grid.SetGraphicButtons(true);
    // Both button pictures, up and down, are 119×38 bitmaps.
    for (const TBitmap* picture : {&GridButtonUp(), &GridButtonDown()}) {
        EXPECT_EQ(picture->Width(), 119);
        EXPECT_EQ(picture->Height(), 38);
    }
    image = Paint();
    const int midX = (cell.Left + cell.Right) / 2, midY = (cell.Top + cell.Bottom) / 2;
    const TColor up = PixelColor(image, midX, midY);
    // Bits 16..23 must exceed bits 0..7 by more than 60 at the cell's centre.
    EXPECT_GT(up >> 16 & 0xFF, (up & 0xFF) + 60) << "a blue button";
    grid.SendMouseDown(mbLeft, ssLeft, cell.Left + 5, cell.Top + 5);
    // A press swaps in the other picture, so the centre pixel changes.
    EXPECT_NE(PixelColor(Paint(), midX, midY), up) << "the pressed picture";
    grid.SendMouseUp(mbLeft, 0, cell.Left + 5, cell.Top + 5);
    // The press and release inside the cell add a second click.
    EXPECT_EQ(clicks, 2);
}

TEST_F(GridPaintTest, ADoubleClickOnAFixedButtonIsTwoClicksAndTheGridsDoubleClick) {
    grid.SetFixedButtons(true);
    std::vector<std::string> events;
    grid.OnFixedCellClick = [&](TRoseColoredGrid&, int col, int row) {
        events.push_back("click " + std::to_string(col) + "," + std::to_string(row));
    };
    grid.OnDblClick = [&] { events.push_back("double click"); };
    const TRect cell = grid.CellRect(2, 0);
    // The second press of a double click is a double-click event whose release is sent separately
    // below; together they count as a second button click after the grid's OnDblClick.
    DoubleClick(InputWidget(grid), cell.Left + 5, cell.Top + 5);
    QTest::mouseRelease(InputWidget(grid), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 5, cell.Top + 5));
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"click 2,0", "double click", "click 2,0"}));
    EXPECT_EQ(grid.PressedCell(), (TGridCoord{-1, -1}));
}

// Each case presses column 1's header button, does something in between, then releases; none may
// click and each must clear the press.
TEST_F(GridPaintTest, FixedButtonPressesThatEndWithoutAClick) {
    struct Case {
        const char* name;
        std::function<void(TRoseColoredGrid&, const TRect&)> between;
        int releaseDx; // where the mouse goes up, from the pressed cell's left
    };
    // releaseDx 200 releases outside the cell; the others release back inside it, so only the
    // change in between cancels the click.
    const Case cases[] = {
        {"released outside the pressed cell", [](auto&, const TRect&) {}, 200},
        {"a column width change", [](auto& g, const TRect&) { g.SetColWidths(3, 80); }, 5},
        {"a row height change", [](auto& g, const TRect&) { g.SetRowHeights(0, 30); }, 5},
        {"scrolling", [](auto& g, const TRect&) { g.SetTopRow(3); }, 5},
        {"cancel mode", [](auto& g, const TRect&) { g.SendCancelMode(); }, 5},
    };
    // Each case gets a 300×100 form with 20 rows, so SetTopRow(3) can scroll.
    for (const Case& c : cases) {
        TForm f;
        f.SetClientSize(300, 100);
        TRoseColoredGrid g(&f);
        g.SetAlign(alClient);
        g.SetRowCount(20);
        g.SetFixedButtons(true);
        ShowActive(f);
        int clicks = 0;
        g.OnFixedCellClick = [&](TRoseColoredGrid&, int, int) { ++clicks; };
        const TRect cell = g.CellRect(1, 0);
        g.SendMouseDown(mbLeft, ssLeft, cell.Left + 5, cell.Top + 5);
        ASSERT_EQ(g.PressedCell(), (TGridCoord{1, 0})) << c.name;
        c.between(g, cell);
        g.SendMouseUp(mbLeft, 0, cell.Left + c.releaseDx, cell.Top + 5);
        EXPECT_EQ(clicks, 0) << c.name;
        EXPECT_EQ(g.PressedCell(), (TGridCoord{-1, -1})) << c.name;
    }
}

// OnCheckButton is asked once per press with the cell's coordinates; refusing turns the press into
// nothing.
TEST_F(GridPaintTest, ARefusedButtonDoesNothingAndAnAcceptedOneTakesThePress) {
    grid.SetFixedButtons(true);
    grid.SetOptions(grid.Options() | goColSizing);
    std::vector<std::pair<int, int>> asked;
    bool refuse = true;
    grid.OnCheckButton = [&](TRoseColoredGrid&, int col, int row, bool& enabled) {
        asked.push_back({col, row});
        enabled = !refuse;
    };
    int clicks = 0;
    grid.OnFixedCellClick = [&](TRoseColoredGrid&, int, int) { ++clicks; };
    // Presses at x, moves by dx and releases there; dx 0 presses and releases in place.
    auto drag = [&](int x, int y, int dx) {
        grid.SendMouseDown(mbLeft, ssLeft, x, y);
        grid.SendMouseMove(ssLeft, x + dx, y);
        grid.SendMouseUp(mbLeft, 0, x + dx, y);
    };
    const TRect heading = grid.CellRect(2, 0), rowHead = grid.CellRect(0, 3);
    drag(heading.Left + 20, heading.Top + 5, 0);
    drag(rowHead.Left + 5, rowHead.Top + 5, 0);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 0}, {0, 3}}));
    EXPECT_EQ(clicks, 0);
    // A refused press on the row header does not move the current row away from 1.
    EXPECT_EQ(grid.Row(), 1) << "no selection";
    EXPECT_EQ(grid.PressedCell(), (TGridCoord{-1, -1}));
    // The refused press did not resize the column either.
    EXPECT_EQ(grid.ColWidths(2), 64);

    // Accepted, a press on a column's border is the button's, not sizing.
    refuse = false;
    // The right edge of column 1's header, where goColSizing would otherwise start a resize.
    const int border = grid.CellRect(1, 0).Right;
    // Dragging 30 pixels right from the border leaves the width unchanged, as the press belongs to
    // the button.
    drag(border - 1, 5, 30);
    EXPECT_EQ(grid.ColWidths(1), 64);
    EXPECT_EQ(clicks, 0) << "released on another cell";
    // Moving 3 pixels left keeps the release on the same header cell, so it clicks.
    drag(border - 1, 5, -3);
    EXPECT_EQ(clicks, 1);
}

// Fixed-row and fixed-column clicks fire for any mouse button; the corner cell and non-fixed cells
// fire neither.
TEST_F(GridPaintTest, FixedRowAndColumnClicksForAnyButton) {
    std::vector<std::string> events;
    grid.OnFixedRowClick = [&](TRoseColoredGrid&, int row) {
        events.push_back("row " + std::to_string(row));
    };
    grid.OnFixedColClick = [&](TRoseColoredGrid&, int col) {
        events.push_back("col " + std::to_string(col));
    };
    // Press and release at the same point inside the cell, 3 pixels from its corner.
    auto press = [&](int col, int row, TMouseButton button) {
        const TRect r = grid.CellRect(col, row);
        grid.SendMouseDown(button, 0, r.Left + 3, r.Top + 3);
        grid.SendMouseUp(button, 0, r.Left + 3, r.Top + 3);
    };
    press(0, 3, mbRight);
    press(2, 0, mbLeft);
    press(0, 0, mbLeft); // the corner: neither
    press(2, 2, mbMiddle);
    EXPECT_EQ(events, (std::vector<std::string>{"row 3", "col 2"}));
}

TEST_F(GridPaintTest, CellHintsBelowTheCellAndCancelledOnAMoveAway) {
    grid.ShowHint = true;
    grid.Hint = "the grid";
    grid.SetHintCell(2, 3, "hello");
    const TRect cell = grid.CellRect(2, 3);
    THintInfo info;
    ASSERT_TRUE(grid.ActivateHint({cell.Left + 4, cell.Top + 4}, info));
    EXPECT_EQ(info.HintStr, "hello");
    // The hint is placed 6 pixels below the cell's bottom-left corner, in screen coordinates.
    EXPECT_EQ(info.HintPos, grid.ClientToScreen({cell.Left, cell.Bottom + 6}));
    EXPECT_EQ(grid.HintCellShown(), (TGridCoord{2, 3}));
    grid.CancelHint();
    QWidget* view = InputWidget(grid);
    const QPoint at(cell.Left + 4, cell.Top + 4);
    // A ToolTip help event stands for the pointer resting on the cell; its global position is
    // mapped from the view's own point.
    QHelpEvent request(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &request); // the pointer resting on the cell
    ASSERT_TRUE(grid.HintShowing());
    EXPECT_EQ(grid.ShownHint().HintStr, "hello");
    grid.SendMouseMove(0, cell.Left + 8, cell.Top + 8); // the same cell: the hint stays
    EXPECT_TRUE(grid.HintShowing());
    // Leaving the cell hides the hint and clears the remembered hint cell to (−1,−1).
    grid.SendMouseMove(0, cell.Right + 8, cell.Top + 8);
    EXPECT_FALSE(grid.HintShowing());
    EXPECT_EQ(grid.HintCellShown(), (TGridCoord{-1, -1}));

    EXPECT_FALSE(grid.ActivateHint({cell.Right + 8, cell.Top + 4}, info))
        << "a cell without a hint shows none";
    // The handler supplies text for any cell and refuses row 1, so even a cell without its own
    // hint gets one.
    grid.OnShowHintCell = [](TRoseColoredGrid&, int col, int row, std::string& hint, bool& canShow,
                             THintInfo&) {
        hint = "cell " + std::to_string(col) + "," + std::to_string(row);
        canShow = row != 1;
    };
    ASSERT_TRUE(grid.ActivateHint({cell.Right + 8, cell.Top + 4}, info));
    EXPECT_EQ(info.HintStr, "cell 3,3");
    const TRect refused = grid.CellRect(2, 1);
    EXPECT_FALSE(grid.ActivateHint({refused.Left + 2, refused.Top + 2}, info));
    grid.OnShowHintCell = nullptr;
    // With cell hints off, the grid's own Hint is shown; with ShowHint off, nothing is.
    grid.ShowCellHints = false;
    ASSERT_TRUE(grid.ActivateHint({cell.Left + 4, cell.Top + 4}, info));
    EXPECT_EQ(info.HintStr, "the grid");
    grid.ShowHint = false;
    EXPECT_FALSE(grid.ActivateHint({cell.Left + 4, cell.Top + 4}, info));
}

// The chain wraps the slot: handlers added later are called first, the slot's earlier handler
// last.
TEST(HintChain, CallsTheNewestEntryFirstAndGivesTheSlotBack) {
    std::string calls;
    TShowHintEvent slot = [&](std::string&, bool&, THintInfo&) { calls += "app "; };
    auto run = [&] {
        calls.clear();
        std::string text;
        bool canShow = true;
        THintInfo info;
        slot(text, canShow, info);
        return calls;
    };
    {
        THintChain chain(slot);
        int a = 0, b = 0;
        // Entries are keyed by owner pointer; a can own more than one entry.
        chain.Add(&a, [&](std::string&, bool&, THintInfo&) { calls += "a "; });
        chain.Add(&b, [&](std::string&, bool&, THintInfo&) { calls += "b "; });
        chain.Add(&a, [&](std::string&, bool&, THintInfo&) { calls += "a2 "; });
        EXPECT_EQ(run(), "a2 b a app ");
        // Removing an owner drops all of its entries, both a and a2, leaving only b.
        chain.Remove(&a);
        EXPECT_EQ(run(), "b app ");
        EXPECT_EQ(chain.Count(), 1u);
    }
    // Destroying the chain puts the slot's earlier handler back on its own.
    EXPECT_EQ(run(), "app ");
}

TEST(HintChain, EveryGridJoinsTheApplicationsChainWhileItLives) {
    int earlier = 0;
    // The application's handler installed before any grid exists; it must still run once through
    // the chain.
    Application().OnShowHint = [&](std::string&, bool&, THintInfo&) { ++earlier; };
    std::string shown;
    {
        TForm f;
        TRoseColoredGrid a(&f), b(&f);
        a.SetHintCell(1, 1, "in a");
        THintInfo info;
        info.HintControl = &a;
        info.CursorPos = {a.CellRect(1, 1).Left + 2, a.CellRect(1, 1).Top + 2};
        bool canShow = true;
        // Both grids handle the request; the chain runs b's handler first, and that must not
        // overwrite the text a provides for its own control.
        Application().OnShowHint(shown, canShow, info); // b's handler leaves a's hint alone
        EXPECT_EQ(earlier, 1);
    }
    // The text a filled in is still there after both grids are gone.
    EXPECT_EQ(shown, "in a");
    std::string text;
    bool canShow = true;
    THintInfo info;
    Application().OnShowHint(text, canShow, info);
    EXPECT_EQ(earlier, 2) << "the application's own handler is back";
    // Cleared so later tests start without this handler.
    Application().OnShowHint = nullptr;
}

// MeasureCellText returns the size of a cell's text; AutoSizeCol sets a column to its widest
// measure and AutoAdjustLastCol stretches the last column over the remaining client width.
TEST_F(GridPaintTest, ColumnSizing) {
    grid.SetCells(1, 0, "Heading");
    grid.SetCells(1, 4, "a much longer text");
    grid.SetCells(1, 5, "two\r\nlines");
    const TPoint one = grid.MeasureCellText(1, 4);
    const TPoint two = grid.MeasureCellText(1, 5);
    EXPECT_GT(one.X, grid.MeasureCellText(1, 0).X);
    // "two\r\nlines" is more than 8 pixels taller than one line, so each line adds to the height.
    EXPECT_GT(two.Y, one.Y + 8) << "every line counts";
    // An empty cell measures zero both ways.
    EXPECT_EQ(grid.MeasureCellText(2, 2), (TPoint{0, 0}));
    int widthChanges = 0;
    grid.OnColWidthsChanged = [&](TRoseColoredGrid&) { ++widthChanges; };
    grid.AutoSizeCol(1);
    // Row 4 holds the widest text in column 1, so its width becomes the column width.
    EXPECT_EQ(grid.ColWidths(1), one.X);
    grid.AutoSizeCol(2);
    EXPECT_EQ(grid.ColWidths(2), 0) << "an empty column";
    // One notification for each column whose width changed.
    EXPECT_EQ(widthChanges, 2);
    // A column past the last one is ignored and gives no notification.
    grid.AutoSizeCol(9); // beyond the columns: nothing

    grid.SetAutoAdjustLastCol(true);
    const int sum = grid.ColWidths(0) + grid.ColWidths(1) + grid.ColWidths(2);
    // Four columns have four grid lines; e.g. client width 396 with columns 64 + 120 + 0 and line
    // width 1 would leave 396 − 184 − 4 = 208.
    EXPECT_EQ(grid.ColWidths(3), grid.ClientWidth() - sum - 4 * grid.GridLineWidth());
    // The last column is recomputed when the grid line width changes.
    grid.SetGridLineWidth(3);
    EXPECT_EQ(grid.ColWidths(3), grid.ClientWidth() - sum - 4 * 3);
    form.SetClientSize(500, 260);
    Settle();
    EXPECT_EQ(grid.ColWidths(3), grid.ClientWidth() - sum - 4 * 3) << "after a resize";

    // A mouse-up adjusts the last column again; a width that stays is no change.
    widthChanges = 0;
    const TRect cell = grid.CellRect(1, 2);
    // A press and release on a cell whose widths are already adjusted must not count as a change.
    grid.SendMouseDown(mbLeft, ssLeft, cell.Left + 3, cell.Top + 3);
    grid.SendMouseUp(mbLeft, 0, cell.Left + 3, cell.Top + 3);
    EXPECT_EQ(widthChanges, 0);
    // Narrowing column 1 by 10 is one change, reported as it happens.
    grid.SetColWidths(1, grid.ColWidths(1) - 10);
    EXPECT_EQ(widthChanges, 1);
    // The next mouse-up gives the 10 freed pixels to the last column, a second change.
    grid.SendMouseUp(mbLeft, 0, cell.Left + 3, cell.Top + 3);
    EXPECT_EQ(grid.ColWidths(3), grid.ClientWidth() - sum + 10 - 4 * 3);
    EXPECT_EQ(widthChanges, 2) << "the last column took the room";
}

TEST_F(GridPaintTest, TheScrollBarsChangeIsAnnouncedAndAnswered) {
    std::vector<TScrollStyle> changes;
    // The handler is told which bar changed and may change both flags; it hides the vertical bar
    // the grid wanted to show.
    grid.OnShowScrollBars = [&](TRoseColoredGrid&, TScrollStyle which, bool& horizontal, bool& vertical) {
        changes.push_back(which);
        EXPECT_TRUE(vertical);
        EXPECT_FALSE(horizontal);
        vertical = false;
    };
    grid.SetRowCount(200);
    // Only the vertical bar changes when rows grow to 200, so exactly one call is made.
    EXPECT_EQ(changes, (std::vector<TScrollStyle>{ssVertical}));
    EXPECT_FALSE(grid.VertScrollBarVisible());
}

TEST_F(GridPaintTest, RedrawWhileScrollScrollsWhileTheThumbIsDragged) {
    grid.SetRowCount(100);
    grid.SetColCount(60);
    Settle();
    auto* view = qobject_cast<QAbstractScrollArea*>(grid.Widget());
    // Covers both bars the same way; first reads the first non-fixed row or column currently in
    // view.
    const struct {
        const char* name;
        QScrollBar* bar;
        std::function<int()> first; // the first row or column in view
    } bars[] = {
        {"vertical", view->verticalScrollBar(), [&] { return grid.TopRow(); }},
        {"horizontal", view->horizontalScrollBar(), [&] { return grid.LeftCol(); }},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.name);
        grid.RedrawWhileScroll = false;
        // Holds the thumb down, moves it, reads the first row or column, releases it and reads
        // again; the slider is reset to 0 so the next drag starts from the top.
        auto drag = [&](int to) {
            b.bar->setSliderDown(true);
            b.bar->setSliderPosition(to);
            const int during = b.first();
            b.bar->setSliderDown(false);
            const int released = b.first();
            b.bar->setSliderPosition(0);
            return std::pair(during, released);
        };
        // The pair is (first while dragging, first after release); without redraw, the view stays
        // at 1 until release and then jumps to 11.
        EXPECT_EQ(drag(10), std::pair(1, 11)) << "without it the grid waits for the thumb's release";
        grid.RedrawWhileScroll = true;
        // With RedrawWhileScroll the view already follows the thumb while it is held, so both
        // values are 11.
        EXPECT_EQ(drag(10), std::pair(11, 11));
    }
}

} // namespace
