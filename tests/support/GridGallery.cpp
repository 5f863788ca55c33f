/*
 * Builds one picture of the grid's painting. A decorated grid on a form gets column gradients, an
 * outlined column, wrapped and ellipsised texts, and a span over columns 1 to 3 of row 6. Once the
 * form is shown, a fixed heading is pressed and held and a hint is asked for a cell. The form is
 * then grabbed with the press still down. The hint window is not part of that grab, so its box and
 * text are painted into the image by hand. Only after that is the mouse released.
 */
#include "GridGallery.h"

#include <QPainter>

#include "UiDriver.h"
#include "grid/RoseColoredGrid.h"
#include "text/Literal.h"
#include "toolkit/Form.h"

namespace norvalt::test {

using namespace norvalt::literals;

QImage GridGallery() {
    TForm form;
    form.SetClientSize(760, 330);
    TRoseColoredGrid grid(&form);
    grid.SetAlign(alClient);
    grid.SetColCount(6);
    grid.SetRowCount(9);
    grid.SetDefaultRowHeight(30);
    grid.SetRowHeights(0, 38);
    grid.SetColWidths(0, 70);
    for (int c = 1; c < 6; ++c) {
        grid.SetColWidths(c, 130);
    }
    grid.SetRowHeights(4, 48);
    grid.SetDecorated(true);
    grid.SetFixedButtons(true);
    grid.ShowHint = true;
    grid.FixedFont().SetStyle(fsBold);
    grid.FixedFont().SetColor(clWhite);
    grid.FixedAlignRow(0, taCenter);
    grid.FixedAlignCol(0, taCenter);
    const char* headings[] = {"", "Row gradient", "Column gradient", "Outline", "Wrapped", "Ellipsis"};
    for (int c = 0; c < 6; ++c) {
        grid.SetCells(c, 0, headings[c]);
    }
    for (int r = 1; r < 9; ++r) {
        grid.SetCells(0, r, std::to_string(r));
        // The text ends with r * 1250, so row 2 shows 2500.
        grid.SetCells(1, r, u8"債券 "_b5 + std::to_string(r * 1250));
        grid.SetCells(2, r, std::to_string(r * 7) + ".25");
        grid.SetCells(3, r, "A&B " + std::to_string(r));
        grid.SetCells(4, r, "words that wrap onto a second line");
        grid.SetCells(5, r, "a text too long for its column, cut short");
    }
    grid.PropCol(2).GradientBeginColor = RGB(255, 240, 160);
    grid.PropCol(2).GradientEndColor = RGB(255, 140, 40);
    grid.AlignCol(2, taRightJustify);
    grid.AlignCol(3, taCenter);
    grid.PropCol(3).TextBorder = RGB(0, 0, 128);
    grid.FontCol(3).SetColor(clWhite);
    grid.FontCol(3).SetStyle(fsBold);
    grid.PropCol(4).Wordwrap = ww_wordwrap;
    grid.PropCol(5).Wordwrap = ww_ellipsis;
    grid.AlignCol(1, taCenter);
    // Row 6: one text spanning columns 1 to 3 on its own brush.
    grid.SetCells(1, 6, "A span over three columns, centred, in its first column's text");
    // All three cells share SpanFrom 1 and SpanTo 3 with the same colour. The text is set only in
    // column 1, and it is that text the span shows.
    for (int c = 1; c <= 3; ++c) {
        grid.PropCell(c, 6).SpanFrom = 1;
        grid.PropCell(c, 6).SpanTo = 3;
        grid.SetColorCell(c, 6, RGB(210, 235, 255));
        grid.FontCell(c, 6).SetColor(RGB(0, 0, 128)); // each cell of a span paints it in its own font
    }
    grid.SetHintCell(4, 7, "The hint of cell (4, 7)");
    grid.SetRow(3);
    grid.SetCol(2);

    ShowActive(form);
    Settle();
    // Hold the heading of column 3 down, and rest the pointer on cell (4, 7).
    const TRect pressed = grid.CellRect(3, 0);
    // The press lands 10 pixels inside the heading cell of column 3. It stays down through the
    // grab and is released only after the image is taken.
    grid.SendMouseDown(mbLeft, ssLeft, pressed.Left + 10, pressed.Top + 10);
    const TRect hinted = grid.CellRect(4, 7);
    THintInfo hint;
    // ActivateHint reports whether a hint shows and fills in its text and screen position. Without
    // a hint, the image is returned as grabbed.
    const bool shown = grid.ActivateHint({hinted.Left + 20, hinted.Top + 10}, hint);
    Settle();
    (void)Grab(form.Widget());
    QImage image = Grab(form.Widget());

    if (shown) {
        // The hint window is a window of its own: draw it where it shows.
        const QPoint at = form.Widget()->mapFromGlobal(QPoint(hint.HintPos.X, hint.HintPos.Y));
        QPainter painter(&image);
        const QString text = QString::fromStdString(hint.HintStr);
        // The text's bounds are padded 5 pixels left and right and 3 above and below. The box is
        // then moved so its top-left corner lands on the hint's position.
        const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-5, -3, 5, 3);
        const QRect placed = box.translated(at - box.topLeft());
        painter.fillRect(placed, QColor(255, 255, 225));
        painter.setPen(Qt::black);
        // The rectangle is shrunk by one pixel so the border is drawn inside the filled box.
        painter.drawRect(placed.adjusted(0, 0, -1, -1));
        painter.drawText(placed, Qt::AlignCenter, text);
    }
    grid.SendMouseUp(mbLeft, 0, pressed.Left + 10, pressed.Top + 10);
    return image;
}

} // namespace norvalt::test
