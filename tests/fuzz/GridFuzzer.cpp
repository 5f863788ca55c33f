// A window's stream read into a real record grid: the grid's published
// entries, its cell texts and its layered formatting records. Any bytes
// either raise EReadError or leave a grid. Invariants:
// - a grid that was read writes a stream that reads into a fresh grid and
//   writes the same bytes again;
// - a grid whose read failed part-way, like one that was read, keeps its
//   counts, cells and sizes consistent and paints without fault.
#include "FuzzCheck.h"

#include <QImage>
#include <QPainter>

#include "grid/RoseColoredGrid.h"
#include "toolkit/Application.h"
#include "toolkit/ComponentStream.h"
#include "toolkit/Filer.h"
#include "toolkit/Form.h"

#include <memory>
#include <string>

using namespace norvalt;

namespace {

// The window the grids live in, and the image they paint into.
struct Host {
    Host() : image(320, 200, QImage::Format_RGB32) {}
    TForm form;
    QImage image;
};
Host* host = nullptr;

void CheckConsistent(TRoseColoredGrid& grid) {
    const int cols = grid.ColCount();
    const int rows = grid.RowCount();
    FUZZ_CHECK(cols >= 0 && rows >= 0);
    FUZZ_CHECK(grid.FixedCols() <= cols && grid.FixedRows() <= rows);
    if (cols > 0 && rows > 0) {
        // The corners of the grid read as texts.
        (void)grid.Cells(0, 0);
        (void)grid.Cells(cols - 1, rows - 1);
        (void)grid.ColWidths(cols - 1);
        (void)grid.RowHeights(rows - 1);
    }
    QPainter painter(&host->image);
    grid.PaintTo(painter, TRect{0, 0, host->image.width(), host->image.height()});
}

std::unique_ptr<TRoseColoredGrid> NewGrid() {
    auto grid = std::make_unique<TRoseColoredGrid>(&host->form);
    grid->Name = "Grid";
    grid->SetBounds(0, 0, 320, 200);
    return grid;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application and the window live until the process ends: Qt's own
    // exit routines must not run after the statics they use are gone.
    static TApplication* app = new TApplication(*argc, *argv);
    (void)app;
    host = new Host;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto grid = NewGrid();
    try {
        ReadComponents(fuzz::Bytes(data, size), {grid.get()});
    } catch (const EReadError&) {
        CheckConsistent(*grid);
        return 0;
    }
    CheckConsistent(*grid);

    const std::string written = WriteComponents({grid.get()});
    // The copy takes the window alone: an aligned grid is placed beside the
    // other aligned controls of its window.
    grid.reset();
    auto again = NewGrid();
    try {
        ReadComponents(written, {again.get()});
    } catch (const EReadError& e) {
        std::fprintf(stderr, "a written grid does not read back: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    const std::string rewritten = WriteComponents({again.get()});
    if (rewritten != written) {
        // Where the two streams part, with the bytes around it.
        std::size_t at = 0;
        while (at < written.size() && at < rewritten.size() && written[at] == rewritten[at]) {
            ++at;
        }
        const std::size_t from = at > 48 ? at - 48 : 0;
        std::fprintf(stderr, "written %zu bytes, rewritten %zu; they part at %zu:\n", written.size(),
                     rewritten.size(), at);
        for (const std::string* s : {&written, &rewritten}) {
            for (std::size_t i = from; i < s->size() && i < at + 32; ++i) {
                const auto c = static_cast<unsigned char>((*s)[i]);
                std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
            }
            std::fprintf(stderr, "\n");
        }
    }
    FUZZ_CHECK(rewritten == written);
    return 0;
}
