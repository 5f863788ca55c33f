// norvalt-bench's rows of the grid, on the Tran01 records imported at the
// largest size: find (the find bar looking for a text only the last record
// holds, from row 1; baseline: the same rows' bytes searched plainly),
// checkall (全部檢查 on the Tran01 page until its window is painted;
// baseline: norvalt-media check of the same file) and check (the other way
// round), sort-random and sort-sorted (the grid sorted by 成交序號; baseline:
// a stable sort of that column's texts alone), sort-memory (resident-size
// growth per record through the sort), copy (the whole grid to the
// clipboard; baseline: the same text made without the clipboard) and paste
// (that text pasted into an empty grid; baseline: the same from the text
// without the clipboard). Then heading-sort (the records sorted by a number
// column's heading; baseline: the grid's own text sort of that column),
// undo-sort (undoing it; baseline: the heading sort), undo-delete and
// redo-delete (a 刪除 in the middle undone and redone; baseline: the 刪除),
// and undo-history (heap bytes of 1,000 single-record steps; baseline: the
// history's own estimate).
#include "bench/Bench.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <span>
#include <sstream>
#include <string_view>
#include <time.h>

#include "app/CheckAll.h"
#include "app/CheckAllWindow.h"
#include "app/FindBar.h"
#include "app/Form1.h"
#include "toolkit/ScriptedDialogs.h"
#include "tools/MediaTool.h"

namespace norvalt::bench {

// The find bar looking for a text that only the last record holds, from the
// first record on, beside a plain search of the same rows' bytes.
void FindRow(TForm1& form, std::size_t n, const std::function<void(Row)>& report) {
    TRoseColoredGrid& grid = form.DataGrid;
    const int last = static_cast<int>(n);
    const std::string unique = "Z9Q8X7W6V5";
    const std::string saved = grid.Cells(4, last);
    grid.SetCells(4, last, unique);
    const double find = Best(3, [&] {
        grid.FocusCell(0, 1, true);
        form.FindBar->Open();
        form.FindBar->FindEdit.SetText({});
        const auto t0 = Clock::now();
        form.FindBar->FindEdit.SetText(unique); // typing searches from the current cell
        const double seconds = Seconds(t0, Clock::now());
        if (grid.Row() != last || grid.Col() != 4 || form.FindBar->MatchCount() != 1) {
            std::fprintf(stderr, "the find went wrong (row %d)\n", grid.Row());
            return 1e100;
        }
        return seconds;
    });
    const double plain = Best(3, [&] {
        const auto t0 = Clock::now();
        int found = -1;
        for (int r = 1; r <= last; ++r) {
            if (grid.Store().RowBytes(r).find(unique) != std::string_view::npos) {
                found = r;
            }
        }
        const double seconds = Seconds(t0, Clock::now());
        return found == last ? seconds : 1e100;
    });
    report({"find", n, find, "s", plain});
    form.FindBar->Close();
    grid.SetCells(4, last, saved);
}

// 全部檢查 on the imported records until its window is painted, beside the
// command-line check of the same file (checkall), and the other way round
// (check); the best of three, taken in turns.
void CheckAllRow(TForm1& form, std::size_t n, const std::filesystem::path& file,
                 const std::function<void(Row)>& report) {
    // The processor time too: on a busy machine the wall-clock figure tells
    // little about the work itself.
    auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    };
    bool fine = true;
    const auto [checkAll, tool] = BestInTurns(
        3,
        [&] {
            const double cpu0 = cpu();
            const auto t0 = Clock::now();
            form.CheckAll->Button(0).Click();
            (void)form.CheckAll->Window()->Widget()->grab();
            const double seconds = Seconds(t0, Clock::now());
            const double cpuSeconds = cpu() - cpu0;
            if (form.CheckAll->Checked() != static_cast<int>(n)) {
                std::fprintf(stderr, "the check of every record went wrong (%d checked)\n",
                             form.CheckAll->Checked());
                fine = false;
            }
            std::fprintf(stderr, "checkall: %d of %zu records failed, %zu messages; %.3f s of processor time\n",
                         form.CheckAll->FailedRecords(), n, form.CheckAll->Messages().size(), cpuSeconds);
            form.CheckAll->Window()->Close();
            return seconds;
        },
        [&] {
            // The messages go on as they come, as to a terminal, rather
            // than into a string that grows to a hundred megabytes.
            TOutputSink messages;
            std::ostringstream out;
            std::ostream err(&messages);
            const auto c0 = Clock::now();
            RunMediaTool({"check", file.string()}, out, err);
            const double seconds = Seconds(c0, Clock::now());
            std::fprintf(stderr, "check: %zu lines, %zu bytes of messages, hash %016llx\n", messages.Lines(),
                         messages.Bytes(), static_cast<unsigned long long>(messages.Hash()));
            return seconds;
        });
    if (fine) {
        report({"checkall", n, checkAll, "s", tool});
        report({"check", n, tool, "s", checkAll});
    }
}

