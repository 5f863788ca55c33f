/*
 * Draws the toolkit's shapes, edges, bitmaps and texts through a borrowed QPainter, translating
 * its colours, fonts, brushes and rectangles with the QtBridge helpers. TCanvas keeps its own
 * font, brush and pen colour and hands them to the painter only when a call draws. Text calls
 * apply the font through UseFont, fills read the brush and lines read the pen colour, so a setting
 * changed between calls takes effect at the next draw. TBitmap owns a QImage that the canvas
 * stretches into a rectangle. MeasureText sizes a text without a painter, counting lines the way
 * DrawText breaks them.
 */
#include "toolkit/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "toolkit/QtBridge.h"

namespace norvalt {

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}
TBitmap::TBitmap(int width, int height, TColor fill)
    : image_(std::make_unique<QImage>(width, height, QImage::Format_RGB32)) {
    image_->fill(ToQColor(fill));
}
TBitmap::~TBitmap() = default;
// The image is copied into a fresh QImage, so two bitmaps never share one owned pointer.
TBitmap::TBitmap(const TBitmap& other) : image_(std::make_unique<QImage>(*other.image_)) {}
TBitmap& TBitmap::operator=(const TBitmap& other) {
    *image_ = *other.image_;
    return *this;
}
int TBitmap::Width() const {
    return image_->width();
}
int TBitmap::Height() const {
    return image_->height();
}
bool TBitmap::Empty() const {
    return image_->isNull();
}

// Writes outside the image are ignored rather than passed on to QImage.
void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x >= 0 && y >= 0 && x < image_->width() && y < image_->height()) {
        const TColor c = ColorToRGB(color);
        // The converted colour's low byte becomes red, the next byte green and the third blue.
        image_->setPixel(x, y,
                         qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                              static_cast<int>((c >> 16) & 0xFF)));
    }
}

TCanvas::TCanvas(QPainter& painter) : painter_(painter) {}

void TCanvas::UseFont() {
    painter_.setFont(ToQFont(font_));
    painter_.setPen(ToQColor(font_.Color()));
}

void TCanvas::FillRect(const TRect& rect) {
    static constexpr Qt::BrushStyle kPatterns[] = {
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern,
    };
    // The mask keeps the index within the table's eight entries. For example, style 6 picks
    // CrossPattern, and style 1 picks NoBrush, which draws nothing.
    const Qt::BrushStyle pattern = kPatterns[brush_.Style() & 7];
    if (pattern == Qt::SolidPattern) {
        painter_.fillRect(ToQRect(rect), ToQColor(brush_.Color()));
    } else if (pattern != Qt::NoBrush) {
        painter_.fillRect(ToQRect(rect), QBrush(ToQColor(brush_.Color()), pattern));
    }
}

void TCanvas::FrameRect(const TRect& rect) {
    painter_.setPen(ToQColor(brush_.Color()));
    painter_.setBrush(Qt::NoBrush);
    // A 1-pixel QPainter outline covers width + 1 pixels, so subtracting one keeps the frame
    // inside the rectangle. For example, {0,0,10,10} outlines pixels 0 to 9.
    painter_.drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
    painter_.setPen(ToQColor(penColor_));
    painter_.drawLine(x1, y1, x2, y2);
}

void TCanvas::Frame3D(TRect& rect, TColor topLeft, TColor bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        // Right and Bottom are exclusive, so r and b are the last pixel column and row.
        const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
        painter_.setPen(ToQColor(topLeft));
        painter_.drawLine(l, t, r, t);
        painter_.drawLine(l, t, l, b);
        painter_.setPen(ToQColor(bottomRight));
        painter_.drawLine(l, b, r, b);
        painter_.drawLine(r, t, r, b);
        // The caller's rectangle shrinks by one pixel on each pass. With width 2, {0,0,10,10}
        // comes back as {2,2,8,8}.
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
}

