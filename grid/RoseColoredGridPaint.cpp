// The grid's painting: cell backgrounds with selection, spans, 3-D or
// picture buttons and gradients; cell texts with alignment, wrapping and an
// outline; the fixed-cell buttons that can be pressed, the cell hints and the
// column sizing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "grid/HintChain.h"
#include "grid/RoseColoredGrid.h"

namespace norvalt {

namespace {

// Takes one 8-bit channel out of a colour: shift 0 is red, 8 green and 16 blue, the order in which
// GradientFill hands them to RGB.
int Channel(TColor c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// Rounded to nearest, halves to even (the default rounding mode), kept to 8 bits.
TColor Channel8(double v, int shift) {
    // A negative or too large result wraps through the mask rather than being clamped, so callers
    // keep v within 0..255.
    return static_cast<TColor>(static_cast<long long>(std::nearbyint(v)) & 0xFF) << shift;
}

// One channel of a band colour, base + i * delta / den (den > 0) rounded to
// nearest with halves to even and kept to 8 bits, for i = 0, 1, 2, ...: the
// quotient and remainder advance by whole steps, with no division per band.
class TChannelSteps {
public:
    // Splits delta / den into a quotient and a remainder that stays within 0..den-1, so the
    // running sum can be carried like a fraction. Example: delta -5, den 3 truncates to -1 rest
    // -2, which becomes -2 rest 1, since -2 * 3 + 1 = -5.
    TChannelSteps(int base, int delta, int den)
        : base_(base), den_(den), stepQ_(delta / den), stepR_(delta % den) {
        if (stepR_ < 0) {
            --stepQ_;
            stepR_ += den;
        }
    }
    // base_ + q_ is the floor of the exact value and r_ / den_ its fractional part. The value
    // rounds up above one half, and at exactly one half only when v is odd. Example: base 10,
    // delta 5, den 2 gives 10, 12 (12.5), 15, 18 (17.5).
    int Value() const {
        int v = base_ + q_;
        if (2 * r_ > den_ || (2 * r_ == den_ && (v & 1))) {
            ++v;
        }
        return v & 0xFF;
    }
    // Adds one step and carries a whole unit into q_ when the remainder reaches den_, which keeps
    // r_ below den_.
    void Next() {
        q_ += stepQ_;
        r_ += stepR_;
        if (r_ >= den_) {
            r_ -= den_;
            ++q_;
        }
    }

private:
    // stepQ_ and stepR_ are the per-band quotient and remainder of delta / den.
    int base_, den_, stepQ_, stepR_;
    // The running sum for the current band, starting at band 0, which is exactly base_.
    int q_ = 0, r_ = 0;
};

} // namespace

// Paints rect in bands that run from beginColor to endColor along direction. The brush colour and
// style are put back afterwards.
void GradientFill(TCanvas& canvas, const TRect& rect, TColor beginColor, TColor endColor, int direction,
                  int steps) {
    // An empty rect paints nothing and leaves the brush as it was.
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    const TColor saved = canvas.Brush().Color();
    const TBrushStyle savedStyle = canvas.Brush().Style();
    canvas.Brush().SetStyle(bsSolid);
    // Fewer than two steps give one solid fill in beginColor.
    if (steps < 2) {
        canvas.Brush().SetColor(beginColor);
        canvas.FillRect(rect);
    } else {
        // Turns system colours into plain RGB, so the channel arithmetic works on real values.
        const TColor begin = ColorToRGB(beginColor);
        const TColor end = ColorToRGB(endColor);
        // For bottom-to-top and right-to-left the bands are still laid from the top or left edge,
        // so the ramp starts from the end colour.
        const bool forward = direction == gdTopBottom || direction == gdLeftRight;
        const bool vertical = direction == gdTopBottom || direction == gdBottomTop;
        const TColor base = forward ? begin : end;
        const TColor other = forward ? end : begin;
        const int extent = vertical ? rect.Height() : rect.Width();
        // The band count is at most 255 and at most the extent in pixels, but never below 2.
        // Example: an extent of 1000 with 255 steps gives n 255, bands 3 pixels thick, and 235
        // pixels left over.
        const int n = std::max(2, std::min({steps, 255, extent}));
        const int band = extent / n;
        auto bandRect = [&](int from, int thickness) {
            return vertical ? TRect{rect.Left, rect.Top + from, rect.Right, rect.Top + from + thickness}
                            : TRect{rect.Left + from, rect.Top, rect.Left + from + thickness, rect.Bottom};
        };
        // A band is 0 pixels thick only when the extent is 1 (n is forced to 2). In that case only
        // the leftover strip below is painted.
        if (band > 0) {
            // Neighbouring bands of one colour go into one fill.
            int runStart = 0;
            TColor runColor = base;
            // Dividing by n - 1 makes band 0 exactly the base colour and band n - 1 exactly the
            // other colour.
            TChannelSteps red(Channel(base, 0), Channel(other, 0) - Channel(base, 0), n - 1);
            TChannelSteps green(Channel(base, 8), Channel(other, 8) - Channel(base, 8), n - 1);
            TChannelSteps blue(Channel(base, 16), Channel(other, 16) - Channel(base, 16), n - 1);
            for (int i = 0; i < n; ++i, red.Next(), green.Next(), blue.Next()) {
                const TColor c =
                    RGB(static_cast<std::uint8_t>(red.Value()), static_cast<std::uint8_t>(green.Value()),
                        static_cast<std::uint8_t>(blue.Value()));
                // A new colour closes the run so far with one fill. Runs of equal colour, common
                // in short ramps, cost a single FillRect.
                if (c != runColor) {
                    if (i > runStart) {
                        canvas.Brush().SetColor(runColor);
                        canvas.FillRect(bandRect(runStart * band, (i - runStart) * band));
                    }
                    runStart = i;
                    runColor = c;
                }
            }
            // The last run is still open when the loop ends and is filled here.
            canvas.Brush().SetColor(runColor);
            canvas.FillRect(bandRect(runStart * band, (n - runStart) * band));
        }
        // The pixels that n whole bands do not cover lie at the far (bottom or right) edge. They
        // take the colour that belongs at that edge.
        const int rest = extent % n;
        if (rest > 0) {
            canvas.Brush().SetColor(forward ? endColor : beginColor);
            canvas.FillRect(bandRect(extent - rest, rest));
        }
    }
    canvas.Brush().SetColor(saved);
    canvas.Brush().SetStyle(savedStyle);
}

// Interpolates each channel linearly, from begin at fraction 0 to end at 1. Example: a red channel
// going from 0 to 200 at fraction 0.25 gives 50.
TColor GradientColorAt(TColor beginColor, TColor endColor, float fraction) {
    const TColor begin = ColorToRGB(beginColor);
    const TColor end = ColorToRGB(endColor);
    TColor c = 0;
    for (int shift : {0, 8, 16}) {
        const int delta = Channel(end, shift) - Channel(begin, shift);
        c |= Channel8(Channel(begin, shift) + delta * static_cast<double>(fraction), shift);
    }
    return c;
}

// Gives the text rectangle moved one step in each of the eight directions, for drawing an outline
// around text laid out with the same flags.
std::array<TRect, 8> OutlineRects(const TRect& rect, unsigned flags) {
    const bool hCentred = (flags & dtCenter) != 0, right = (flags & dtRight) != 0;
    const bool vCentred = (flags & dtVCenter) != 0, bottom = (flags & dtBottom) != 0;
    auto stepX = [&](TRect r, int dir) {
        // Centred text moves by half the change in width, so one edge moves 2 to shift the centre
        // by 1. Example: Left 0, Right 100 (centre 50) becomes Left 2 (centre 51). Left- or
        // right-aligned text moves its anchored edge by 1.
        if (hCentred) {
            (dir > 0 ? r.Left : r.Right) += 2 * dir;
        } else {
            (right ? r.Right : r.Left) += dir;
        }
        return r;
    };
    // The same rule applies vertically: centred text moves one edge by 2, and top- or
    // bottom-aligned text moves its anchored edge by 1.
    auto stepY = [&](TRect r, int dir) {
        if (vCentred) {
            (dir > 0 ? r.Top : r.Bottom) += 2 * dir;
        } else {
            (bottom ? r.Bottom : r.Top) += dir;
        }
        return r;
    };
    return {
        stepX(rect, 1),
        stepX(rect, -1),
        stepY(rect, 1),
        stepY(rect, -1),
        stepY(stepX(rect, 1), 1),
        stepY(stepX(rect, 1), -1),
        stepY(stepX(rect, -1), 1),
        stepY(stepX(rect, -1), -1),
    };
}

// ---- the button pictures ---------------------------------------------------------

namespace {

// A blue rounded button on the button face: a dark rim, a body shaded from top
// to bottom and, when raised, a light gloss over its upper half. Pressed, the
// shading runs the other way and the body sits a pixel lower and to the right.
TBitmap MakeButtonPicture(bool pressed) {
    // The picture has a fixed size. GridButtonUp and GridButtonDown are stretched onto cells, so
    // these numbers only set the detail of the picture.
    constexpr int kWidth = 119, kHeight = 38;
    constexpr double kRadius = 9.0;
    const TColor face = ColorToRGB(clBtnFace);
    TBitmap picture(kWidth, kHeight, face);
    // Moving the sample point back by one pixel draws the whole shape one pixel right and down.
    const double shift = pressed ? 1.0 : 0.0;
    // Blends a into b by t, with t clamped to 0..1 and each channel rounded.
    auto mix = [](TColor a, TColor b, double t) {
        TColor c = 0;
        for (int s : {0, 8, 16}) {
            c |= Channel8(Channel(a, s) + (Channel(b, s) - Channel(a, s)) * std::clamp(t, 0.0, 1.0), s);
        }
        return c;
    };
    const TColor rim = RGB(16, 48, 128);
    const TColor top = pressed ? RGB(28, 78, 178) : RGB(132, 184, 250);
    const TColor bottom = pressed ? RGB(86, 140, 232) : RGB(24, 86, 200);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Distance outside the rounded rectangle (negative inside).
            const double px = x + 0.5 - shift, py = y + 0.5 - shift;
            const double left = 1 + kRadius, right = kWidth - 1 - kRadius;
            const double upper = 1 + kRadius, lower = kHeight - 1 - kRadius;
            // dx and dy are how far the pixel lies outside the straight inner rectangle. Inside it
            // both are 0, so the distance there is -kRadius and never less.
            const double dx = std::max({left - px, 0.0, px - right});
            const double dy = std::max({upper - py, 0.0, py - lower});
            const double outside = std::hypot(dx, dy) - kRadius;
            // Pixels one or more pixels outside the edge keep the button face colour.
            if (outside >= 1.0) {
                continue;
            }
            // The vertical shading fraction runs from 0 at the top edge to about 1 at the bottom
            // edge.
            const double t = (py - 1) / (kHeight - 2);
            TColor body = mix(top, bottom, t);
            // The gloss covers the upper 48 percent and stays more than 2 pixels inside the edge.
            // Its strength falls from 0.47 at the top to 0.12 at the 48 percent line.
            if (!pressed && py < kHeight * 0.48 && outside < -2.0) {
                body = mix(body, clWhite, 0.35 * (1.0 - py / (kHeight * 0.48)) + 0.12);
            }
            if (pressed && outside > -3.0) {
                body = mix(body, rim, 0.45); // the inner shadow of a pressed button
            }
            // Within 1.5 pixels of the edge the body fades into the rim colour: at -1.5 it is all
            // body, at -0.5 it is all rim.
            TColor c = outside > -1.5 ? mix(body, rim, std::min(1.0, outside + 1.5)) : body;
            if (outside > 0.0) {
                // Between 0 and 1 pixel outside, the rim fades into the face colour, which smooths
                // the corners.
                c = mix(c, face, outside); // soft outer edge
            }
            picture.SetPixel(x, y, c);
        }
    }
    return picture;
}

} // namespace