// Sorting the grid by 成交序號 (column 2) in random order and again sorted,
// with the grid's memory growth per record, beside sorting the column's texts
// alone.
void SortRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report) {
    TRoseColoredGrid& grid = form.DataGrid;
    const int last = static_cast<int>(n);
    TXorShift next(0x9E3779B97F4A7C15ull);
    for (int r = 1; r <= last; ++r) {
        grid.SetCells(2, r, std::to_string(next() % 1000000));
    }
    auto textsSort = [&] {
        std::vector<std::string_view> texts;
        texts.reserve(n);
        for (int r = 1; r <= last; ++r) {
            texts.push_back(grid.CellView(2, r));
        }
        const auto t0 = Clock::now();
        std::stable_sort(texts.begin(), texts.end());
        return Seconds(t0, Clock::now());
    };
    const double baseline = textsSort();
    malloc_trim(0);
    const std::size_t before = ResidentBytes();
    auto sort = [&] {
        const auto t0 = Clock::now();
        grid.Sort(2, 1, last, true, true);
        return Seconds(t0, Clock::now());
    };
    const double random = sort();
    malloc_trim(0);
    const std::size_t after = ResidentBytes();
    report({"sort-random", n, random, "s", baseline});
    const double sorted = sort();
    report({"sort-sorted", n, sorted, "s", textsSort()});
    report({"sort-memory", n,
            static_cast<double>(after > before ? after - before : 0) / static_cast<double>(n),
            "bytes_per_record", std::nullopt});
}

// Copying the whole grid to the clipboard and pasting it into an empty grid,
// beside the same through a byte string without the clipboard; each the best
// of three, taken in turns with its baseline.
void ClipboardRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report) {
    TRoseColoredGrid& grid = form.DataGrid;
    const int last = static_cast<int>(n);
    const TGridRect all{0, 0, -1, -1};
    std::string text;
    const auto [copy, copyStream] = BestInTurns(
        3,
        [&] {
            const auto c0 = Clock::now();
            grid.CopyToClipboard('\t', all);
            return Seconds(c0, Clock::now());
        },
        [&] {
            const auto s0 = Clock::now();
            text = grid.CopyToStream('\t', all);
            return Seconds(s0, Clock::now());
        });
    report({"copy", n, copy, "s", copyStream});

    auto pasteInto = [&](const std::function<void(TRoseColoredGrid&)>& paste) {
        TForm1 empty;
        empty.DataGrid.SetSelection({0, 0, 0, 0});
        const auto p0 = Clock::now();
        paste(empty.DataGrid);
        const double seconds = Seconds(p0, Clock::now());
        if (empty.DataGrid.RowCount() != grid.RowCount() ||
            empty.DataGrid.Cells(2, last) != grid.Cells(2, last)) {
            std::fprintf(stderr, "the paste of %zu records went wrong (%d rows)\n", n,
                         empty.DataGrid.RowCount());
        }
        return seconds;
    };
    grid.CopyToClipboard('\t', all);
    const auto [paste, pasteStream] = BestInTurns(
        3, [&] { return pasteInto([&](TRoseColoredGrid& g) { g.PasteFromClipboard('\t', all); }); },
        [&] { return pasteInto([&](TRoseColoredGrid& g) { g.PasteFromStream(text, '\t', all); }); });
    report({"paste", n, paste, "s", pasteStream});
}

