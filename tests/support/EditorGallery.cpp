/*
 * Builds a picture of the grid's in-place editor from two live edits on one form. Callbacks give
 * column 1 a pick list validated against the bond codes, column 4 an ellipsis button and every
 * other column a plain editor. Price and rate cells are limited to 3 integer and 2 fraction
 * digits, up to 999.99. The form is shown and the grid focused before any key is sent. The first
 * edit is escaped before the second starts, so only one editor is open for each snapshot. The two
 * snapshots are stacked with a 12-pixel grey strip between them.
 */
#include "EditorGallery.h"

#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "UiDriver.h"
#include "grid/GridInplaceEdit.h"
#include "grid/PopupListbox.h"
#include "grid/RoseColoredGrid.h"
#include "toolkit/Form.h"

namespace norvalt::test {

QImage EditorGallery() {
    TForm form;
    form.SetClientSize(560, 200);
    TRoseColoredGrid grid(&form);
    grid.SetAlign(alClient);
    grid.SetColCount(5);
    grid.SetRowCount(7);
    grid.SetColWidths(0, 30);
    grid.SetColWidths(1, 110);
    grid.SetColWidths(2, 90);
    grid.SetColWidths(3, 90);
    grid.SetColWidths(4, 200);
    grid.SetOptions(grid.Options() | goEditing);
    const char* headings[] = {"", "Bond", "Price", "Rate", "Note"};
    for (int c = 0; c < 5; ++c) {
        grid.SetCells(c, 0, headings[c]);
    }
    const std::vector<std::string> bonds = {"A12101", "A12102", "A13005", "B20011", "B21007",
                                            "C30021", "C30022", "D40001", "D40017", "E50002"};
    for (int r = 1; r < 7; ++r) {
        grid.SetCells(0, r, std::to_string(r));
        // r * 3 % 10 picks a spread of codes: row 1 takes index 3 ("B20011") and row 2 takes index
        // 6 ("C30021").
        grid.SetCells(1, r, bonds[static_cast<std::size_t>(r * 3 % 10)]);
        grid.SetCells(2, r, std::to_string(95 + r) + ".50");
        grid.SetCells(3, r, "1.2" + std::to_string(r));
        // Odd rows get "settled" and even rows an empty note.
        grid.SetCells(4, r, r % 2 ? "settled" : "");
    }
    grid.AlignCol(2, taRightJustify);
    grid.AlignCol(3, taRightJustify);
    grid.OnGetEditStyle = [](auto&, int c, int, TInplaceEditStyle& style) {
        style = c == 1 ? iePickList : c == 4 ? ieEllipsis : ieSimple;
    };
    grid.OnInquireValidateEditWithList = [](auto&, int c, int, bool& result) { result = c == 1; };
    grid.OnGetPicklist = [&bonds](auto&, int, int, std::vector<std::string>& list) { list = bonds; };
    grid.OnInquireCellEditInfo = [](auto&, int c, int, double& maxValue, double&, unsigned& integerPart,
                                    unsigned& fractionPart, unsigned&, std::string&) {
        if (c == 2 || c == 3) {
            maxValue = 999.99;
            integerPart = 3;
            fractionPart = 2;
        }
    };
    ShowActive(form);
    grid.SetFocus();
    Settle();

    // The first grab is thrown away. The image kept is taken after a further Settle.
    auto snapshot = [&]() {
        Settle();
        (void)Grab(form.Widget());
        Settle();
        QImage shot = Grab(form.Widget());
        TGridInplaceEdit* editor = grid.GridEditor();
        if (editor && editor->ListVisible()) {
            // The list is a window of its own: painted in at its place.
            const QImage list = Grab(editor->ActiveList()->Widget());
            const TRect at = editor->ActiveList()->ScreenRect();
            const QPoint origin = form.Widget()->mapToGlobal(QPoint(0, 0));
            const QPoint offset(at.Left - origin.x(), at.Top - origin.y());
            // The canvas grows downward to fit a list that hangs below the form. For example, a
            // 200-pixel shot with a 120-pixel list at y = 150 needs 270 pixels. Its width stays
            // the shot's, so a list reaching past the right edge is cut.
            QImage both(shot.width(), std::max(shot.height(), offset.y() + list.height()), QImage::Format_RGB32);
            both.fill(Qt::white);
            QPainter painter(&both);
            painter.drawImage(0, 0, shot);
            painter.drawImage(offset, list);
            return both;
        }
        return shot;
    };

    // The ellipsis button on a note being typed.
    grid.FocusCell(4, 2, true);
    // F2 opens the editor on the focused note cell, and the text is then typed into the editor's
    // widget.
    PressKey(InputWidget(grid), Qt::Key_F2);
    TypeText(grid.InplaceEditor()->Widget(), "call back");
    const QImage ellipsis = snapshot();
    PressKey(grid.InplaceEditor()->Widget(), Qt::Key_Escape);
    Settle();

    // The pick list dropped down under a bond cell, "A1" typed.
    grid.SetCells(1, 3, "");
    grid.FocusCell(1, 3, true);
    PressKey(InputWidget(grid), Qt::Key_F2);
    TypeText(grid.InplaceEditor()->Widget(), "A1");
    Settle();
    // The list is dropped explicitly after typing, then snapshotted with the typed text in place.
    grid.GridEditor()->DropDown();
    const QImage picking = snapshot();

    QImage image(std::max(ellipsis.width(), picking.width()), ellipsis.height() + 12 + picking.height(),
                 QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    QPainter painter(&image);
    painter.drawImage(0, 0, ellipsis);
    painter.drawImage(0, ellipsis.height() + 12, picking);
    return image;
}

} // namespace norvalt::test