// Built on the first call and then shared by every grid.
const TBitmap& GridButtonUp() {
    static const TBitmap picture = MakeButtonPicture(false);
    return picture;
}

const TBitmap& GridButtonDown() {
    static const TBitmap picture = MakeButtonPicture(true);
    return picture;
}

// ---- properties --------------------------------------------------------------------

void TRoseColoredGrid::SetPaintFlag(bool& flag, bool on) {
    // Repaints only when the value really changes.
    if (flag != on) {
        flag = on;
        Invalidate();
    }
}

// Same rule for colours: an unchanged colour causes no repaint.
void TRoseColoredGrid::SetPaintColor(TColor& field, TColor c) {
    if (field != c) {
        field = c;
        Invalidate();
    }
}

// Turning the option on fits the last column at once. Turning it off leaves the current widths
// alone.
void TRoseColoredGrid::SetAutoAdjustLastCol(bool on) {
    paint_.autoAdjustLastCol = on;
    if (on) {
        AdjustLastCol();
    }
}

void TRoseColoredGrid::SetGridLineWidth(int width) {
    const int before = GridLineWidth();
    TStringGrid::SetGridLineWidth(width);
    // AdjustLastCol counts the grid lines' room, so a changed line width refits the last column.
    if (paint_.autoAdjustLastCol && GridLineWidth() != before) {
        AdjustLastCol();
    }
}