void TCanvas::DrawEdge(const TRect& rect, TEdgeStyle style, unsigned sides) {
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return;
    }
    // Only esRaisedInner counts as raised; every other style draws sunken, with the dark colour at
    // the top and left.
    const bool raised = style == esRaisedInner;
    const QColor light = ToQColor(raised ? clBtnHighlight : cl3DLight);
    const QColor dark = ToQColor(raised ? clBtnShadow : cl3DDkShadow);
    const QColor topLeft = raised ? light : dark;
    const QColor bottomRight = raised ? dark : light;
    const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
    // Right and bottom are drawn first, so the top and left edges, drawn last, own the top-right
    // and bottom-left corner pixels.
    if (sides & bfRight) {
        painter_.fillRect(QRect(r, t, 1, b - t + 1), bottomRight);
    }
    if (sides & bfLeft) {
        painter_.fillRect(QRect(l, t, 1, b - t + 1), topLeft);
    }
    if (sides & bfBottom) {
        painter_.fillRect(QRect(l, b, r - l + 1, 1), bottomRight);
    }
    if (sides & bfTop) {
        painter_.fillRect(QRect(l, t, r - l + 1, 1), topLeft);
    }
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // Subtracting one keeps the dotted outline inside the rectangle, as in FrameRect.
    painter_.drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
    if (!bitmap.Empty()) {
        painter_.drawImage(ToQRect(rect), bitmap.Image());
    }
}

void TCanvas::GradientFillHorizontal(const TRect& rect, TColor from, TColor to) {
    QLinearGradient g(rect.Left, 0, rect.Right, 0);
    g.setColorAt(0, ToQColor(from));
    g.setColorAt(1, ToQColor(to));
    painter_.fillRect(ToQRect(rect), g);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    UseFont();
    const QFontMetrics m(painter_.font());
    // drawText places text by its baseline, so adding the ascent turns the requested top edge into
    // that baseline.
    painter_.drawText(x, y + m.ascent(), ToQString(text));
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    FillRect(rect);
    // save and restore confine the clip to this call, and IntersectClip keeps any clip the painter
    // already had.
    painter_.save();
    painter_.setClipRect(ToQRect(rect), Qt::IntersectClip);
    TextOut(x, y, text);
    painter_.restore();
}

void TCanvas::DrawText(const TRect& rect, const std::string& text, unsigned flags) {
    UseFont();
    int qtFlags = 0;
    // When both flags are set, centring wins over right alignment, and vertical centring wins over
    // bottom. For example, dtCenter | dtRight centres the text.
    qtFlags |= (flags & dtCenter) ? Qt::AlignHCenter : (flags & dtRight) ? Qt::AlignRight : Qt::AlignLeft;
    qtFlags |= (flags & dtVCenter) ? Qt::AlignVCenter : (flags & dtBottom) ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & dtWordBreak) {
        qtFlags |= Qt::TextWordWrap;
    }
    QString s = ToQString(text);
    // CR and CR LF become LF, so Qt starts a new line at each of them. With dtSingleLine the text
    // is left as it is.
    if (!(flags & dtSingleLine)) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    const QRect r = ToQRect(rect);
    if (flags & dtEndEllipsis) {
        // The whole string is elided to the rectangle's width, not each line separately.
        s = QFontMetrics(painter_.font()).elidedText(s, Qt::ElideRight, r.width());
    }
    if (!(flags & dtNoClip)) {
        painter_.save();
        painter_.setClipRect(r, Qt::IntersectClip);
        painter_.drawText(r, qtFlags, s);
        painter_.restore();
    } else {
        painter_.drawText(r, qtFlags, s);
    }
}

TPoint MeasureText(const TFont& font, const std::string& text) {
    // An empty text measures 0, 0 without building font metrics.
    if (text.empty()) {
        return {};
    }
    const QFontMetrics m(ToQFont(font));
    QString s = ToQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A zero-sized rectangle with no wrap flag makes the box as wide as the widest line.
    const QRect box = m.boundingRect(QRect(0, 0, 0, 0), Qt::AlignRight | Qt::AlignTop, s);
    // Lines are the font's height apart, as the system's own text measure
    // counts them; Qt's box would add the font's leading between lines, which
    // some fonts have and others not.
    const auto lines = static_cast<int>(s.count(QLatin1Char('\n'))) + 1;
    // For example, "ab\r\ncd" normalises to one LF, which gives two lines, so the height is 2 ×
    // m.height().
    return {box.width(), lines * m.height()};
}

TPoint TCanvas::TextExtent(const std::string& text) {
    const QFontMetrics m(ToQFont(font_));
    // The advance is measured as one line; line breaks are not counted, so the height is always
    // one line.
    return {m.horizontalAdvance(ToQString(text)), m.height()};
}

} // namespace norvalt
