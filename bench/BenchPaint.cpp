// norvalt-bench's paint rows: paint (one full frame with the grid in the
// middle of N rows; baseline: the same at 1,000 rows) and paint-gradient (the
// same frame with row gradients and the current row highlighted; baseline:
// the plain frame at 1,000 rows), at each size up to --max.
#include "bench/Bench.h"

#include <QImage>
#include <QWidget>

#include "app/Form1.h"

namespace norvalt::bench {

namespace {

double PaintFrame(TForm1& form) {
    (void)form.Widget()->grab();
    const auto t0 = Clock::now();
    const int frames = 5;
    for (int i = 0; i < frames; ++i) {
        form.DataGrid.Invalidate();
        (void)form.Widget()->grab();
    }
    return Seconds(t0, Clock::now()) / frames;
}

} // namespace

// One full frame in the middle of the records, plain and with row
// gradients and the current row highlighted, beside the plain frame at
// 1,000 rows; the best of three, taken in turns.
void PaintRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report) {
    form.DataGrid.SetTopRow(static_cast<int>(n / 2));
    TForm1 small;
    small.Show();
    small.DataGrid.SetRowCount(1002);
    for (int r = 1; r <= 1000; ++r) {
        for (int c = 0; c < 19; ++c) {
            small.DataGrid.SetCells(c, r, form.DataGrid.CellView(c, r));
        }
    }
    small.DataGrid.SetTopRow(500);
    const auto [paintLarge, paintSmall] = BestInTurns(
        3, [&] { return PaintFrame(form); }, [&] { return PaintFrame(small); });
    report({"paint", n, paintLarge, "s", paintSmall});
    form.DataGrid.SetRowGradient(true);
    form.DataGrid.SetSelectedRowHightlight(true);
    form.DataGrid.SetRow(static_cast<int>(n / 2) + 3);
    const auto [paintGradient, paintPlain] = BestInTurns(
        3, [&] { return PaintFrame(form); }, [&] { return PaintFrame(small); });
    form.DataGrid.SetRowGradient(false);
    form.DataGrid.SetSelectedRowHightlight(false);
    report({"paint-gradient", n, paintGradient, "s", paintPlain});
}

} // namespace norvalt::bench