// ---- painting ----------------------------------------------------------------------

void TRoseColoredGrid::Paint() {
    // The string grid must not fill or frame cells itself: the steps below do,
    // testing the value DefaultDrawing had when the paint began.
    const bool defaultDrawing = DefaultDrawing;
    // The cell drawing steps read this saved flag, because DefaultDrawing itself is false while
    // the base class paints.
    paint_.defaultDrawing = defaultDrawing;
    {
        // Restores DefaultDrawing when the block ends, even if the base Paint throws.
        struct Restore {
            TRoseColoredGrid& grid;
            bool value;
            ~Restore() { grid.DefaultDrawing = value; }
        } restore{*this, defaultDrawing};
        DefaultDrawing = false;
        TStringGrid::Paint();
    }
    const TGridOptions options = Options();
    // The row focus rectangle is drawn only when default drawing is on, the grid has focus, row
    // select is on without range select, and the current row is not fixed.
    if (!defaultDrawing || !GridFocused() || !(options & goRowSelect) || (options & goRangeSelect) ||
        Row() < FixedRows()) {
        return;
    }
    // The focus rectangle around the current row's non-fixed cells in view.
    TRect row;
    bool any = false;
    // Starts at the first visible non-fixed column. The first cell with an empty rect ends the
    // view.
    for (int c = std::max(FixedCols(), LeftCol()); c < ColCount(); ++c) {
        const TRect cell = CellRect(c, Row());
        if (cell.Width() <= 0 && cell.Height() <= 0) {
            break;
        }
        // The first cell starts the rectangle, and each later cell moves its right and bottom
        // edges.
        row = any ? TRect{row.Left, cell.Top, cell.Right, cell.Bottom} : cell;
        any = true;
    }
    if (!any) {
        return;
    }
    // Without horizontal lines the cell takes the line's room, so the rectangle grows by the line
    // width.
    if (!(options & goHorzLine)) {
        row.Bottom += GridLineWidth();
    }
    TCanvas& canvas = *Canvas();
    canvas.Font().SetColor(Font().Color());
    canvas.Brush().SetColor(Color());
    canvas.DrawFocusRect(row);
}