// The heading sort of the records by 總成交金額 (a number column; baseline:
// the grid's own sort of that column's texts), and undoing it (baseline: the
// sort); undoing and redoing a 刪除 of a record in the middle (baseline: the
// 刪除 itself); the heap the history takes for 1,000 single-record changes
// (baseline: its own estimate of its bytes).
void UndoAndHeadingSort(TForm1& form, ScriptedDialogs& dialogs, std::size_t n,
                        const std::function<void(Row)>& report) {
    TRoseColoredGrid& grid = form.DataGrid;
    const int last = static_cast<int>(n);
    const auto g0 = Clock::now();
    grid.Sort(12, 1, last, true, true);
    const double gridSort = Seconds(g0, Clock::now());
    // A different order again, so that the heading sort has work to do.
    grid.Sort(2, 1, last, true, true);
    const auto h0 = Clock::now();
    form.SortRecords(12, true);
    const double headingSort = Seconds(h0, Clock::now());
    if (form.SortColumn() != 12 || grid.CellView(2, last + 1) != "") {
        std::fprintf(stderr, "the heading sort of %zu records went wrong\n", n);
    }
    report({"heading-sort", n, headingSort, "s", gridSort});
    const auto u0 = Clock::now();
    form.UndoRecords();
    report({"undo-sort", n, Seconds(u0, Clock::now()), "s", headingSort});

    const int row = last / 2;
    form.FEditRow = row;
    form.Tran01.ShowTran01Row(row);
    const std::string deleted = grid.Cells(2, row);
    dialogs.QueueAnswer(mrYes);
    const auto d0 = Clock::now();
    form.Tran01.Tran01_DeleteBTN.Click();
    const double deletion = Seconds(d0, Clock::now());
    const auto u1 = Clock::now();
    form.UndoRecords();
    const double undo = Seconds(u1, Clock::now());
    if (grid.Cells(2, row) != deleted || grid.RowCount() != last + 2) {
        std::fprintf(stderr, "undoing the 刪除 in %zu records went wrong\n", n);
    }
    const auto r0 = Clock::now();
    form.RedoRecords();
    const double redo = Seconds(r0, Clock::now());
    report({"undo-delete", n, undo, "s", deletion});
    report({"redo-delete", n, redo, "s", deletion});

    // 1,000 changes of one record each, as a 修改 makes them.
    TForm1 small;
    small.DataGrid.SetRowCount(1002);
    for (int r = 1; r <= 1000; ++r) {
        std::string_view cells[32];
        small.DataGrid.SetRowCells(r, std::span<const std::string_view>(cells, grid.RowCellViews(r, cells)));
    }
    malloc_trim(0);
    const std::size_t heap0 = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) {
        const int r = 1 + (i * 7919) % 1000;
        small.BeforeRowsChange(r, 1);
        small.DataGrid.SetCells(14, r, "x" + std::to_string(i));
        small.RecordsChanged();
    }
    const std::size_t heap1 = mallinfo2().uordblks;
    if (small.History().Steps() < 1000) {
        std::fprintf(stderr, "the history kept %zu of 1000 steps\n", small.History().Steps());
    }
    report({"undo-history", 1000, static_cast<double>(heap1 > heap0 ? heap1 - heap0 : 0), "bytes",
            static_cast<double>(small.History().Bytes())});
}

} // namespace norvalt::bench