void TRoseColoredGrid::DrawCell(int col, int row, const TRect& cellRect, TGridDrawState state) {
    bool pressed = false;
    // The pressed look needs buttons on, a fixed cell, Ctl3D, default drawing, and the pointer
    // still over the pressed cell, in the pressed row.
    if (paint_.fixedButtons && (state & gdFixed) && Ctl3D() && paint_.overPressed && paint_.defaultDrawing &&
        row == paint_.pressedRow) {
        int from = 0, to = 0;
        // A fixed cell spanning over the pressed column also draws pressed, so the whole span
        // looks pushed.
        pressed = col == paint_.pressedCol ||
                  (CellSpan(col, row, from, to) && paint_.pressedCol >= from && paint_.pressedCol <= to);
    }
    TRect rect = cellRect;
    // The background may widen rect to the span and the text then moves it inward. Rect is changed
    // in place, so OnDrawCell gets the last rect.
    DrawCellBackground(col, row, rect, state, pressed);
    DrawCellText(col, row, rect, state, pressed);
    if (OnDrawCell) {
        OnDrawCell(col, row, rect, state);
    }
}

// Only cells that already have a record are looked at. A reversed span is stored back in order, so
// SpanFrom 5, SpanTo 2 becomes 2..5. The result is true only for two different, non-negative ends
// that include col.
bool TRoseColoredGrid::CellSpan(int col, int row, int& from, int& to) {
    const TCellProperties* found = CellRecord(col, row);
    if (!found) {
        return false;
    }
    TCellProperties& record = PropCell(col, row);
    if (record.SpanTo < record.SpanFrom) {
        std::swap(record.SpanFrom, record.SpanTo);
    }
    from = record.SpanFrom;
    to = record.SpanTo;
    return from >= 0 && to >= 0 && from != to && col >= from && col <= to;
}

TRect TRoseColoredGrid::SpanRect(int col, int, const TRect& rect, int from, int to) const {
    // The columns between lie side by side: the span's left edge is this
    // cell's less the columns from `from` up to it.
    // A span of many columns reaches far outside any view: its edges are
    // summed wide and kept within the range a painter takes.
    const std::int64_t line = GridLineWidth();
    std::int64_t left = rect.Left;
    for (int c = from; c < col; ++c) {
        left -= ColWidths(c) + line;
    }
    std::int64_t right = left;
    // A span reaching past the last column ends with it.
    for (int c = from; c <= std::min(to, ColCount() - 1); ++c) {
        right += ColWidths(c) + line;
    }
    // 2^24 pixels, far beyond any view but well within int.
    constexpr std::int64_t kFar = std::int64_t{1} << 24;
    return {static_cast<int>(std::clamp(left, -kFar, kFar)), rect.Top,
            static_cast<int>(std::clamp(right - line, -kFar, kFar)), rect.Bottom};
}

void TRoseColoredGrid::DrawCellBackground(int col, int row, TRect& rect, TGridDrawState state, bool pressed) {
    TCanvas& canvas = *Canvas();
    const bool defaultDrawing = paint_.defaultDrawing;
    const TGridOptions options = Options();
    const int line = GridLineWidth();
    const bool fixed = (state & gdFixed) != 0;
    const bool focused = (state & gdFocused) != 0;
    const bool selected = (state & gdSelected) != 0;

    // The font and brush come from the cell's own settings; the selection colours below replace
    // only their colours.
    canvas.Font().Assign(CellFont(col, row));
    canvas.Brush().Assign(CellBrush(col, row));
    // The selection colours apply to a selected cell unless it is the focused one. The focused
    // cell takes them as well when goDrawFocusSelected or goRowSelect is set.
    if (DrawSelection() && selected && (!focused || (options & (goDrawFocusSelected | goRowSelect)))) {
        canvas.Brush().SetColor(CellSelectedColor(col, row));
        canvas.Font().SetColor(CellSelectedFontColor(col, row));
    }
    int from = 0, to = 0;
    // A spanned cell paints the whole span's rect. The caller's rect changes too, so the text is
    // laid out over the span.
    if (CellSpan(col, row, from, to)) {
        rect = SpanRect(col, row, rect, from, to);
    }
    // Without default drawing only the canvas set-up and the rect are prepared; nothing is
    // painted.
    if (!defaultDrawing) {
        return;
    }
    canvas.FillRect(rect);

    // Where grid lines are off the cell takes their room; fixed cells with
    // Ctl3D are buttons instead.
    if (!fixed || !Ctl3D()) {
        // For each kind of line that is off, the rect grows by the line width, so the fill next to
        // the cell covers the line's room.
        const TGridOptions vert = fixed ? goFixedVertLine : goVertLine;
        const TGridOptions horz = fixed ? goFixedHorzLine : goHorzLine;
        if (!(options & vert)) {
            rect.Bottom += line;
        }
        if (!(options & horz)) {
            rect.Right += line;
        }
    } else if (GraphicButtons()) {
        // The picture is stretched to the cell or span; a pressed button uses the down picture.
        canvas.StretchDraw(rect, pressed ? GridButtonDown() : GridButtonUp());
    } else {
        TRect frame = rect;
        // With only vertical lines the frame grows down into the missing horizontal line's room.
        if ((options & goFixedVertLine) && !(options & goFixedHorzLine)) {
            frame.Bottom += line;
        }
        const TEdgeStyle style = pressed ? esSunkenInner : esRaisedInner;
        if (options & goFixedVertLine) {
            canvas.DrawEdge(frame, style, bfRight | bfLeft);
        }
        if (options & goFixedHorzLine) {
            canvas.DrawEdge(frame, style, bfBottom | bfTop);
        }
    }

    // The focused cell: the focus gradient, which the handler may recolour.
    if (focused && (options & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor) &&
        !(options & goRowSelect)) {
        TColor begin = FocusBeginColor, end = FocusEndColor;
        if (OnFocusCellColor) {
            OnFocusCellColor(*this, col, row, begin, end);
        }
        // About one band per pixel of width, and at most 255 bands.
        GradientFill(canvas, rect, begin, end, gdLeftRight, std::min(rect.Width() - 1, 255));
        return;
    }

    // Column and row gradients; a brush of the cell's own suppresses them.
    const TCellProperties* own = CellRecord(col, row);
    bool gradient = false;
    // Fixed cells and cells with a brush of their own keep the plain fill.
    if (!fixed && !(own && own->Brush())) {
        const TCellProperties* column = ColRecord(col);
        const bool columnGradient =
            column && column->GradientBeginColor != clNone && column->GradientEndColor != clNone;
        const bool currentRow = SelectedRowHightlight() && row == Row();
        if (columnGradient || currentRow || RowGradient()) {
            const TRect area{rect.Left, rect.Top, rect.Right - line, rect.Bottom};
            // The column gradient takes precedence, except on a highlighted current row.
            if (columnGradient && !currentRow) {
                GradientFill(canvas, area, column->GradientBeginColor, column->GradientEndColor, gdLeftRight,
                             255);
                return;
            }
            // The pair spans the whole row of non-fixed columns; this cell
            // takes its own stretch of it.
            const TGradientPair pair = currentRow ? paint_.selectedRow
                                       : row % 2  ? paint_.rowOdd
                                                  : paint_.rowEven;
            // The row's gradient runs over all non-fixed columns, and each cell paints the stretch
            // that lies under it. Example: non-fixed widths 100, 100, 200 give total 400, and the
            // second of them runs from 100 to 199, fractions 0.25 to about 0.4975.
            std::int64_t total = 0, start = 0;
            for (int c = FixedCols(); c < ColCount(); ++c) {
                total += ColWidths(c);
                if (c < col) {
                    start += ColWidths(c);
                }
            }
            const std::int64_t stop = start + ColWidths(col) - 1;
            const float first = total > 0 ? static_cast<float>(start) / static_cast<float>(total) : 0.0f;
            const float last = total > 0 ? static_cast<float>(stop) / static_cast<float>(total) : 0.0f;
            GradientFill(canvas, area, GradientColorAt(pair.begin, pair.end, first),
                         GradientColorAt(pair.begin, pair.end, last), gdLeftRight, 255);
            gradient = true;
        }
    }
    // When row gradients are on but none was painted here, a selected cell is filled again with
    // the current brush, which carries the selection colour.
    if (!gradient && RowGradient() && selected) {
        canvas.FillRect(rect);
    }
}

void TRoseColoredGrid::DrawCellText(int col, int row, TRect& rect, TGridDrawState, bool pressed) {
    if (!paint_.defaultDrawing) {
        return;
    }
    // A cell in a span shows the span's first cell.
    int from = 0, to = 0;
    // Every cell of a span reads text, alignment, wrapping and outline from the span's first
    // column.
    const int textCol = CellSpan(col, row, from, to) ? from : col;
    const TColor border = CellTextBorder(textCol, row);
    const TAlignment alignment = CellAlignment(textCol, row);
    const TVertAlignment vertAlignment = CellVertAlignment(textCol, row);
    const T_Wordwrap wrap = CellWordwrap(textCol, row);
    const std::string text = Cells(textCol, row);

    // The text moves one pixel right and down with the pressed button.
    if (pressed) {
        ++rect.Left;
        ++rect.Top;
    }
    // A 2-pixel margin on each side, plus 1 more on the side the text is aligned to.
    rect = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    unsigned flags = 0;
    switch (alignment) {
    case taLeftJustify:
        rect.Left += 1;
        break;
    case taRightJustify:
        flags |= dtRight;
        rect.Right -= 1;
        break;
    case taCenter:
        flags |= dtCenter;
        break;
    }
    if (wrap == ww_wordwrap) {
        flags |= dtWordBreak;
    } else if (wrap == ww_ellipsis) {
        flags |= dtEndEllipsis;
    }
    // Vertical alignment is set only for single-line text: no word wrap and no line breaks.
    // DrawText's vertical flags take effect only together with dtSingleLine.
    if (wrap != ww_wordwrap && text.find_first_of("\r\n") == std::string::npos) {
        flags |= dtSingleLine;
        switch (vertAlignment) {
        case vaTop:
            rect.Top += 1;
            break;
        case vaCenter:
            flags |= dtVCenter;
            break;
        case vaBottom:
            flags |= dtBottom;
            rect.Bottom -= 1;
            break;
        }
    }
    // Empty text draws nothing, but rect has already been moved to the text area.
    if (text.empty()) {
        return;
    }
    TCanvas& canvas = *Canvas();
    // The outline copies are drawn first, so the text in its own colour lies over them.
    if (border != clNone) {
        // Eight copies in the border colour, each one step away.
        const TColor own = canvas.Font().Color();
        canvas.Font().SetColor(border);
        const std::array<TRect, 8> copies = OutlineRects(rect, flags);
        for (const TRect& copy : copies) {
            canvas.DrawText(copy, text, flags);
        }
        canvas.Font().SetColor(own);
    }
    canvas.DrawText(rect, text, flags);
}

bool TRoseColoredGrid::SelectCell(int col, int row) {
    const bool result = TStringGrid::SelectCell(col, row);
    // With the current row highlighted, moving to another row repaints both the row left behind
    // and the new one.
    if (result && row != Row() && SelectedRowHightlight()) {
        InvalidateRow(Row());
        InvalidateRow(row);
    }
    return result;
}

// ---- fixed-cell buttons ----------------------------------------------------------------

void TRoseColoredGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TGridCoord cell = MouseToCell(x, y);
    // Stored for later steps; a double click comes as a press with ssDouble.
    paint_.doublePress = (shift & ssDouble) != 0;
    if (cell.X >= 0 && cell.Y >= 0) {
        const bool fixedCol = cell.X < FixedCols(), fixedRow = cell.Y < FixedRows();
        // A click in a fixed column reports its row, and one in a fixed row reports its column.
        // The fixed corner reports neither.
        if (fixedCol && !fixedRow && OnFixedRowClick) {
            OnFixedRowClick(*this, cell.Y);
        } else if (fixedRow && !fixedCol && OnFixedColClick) {
            OnFixedColClick(*this, cell.X);
        }
    }
    // Only the left button presses a fixed-cell button, and only within a fixed column or row.
    if (paint_.fixedButtons && button == mbLeft &&
        ((cell.X >= 0 && cell.X < FixedCols()) || (cell.Y >= 0 && cell.Y < FixedRows()))) {
        // OnCheckButton may veto the press by setting enabled to false.
        bool enabled = cell.X >= 0 && cell.Y >= 0 && IsFixedCell(cell.X, cell.Y);
        if (enabled && OnCheckButton) {
            OnCheckButton(*this, cell.X, cell.Y, enabled);
        }
        if (enabled) {
            if (shift & ssDouble) {
                // The double click is the grid's all the same: its event
                // comes before the button is pressed again.
                TStringGrid::DblClick();
            }
            // Mouse capture keeps moves and the release coming when the pointer leaves the grid.
            // The return keeps the base class from seeing this press.
            SetMouseCapture(true);
            paint_.pressing = true;
            paint_.pressedCol = cell.X;
            paint_.pressedRow = cell.Y;
            // TrackButton finds the pointer over the cell, so the button repaints pressed at once.
            TrackButton(x, y);
            return;
        }
    }
    TStringGrid::MouseDown(button, shift, x, y);
}

void TRoseColoredGrid::MouseMove(TShiftState shift, int x, int y) {
    // While a button is held, the pressed look follows whether the pointer is over it.
    if (paint_.pressing) {
        TrackButton(x, y);
    }
    // A hint belongs to one cell. Moving to another cell hides it and stops the tracking
    // ShowCellHint started.
    if (paint_.hintCol >= 0 || paint_.hintRow >= 0) {
        const TGridCoord cell = MouseToCell(x, y);
        if (cell.X != paint_.hintCol || cell.Y != paint_.hintRow) {
            CancelHint();
            paint_.hintCol = paint_.hintRow = -1;
            SetMouseTracking(false);
        }
    }
    TStringGrid::MouseMove(shift, x, y);
}

void TRoseColoredGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The click fires only if the pointer is released over the pressed cell. The values are read
    // before StopTracking clears them.
    if (paint_.pressing && paint_.pressedCol >= 0 && paint_.pressedRow >= 0) {
        TrackButton(x, y);
        const bool over = paint_.overPressed;
        const int col = paint_.pressedCol, row = paint_.pressedRow;
        StopTracking();
        // The counts are checked again, since the grid may have shrunk during the press.
        if (over && col < ColCount() && row < RowCount() && OnFixedCellClick) {
            OnFixedCellClick(*this, col, row);
        }
    }
    TStringGrid::MouseUp(button, shift, x, y);
    // A drag may have resized columns, so the last column is fitted again.
    if (paint_.autoAdjustLastCol) {
        AdjustLastCol();
    }
}

void TRoseColoredGrid::TrackButton(int x, int y) {
    bool over = false;
    TGridCoord cell;
    // A point outside the client area, such as -1, -1 from StopTracking, never counts as over the
    // button.
    if (paint_.pressing && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) {
        cell = MouseToCell(x, y);
        over = cell.X == paint_.pressedCol && cell.Y == paint_.pressedRow;
    }
    if (over != paint_.overPressed) {
        paint_.overPressed = over;
        // Both the cell under the pointer and the pressed cell are repainted, together with any
        // span they belong to.
        InvalidateSpanned(cell.X, cell.Y);
        InvalidateSpanned(paint_.pressedCol, paint_.pressedRow);
    }
}

void TRoseColoredGrid::InvalidateSpanned(int col, int row) {
    if (col < 0 || row < 0) {
        return;
    }
    const TRect rect = CellRect(col, row);
    int from = 0, to = 0;
    // A cell out of view has an empty rect and is invalidated as a plain cell; otherwise the whole
    // span is invalidated.
    if (rect.Width() > 0 && CellSpan(col, row, from, to)) {
        InvalidateRect(SpanRect(col, row, rect, from, to));
    } else {
        InvalidateCell(col, row);
    }
}

void TRoseColoredGrid::StopTracking() {
    // Does nothing when no button is held.
    if (!paint_.pressing && paint_.pressedCol < 0) {
        return;
    }
    paint_.pressing = false;
    // pressing is cleared first, so TrackButton sees the pointer as off the button and repaints it
    // raised before the cell is forgotten.
    TrackButton(-1, -1);
    paint_.pressedCol = paint_.pressedRow = -1;
    SetMouseCapture(false);
}

void TRoseColoredGrid::CancelMode() {
    StopTracking();
    TStringGrid::CancelMode();
}

// Scrolling ends a press, as do the column and row size changes below.
void TRoseColoredGrid::TopLeftChanged() {
    StopTracking();
}

void TRoseColoredGrid::ColWidthsChanged() {
    StopTracking();
    if (OnColWidthsChanged) {
        OnColWidthsChanged(*this);
    }
}

void TRoseColoredGrid::RowHeightsChanged() {
    StopTracking();
    if (OnRowHeightsChanged) {
        OnRowHeightsChanged(*this);
    }
}

// ---- cell hints ------------------------------------------------------------------------

void TRoseColoredGrid::HintRequest(THintInfo& info, bool& canShow) {
    ShowCellHint(info.HintStr, canShow, info);
}

void TRoseColoredGrid::ShowCellHint(std::string& hintStr, bool& canShow, THintInfo& info) {
    // Hints apply only when ShowCellHints is on and the hint is for this grid.
    if (!ShowCellHints || info.HintControl != this) {
        return;
    }
    const TGridCoord cell = MouseToCell(info.CursorPos.X, info.CursorPos.Y);
    paint_.hintCol = cell.X;
    paint_.hintRow = cell.Y;
    SetMouseTracking(true); // to see the pointer leave the cell
    const TRect rect = CellRect(cell.X, cell.Y);
    // The hint appears 6 pixels below the cell's bottom-left corner, in screen coordinates.
    info.HintPos = ClientToScreen({rect.Left, rect.Bottom + 6});
    hintStr = HintCell(cell.X, cell.Y);
    if (OnShowHintCell) {
        // The handler may change the text, the placement, or forbid the hint.
        OnShowHintCell(*this, cell.X, cell.Y, hintStr, canShow, info);
    }
}

// ---- column sizing and scroll bars -------------------------------------------------

TPoint TRoseColoredGrid::MeasureCellText(int col, int row) const {
    const TPoint size = MeasureText(CellFont(col, row), std::string(CellView(col, row)));
    // Adds a 4-pixel margin to a non-zero size only. Example: 37 becomes 41, and 0 stays 0.
    auto margin = [](int v) { return v + 4 <= 4 ? 0 : v + 4; };
    return {margin(size.X), margin(size.Y)};
}

void TRoseColoredGrid::AutoSizeCol(int col) {
    if (col < 0 || col >= ColCount()) {
        return;
    }
    int width = 0;
    for (int r = 0; r < RowCount(); ++r) {
        // Empty cells are skipped, so a column that is all empty gets width 0.
        if (!CellView(col, r).empty()) {
            width = std::max(width, MeasureCellText(col, r).X);
        }
    }
    SetColWidths(col, width);
}

void TRoseColoredGrid::AutoSizeCols() {
    for (int c = ColCount() - 1; c >= 0; --c) {
        AutoSizeCol(c);
    }
}

void TRoseColoredGrid::AdjustLastCol() {
    if (ColCount() == 0) {
        return;
    }
    std::int64_t sum = 0;
    // Sums every column but the last, stopping once the sum reaches the client width. The last
    // column is set only when the others leave room.
    for (int c = 0; c < ColCount() - 1 && sum < ClientWidth(); ++c) {
        sum += ColWidths(c);
    }
    // With any vertical lines on, each column's line is counted.
    const std::int64_t lines =
        (Options() & (goVertLine | goFixedVertLine)) ? std::int64_t{ColCount()} * GridLineWidth() : 0;
    if (sum < ClientWidth()) {
        SetColWidths(ColCount() - 1, static_cast<int>(std::max<std::int64_t>(ClientWidth() - sum - lines, 0)));
    }
}

void TRoseColoredGrid::Resize() {
    if (paint_.autoAdjustLastCol) {
        AdjustLastCol();
    }
}

void TRoseColoredGrid::ScrollBarsChanged(TScrollStyle which, bool& horizontal, bool& vertical) {
    // The handler may change which scroll bars are shown.
    if (OnShowScrollBars) {
        OnShowScrollBars(*this, which, horizontal, vertical);
    }
}

void TRoseColoredGrid::ThumbDragged(TScrollBarKind kind, int position) {
    // Scrolls as the thumb is dragged only when RedrawWhileScroll is set.
    if (RedrawWhileScroll) {
        ScrollTo(kind, position);
    }
}

} // namespace norvalt
