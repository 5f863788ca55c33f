// norvalt-bench: how long the program takes with large Tran01, Tran06 and Tran11
// files, each figure beside a baseline measured in the same run on the same
// data.
//
//   norvalt-bench [--json] [--max N] [--only checkall|files|copy|tran06|paint|journal|sheets]
//
// --only runs a few rows alone, with --max records (1,000,000 unless given):
// checkall (the checkall and check rows), files (the parse, convert, import,
// memory and export rows of a Tran01, a Tran06 and a Tran11 file), copy (copy
// and paste), tran06 (the parse and convert rows of a Tran01 and a Tran06
// file), paint (paint and paint-gradient at each size up to --max), journal
// (journal-import at --max records and journal-add) or sheets (xlsx-write and
// xlsx-read at 100,000 Tran01 records, or --max, each also in CPU seconds).
//
// Figures: parse (line split and Tran01 layout; baseline: cutting the raw
// fields into strings), convert (norvalt-media convert of the file to CSV;
// baseline: the parse; both the best of three), import (the whole import into
// the real window until the first frame is painted; baseline: the raw cutting
// again), export (the whole export to a file; baseline: writing the same
// bytes in one go), memory (resident-size growth per record after the
// import), paint (one full frame with the grid in the middle of N rows;
// baseline: the same at 1,000 rows), paint-gradient (the same frame with row
// gradients and the current row highlighted; baseline: the plain frame at
// 1,000 rows), startup (process start to the first
// painted frame; baseline: the same for an empty window). The parse, convert,
// import, memory and export figures of a Tran06 and of a Tran11 file of the
// largest size follow as tran06-parse, tran06-convert, tran06-import,
// tran06-memory, tran06-export and the same with tran11-. At 1,000,000
// records (the largest size): sort-random and sort-sorted (the grid sorted by 成交序號; baseline:
// a stable sort of that column's texts alone), sort-memory (resident-size
// growth per record through the sort), copy (the whole grid to the
// clipboard; baseline: the same text made without the clipboard) and paste
// (that text pasted into an empty grid; baseline: the same from the text
// without the clipboard). Then heading-sort (the records sorted by a number
// column's heading; baseline: the grid's own text sort of that column),
// undo-sort (undoing it; baseline: the heading sort), undo-delete and
// redo-delete (a 刪除 in the middle undone and redone; baseline: the 刪除),
// and undo-history (heap bytes of 1,000 single-record steps; baseline: the
// history's own estimate). Also at 1,000,000 records: find (the find bar
// looking for a text only the last record holds, from row 1; baseline: the
// same rows' bytes searched plainly), checkall (全部檢查 on the Tran01 page
// until its window is painted; baseline: norvalt-media check of the same
// file) and check (the other way round). At the largest size also import-roundtrip (the
// whole Tran01 import, comparing every line with the line the export would
// write; baseline: the same import without the comparison) and
// import-roundtrip-differing (the same where every record differs, so that
// each line is compared field by field and the box is made; baseline: that
// file imported without the comparison); each the best of five, taken in
// turns with its baseline.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/CheckAll.h"
#include "app/CheckAllWindow.h"
#include "app/FindBar.h"
#include "app/Form1.h"
#include "media/MediaFile.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "text/Cp950.h"
#include "text/Literal.h"
#include "toolkit/Application.h"
#include "toolkit/ScriptedDialogs.h"
#include "tools/MediaTool.h"

extern char** environ;

using namespace norvalt;
using namespace norvalt::literals;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A deterministic, realistic file of n records: Tran01, or Tran06 (the same
// first 94 bytes, then the accounts, transfer kinds and mainland category).
std::string MakeFile(std::size_t n, TRecordType type = TRecordType::Tran01) {
    const bool tran06 = PageOf(type) == PageOf(TRecordType::Tran06);
    const char* categories = tran06 ? "123" : "12345";
    static const char* partners = "1234567890A";
    const std::string customers[] = {"A123456789", "B223344556", Utf8ToCp950("王小明    "),
                                     Utf8ToCp950("台灣壽險  "), "12345678  "};
    std::string out;
    out.reserve(n * 123);
    char buf[160];
    std::uint64_t x = 88172645463325252ull;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char category = categories[next() % (tran06 ? 3 : 5)];
        const bool forward = category == '4';
        const unsigned rate = static_cast<unsigned>(next() % 200000);
        std::snprintf(buf, sizeof buf, "%04u11%02u%03u0%05zu%c%s%c%cA%05u %c%07u%07u%07u%014llu%014llu%06u%c",
                      static_cast<unsigned>(9800 + next() % 100), static_cast<unsigned>(1 + next() % 12),
                      static_cast<unsigned>(101 + next() % 28), i % 100000, next() % 2 ? '1' : '2',
                      customers[next() % 5].c_str(), next() % 2 ? '1' : '2', category,
                      static_cast<unsigned>(next() % 100000), static_cast<char>('1' + next() % 8), rate + 100,
                      rate, rate + 50, static_cast<unsigned long long>(next() % 10000000000000ull),
                      static_cast<unsigned long long>(next() % 10000000000000ull),
                      forward ? 0u : static_cast<unsigned>(1 + next() % 50), partners[next() % 11]);
        out.append(buf, 94);
        if (tran06) {
            // Accounts left blank now and then, as dealers do.
            const bool blank = next() % 4 == 0;
            std::snprintf(buf, sizeof buf, "%7u%4s%07u%c%c%c      ", static_cast<unsigned>(next() % 10000000),
                          blank ? "    " : "9A01", static_cast<unsigned>(next() % 10000000),
                          next() % 2 ? '1' : '2', next() % 2 ? '1' : '2', " 12345678"[next() % 9]);
        } else {
            std::snprintf(buf, sizeof buf, "%c%013llu%013llu",
                          forward ? static_cast<char>('1' + next() % 4) : ' ',
                          forward ? static_cast<unsigned long long>(next() % 1000000000ull) : 0ull,
                          forward ? static_cast<unsigned long long>(next() % 1000000000ull) : 0ull);
        }
        out.append(buf, 27);
        out += "\r\n";
    }
    return out;
}

// A deterministic, realistic Tran11 file of n records of the three types.
std::string MakeTran11File(std::size_t n) {
    std::string out;
    out.reserve(n * 56);
    char buf[80];
    std::uint64_t x = 2463534242ull;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned type = static_cast<unsigned>(1 + next() % 3);
        const unsigned long long face = (1 + next() % 100000) * 100000000ull;
        const unsigned long long amount = face / 1000 * (990 + next() % 20) + next() % 100;
        std::snprintf(
            buf, sizeof buf, "%04uA%05u %u%07u%014llu%014llu%07u", static_cast<unsigned>(9800 + next() % 100),
            static_cast<unsigned>(next() % 100000), type,
            type == 3 ? 0u : static_cast<unsigned>(1110000 + 100 * (1 + next() % 12) + 1 + next() % 28), face,
            amount, type == 3 ? 0u : static_cast<unsigned>(next() % 2000000));
        out.append(buf, 54);
        out += "\r\n";
    }
    return out;
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Row {
    std::string figure;
    std::size_t n;
    double value;
    std::string unit;
    std::optional<double> baseline;
};

void PrintHeader() {
    std::printf("%-14s %10s %14s %14s %8s\n", "figure", "N", "value", "baseline", "ratio");
}

void Print(const std::vector<Row>& rows, bool json) {
    for (const auto& r : rows) {
        const std::optional<double> ratio =
            r.baseline && *r.baseline > 0 ? std::optional<double>(r.value / *r.baseline) : std::nullopt;
        if (json) {
            std::printf("{\"figure\":\"%s\",\"n\":%zu,\"value\":%.6g,\"unit\":\"%s\",\"baseline\":",
                        r.figure.c_str(), r.n, r.value, r.unit.c_str());
            r.baseline ? std::printf("%.6g", *r.baseline) : std::printf("null");
            std::printf(",\"ratio\":");
            ratio ? std::printf("%.4g", *ratio) : std::printf("null");
            std::printf("}\n");
        } else {
            auto fmt = [&](double v) {
                char b[32];
                if (r.unit == "s") {
                    std::snprintf(b, sizeof b, "%.4f s", v);
                } else if (r.unit == "bytes") {
                    std::snprintf(b, sizeof b, "%.0f B", v);
                } else {
                    std::snprintf(b, sizeof b, "%.0f B/rec", v);
                }
                return std::string(b);
            };
            std::printf("%-14s %10zu %14s %14s %8s\n", r.figure.c_str(), r.n, fmt(r.value).c_str(),
                        r.baseline ? fmt(*r.baseline).c_str() : "-",
                        ratio ? (std::to_string(*ratio).substr(0, 5) + "x").c_str() : "-");
        }
        std::fflush(stdout);
    }
}

// The baseline of parse and import: each line cut into its fields' raw bytes,
// by the layout's widths.
double RawSlicing(const TRecordLayout& layout, const std::string& bytes) {
    std::vector<std::size_t> widths;
    for (const TLayoutField& f : layout.Fields()) {
        widths.push_back(f.width);
    }
    const auto t0 = Clock::now();
    std::vector<std::string> fields;
    std::size_t total = 0;
    for (std::string_view line : SplitLines(bytes)) {
        std::size_t at = 0;
        fields.clear();
        for (std::size_t w : widths) {
            fields.emplace_back(line.substr(at, w));
            at += w;
        }
        total += fields.size();
    }
    const auto t1 = Clock::now();
    if (total == 0) {
        std::puts("");
    }
    return Seconds(t0, t1);
}

struct CountingSink : TRecordSink {
    void WrongLength(std::size_t, std::string_view) override {}
    void Refused(std::size_t, const std::string&) override {}
    void Record(std::size_t, std::span<const std::string_view> cells) override { total += cells[0].size(); }
    std::size_t total = 0;
};

double Parse(TRecordType type, const std::string& bytes) {
    CountingSink sink;
    const auto t0 = Clock::now();
    LoadRecords(type, bytes, sink);
    return Seconds(t0, Clock::now());
}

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

double StartupOf(const char* self, const char* mode) {
    const auto t0 = Clock::now();
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--startup-probe"), const_cast<char*>(mode),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0) {
        return -1;
    }
    close(pipefd[1]);
    char c = 0;
    const auto got = read(pipefd[0], &c, 1);
    const auto t1 = Clock::now();
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return got == 1 ? Seconds(t0, t1) : -1;
}

int StartupProbe(int argc, char** argv, const std::string& mode) {
    TApplication app(argc, argv);
    if (mode == "empty") {
        QWidget w;
        w.resize(1525, 730);
        w.show();
        (void)w.grab();
    } else {
        TForm1 form;
        form.Show();
        (void)form.Widget()->grab();
    }
    (void)!write(1, "x", 1);
    return 0;
}

double Best(int runs, const std::function<double()>& f) {
    double best = 1e100;
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, f());
    }
    return best;
}

// The best of `runs` runs of a figure and of its baseline, taken in turns, so
// that a busy spell of the machine falls on both alike.
std::pair<double, double> BestInTurns(int runs, const std::function<double()>& figure,
                                      const std::function<double()>& baseline) {
    double best = 1e100, bestBaseline = 1e100;
    for (int i = 0; i < runs; ++i) {
        bestBaseline = std::min(bestBaseline, baseline());
        best = std::min(best, figure());
    }
    return {best, bestBaseline};
}

// Sorting the grid by 成交序號 (column 2) in random order and again sorted,
// with the grid's memory growth per record, beside sorting the column's texts
// alone.
void SortRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report) {
    TRoseColoredGrid& grid = form.DataGrid;
    const int last = static_cast<int>(n);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int r = 1; r <= last; ++r) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        grid.SetCells(2, r, std::to_string(x % 1000000));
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

// The whole import of a Tran01 file into a new window, until the first frame
// is painted, with the round-trip comparison on or off; a negative figure
// when the import went wrong.
double ImportSeconds(const std::filesystem::path& file, std::size_t n, ScriptedDialogs& dialogs,
                     bool compare) {
    TForm1 form;
    form.Show();
    form.SetRoundTripCheck(compare);
    (void)form.Widget()->grab();
    dialogs.QueueFile(file);
    const auto t0 = Clock::now();
    form.LoadBtn_Tran01.Click();
    (void)form.Widget()->grab();
    const double seconds = Seconds(t0, Clock::now());
    dialogs.ClearShown();
    return form.DataGrid.RowCount() == static_cast<int>(n) + 2 ? seconds : -1;
}

// import-roundtrip: the import with the comparison beside the import without
// it, for a file whose records all come back as they were (the usual case)
// and for one where every record differs (position 12 not "0").
bool ImportRoundTrip(const std::filesystem::path& dir, std::size_t n, ScriptedDialogs& dialogs,
                     const std::function<void(Row)>& report) {
    const auto file = dir / "tran01";
    for (const bool differing : {false, true}) {
        std::string bytes = MakeFile(n);
        if (differing) {
            for (std::size_t at = 11; at < bytes.size(); at += 123) {
                bytes[at] = '1';
            }
        }
        if (WriteBytesAtomically(file, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return false;
        }
        bytes = std::string();
        double with = 1e100, without = 1e100;
        for (int run = 0; run < 5; ++run) {
            const double off = ImportSeconds(file, n, dialogs, false);
            const double on = ImportSeconds(file, n, dialogs, true);
            if (off < 0 || on < 0) {
                std::fprintf(stderr, "import of %zu records went wrong\n", n);
                return false;
            }
            without = std::min(without, off);
            with = std::min(with, on);
            malloc_trim(0);
        }
        report({differing ? "import-roundtrip-differing" : "import-roundtrip", n, with, "s", without});
    }
    std::filesystem::remove(file);
    return true;
}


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
            std::ostringstream out, err;
            const auto c0 = Clock::now();
            RunMediaTool({"check", file.string()}, out, err);
            const double seconds = Seconds(c0, Clock::now());
            const std::string text = err.str();
            std::fprintf(stderr, "check: %zu lines, %zu bytes of messages, hash %016zx\n",
                         static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), text.size(),
                         std::hash<std::string>()(text));
            return seconds;
        });
    if (fine) {
        report({"checkall", n, checkAll, "s", tool});
        report({"check", n, tool, "s", checkAll});
    }
}


// One 新增 on the Tran01 panel with its entry synced to the journal, beside
// the same 新增 in a window keeping no journal; the mean of many, in a window
// holding the example file's records (a 新增 seeks its 成交序號 among all
// records, which would hide the journal's part at a million).
void JournalAdd(ScriptedDialogs& dialogs, const std::function<void(Row)>& report) {
    constexpr int kAdds = 200;
    TForm1 form;
    form.Show();
    dialogs.QueueFile(std::filesystem::path(NORVALT_SOURCE_DIR) / "examples" / "tran01");
    form.LoadBtn_Tran01.Click();
    auto adds = [&form](const char* prefix) {
        form.Tran01.ShowTran01Row(1);
        const auto t0 = Clock::now();
        for (int i = 0; i < kAdds; ++i) {
            form.Tran01.Tran01_DealSeqEdt.SetText(prefix + std::to_string(1000 + i));
            form.Tran01.Tran01_OKBTN.Click();
        }
        return Seconds(t0, Clock::now()) / kAdds;
    };
    const int rows = form.DataGrid.RowCount();
    const double kept = adds("J");
    form.Journal().SetKeeping(false);
    const double unkept = adds("K");
    if (form.DataGrid.RowCount() != rows + 2 * kAdds) {
        std::fprintf(stderr, "the 新增 went wrong (%d rows)\n", form.DataGrid.RowCount());
    }
    report({"journal-add", static_cast<std::size_t>(kAdds), kept, "s", unkept});
}

// The process's CPU time in seconds: what a figure costs the processor,
// less swayed than the clock by others working on a shared machine.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The best clock and CPU seconds of a figure and of its baseline, three runs
// of each taken in turns.
struct TTimes {
    double wall = 1e100;
    double cpu = 1e100;
};
std::pair<TTimes, TTimes> BestTimesInTurns(const std::function<bool()>& figure,
                                           const std::function<bool()>& baseline) {
    std::pair<TTimes, TTimes> best;
    auto run = [](const std::function<bool()>& f, TTimes& times) {
        const auto t0 = Clock::now();
        const double c0 = CpuSeconds();
        if (!f()) {
            return;
        }
        times.cpu = std::min(times.cpu, CpuSeconds() - c0);
        times.wall = std::min(times.wall, Seconds(t0, Clock::now()));
    };
    for (int i = 0; i < 3; ++i) {
        run(figure, best.first);
        run(baseline, best.second);
    }
    return best;
}

// xlsx-write: 匯出試算表 of n Tran01 records to a workbook (baseline: the
// same to CSV); xlsx-read: 匯入試算表 of that workbook into an empty window
// until the result box shows the ready count (baseline: the same from the
// CSV). The best of three runs in turns, in clock seconds and, as the -cpu
// rows, in the process's CPU seconds.
bool SheetRows(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t n,
               const std::function<void(Row)>& report) {
    const auto file = dir / FileNameOf(TRecordType::Tran01);
    if (WriteBytesAtomically(file, MakeFile(n))) {
        return false;
    }
    TForm1 form;
    form.Show();
    dialogs.QueueFile(file);
    form.LoadBtn_Tran01.Click();
    if (form.DataGrid.RowCount() != static_cast<int>(n) + 2) {
        std::fprintf(stderr, "import of %zu records went wrong\n", n);
        return false;
    }
    const auto xlsx = dir / "trades.xlsx";
    const auto csv = dir / "trades.csv";
    auto exportTo = [&](const std::filesystem::path& path) {
        return [&, path] {
            dialogs.QueueFile(path);
            form.Page01.ExportSheetButton.Click();
            return true;
        };
    };
    const auto [writeXlsx, writeCsv] = BestTimesInTurns(exportTo(xlsx), exportTo(csv));
    report({"xlsx-write", n, writeXlsx.wall, "s", writeCsv.wall});
    report({"xlsx-write-cpu", n, writeXlsx.cpu, "s", writeCsv.cpu});
    TForm1 empty;
    empty.Show();
    auto importFrom = [&](const std::filesystem::path& path) {
        return [&, path] {
            dialogs.ClearShown();
            dialogs.QueueFile(path);
            dialogs.QueueAnswer(mrCancel); // the add: the figure ends at the result box
            empty.Page01.ImportSheetButton.Click();
            // The generated records are not all ones the page's check
            // passes; the figure is the reading and checking of every row.
            const auto results = dialogs.Texts(ScriptedDialogs::Kind::Copyable);
            return !results.empty() && results[0].starts_with(u8"可以加入 "_b5);
        };
    };
    const auto [readXlsx, readCsv] = BestTimesInTurns(importFrom(xlsx), importFrom(csv));
    if (readXlsx.wall >= 1e100 || readCsv.wall >= 1e100) {
        std::fprintf(stderr, "the spreadsheet import of %zu records went wrong\n", n);
        return false;
    }
    report({"xlsx-read", n, readXlsx.wall, "s", readCsv.wall});
    report({"xlsx-read-cpu", n, readXlsx.cpu, "s", readCsv.cpu});
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc >= 3 && std::strcmp(argv[1], "--startup-probe") == 0) {
        return StartupProbe(argc, argv, argv[2]);
    }
    bool json = false;
    std::size_t max = 1000000;
    std::string only;
    const char* const usage = "usage: norvalt-bench [--json] [--max N] [--only checkall|files|copy|tran06|paint|journal|sheets]\n";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--max") == 0 && i + 1 < argc) {
            max = std::stoul(argv[++i]);
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
            if (only != "checkall" && only != "files" && only != "copy" && only != "tran06" && only != "paint" && only != "journal" && only != "sheets") {
                std::fprintf(stderr, "%s", usage);
                return 2;
            }
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    std::vector<Row> rows;
    auto report = [&](Row r) {
        Print({r}, json);
        rows.push_back(std::move(r));
    };
    if (!json) {
        PrintHeader();
    }

    TApplication app(argc, argv);
    ScriptedDialogs dialogs;
    Application().SetDialogs(&dialogs);
    char dirTemplate[] = "/tmp/norvalt-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(dirTemplate);
    // The windows' journals go beside the bench's files, on the same disk.
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);

    if (only == "checkall" || only == "copy") {
        const auto file = dir / FileNameOf(TRecordType::Tran01);
        if (WriteBytesAtomically(file, MakeFile(max))) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        TForm1 form;
        form.Show();
        dialogs.QueueFile(file);
        form.LoadBtn_Tran01.Click();
        if (form.DataGrid.RowCount() != static_cast<int>(max) + 2) {
            std::fprintf(stderr, "import of %zu records went wrong (%d rows)\n", max,
                         form.DataGrid.RowCount());
            return 1;
        }
        if (only == "checkall") {
            CheckAllRow(form, max, file, report);
        } else {
            ClipboardRows(form, max, report);
        }
        std::filesystem::remove_all(dir);
        return 0;
    }

    if (only == "sheets") {
        const std::size_t n = max == 1000000 ? 100000 : max;
        return SheetRows(dialogs, dir, n, report) ? 0 : 1;
    }

    if (only == "journal") {
        const auto file = dir / FileNameOf(TRecordType::Tran01);
        if (WriteBytesAtomically(file, MakeFile(max))) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        // The import with its journal and without, best of three each, in turns.
        double kept = 1e100, unkept = 1e100;
        for (int run = 0; run < 3; ++run) {
            for (const bool keeping : {true, false}) {
                TForm1 form;
                form.Journal().SetKeeping(keeping);
                form.Show();
                (void)form.Widget()->grab();
                dialogs.QueueFile(file);
                const auto t0 = Clock::now();
                form.LoadBtn_Tran01.Click();
                (void)form.Widget()->grab();
                (keeping ? kept : unkept) = std::min(keeping ? kept : unkept, Seconds(t0, Clock::now()));
                if (form.DataGrid.RowCount() != static_cast<int>(max) + 2) {
                    std::fprintf(stderr, "import of %zu records went wrong\n", max);
                    return 1;
                }
            }
        }
        report({"journal-import", max, kept, "s", unkept});
        JournalAdd(dialogs, report);
        std::filesystem::remove_all(dir);
        return 0;
    }

    // What of a file is measured: everything, its parse and conversion
    // alone, or its import alone (for what follows it).
    enum class TMeasure { All, ParseAndConvert, Import };
    // The parse, import, memory and export figures of one file, named with
    // the prefix; the import's window is handed to `then`.
    auto measure = [&](TRecordType type, std::size_t n, const std::string& prefix,
                       const std::function<void(TForm1&, const std::string&)>& then,
                       TMeasure what = TMeasure::All) {
        const int page = PageOf(type);
        const std::string bytes = type == TRecordType::Tran11 ? MakeTran11File(n) : MakeFile(n, type);
        const auto file = dir / FileNameOf(type);
        // Written through to the disk, so that its write-back does not run
        // into the figures measured after it.
        if (WriteBytesAtomically(file, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return false;
        }
        const int runs = n >= 1000000 && what == TMeasure::All ? 1 : 3;

        // The raw cutting is the baseline of the import as well.
        double rawSlicing = 0;
        if (what != TMeasure::Import) {
            const auto [parse, raw] = BestInTurns(
                runs, [&] { return Parse(type, bytes); }, [&] { return RawSlicing(*LayoutOf(type), bytes); });
            report({prefix + "parse", n, parse, "s", raw});
            rawSlicing = raw;

            // The conversion writes its file through to the disk, which
            // varies more than a parse in memory: it and its baseline, the
            // parse, are the best of three runs at every size, in turns.
            const auto csv = dir / (FileNameOf(type) + ".csv");
            const auto [convert, parseOfThree] = BestInTurns(
                3,
                [&] {
                    std::ostringstream out, err;
                    const auto c0 = Clock::now();
                    const int status = RunMediaTool({"convert", file.string(), csv.string()}, out, err);
                    const double seconds = Seconds(c0, Clock::now());
                    return status == 0 ? seconds : 1e100;
                },
                [&] { return Parse(type, bytes); });
            if (convert >= 1e100) {
                std::fprintf(stderr, "the conversion of %zu records to CSV went wrong\n", n);
                return false;
            }
            report({prefix + "convert", n, convert, "s", parseOfThree});
            std::filesystem::remove(csv);
            if (what == TMeasure::ParseAndConvert) {
                return true;
            }
        }
        if (what == TMeasure::Import) {
            rawSlicing = RawSlicing(*LayoutOf(type), bytes);
        }

        TForm1 form;
        form.Show();
        if (page != 0) {
            form.PageControl1.SetActivePageIndex(page);
            form.PageControl1Change();
        }
        TButton* const loads[] = {&form.LoadBtn_Tran01, &form.LoadBtn_Tran06, &form.btOpenT11};
        TButton* const saves[] = {&form.SaveBtn_Tran01, &form.SaveBtn_Tran06, &form.btSaveT11};
        (void)form.Widget()->grab();
        malloc_trim(0);
        const std::size_t before = ResidentBytes();
        dialogs.QueueFile(file);
        const auto t0 = Clock::now();
        loads[page]->Click();
        (void)form.Widget()->grab();
        const double import = Seconds(t0, Clock::now());
        malloc_trim(0);
        const std::size_t after = ResidentBytes();
        if (form.DataGrid.RowCount() != static_cast<int>(n) + 2 ||
            !dialogs.ShownBoxes().back().text.empty()) {
            std::fprintf(stderr, "import of %zu records went wrong (%d rows)\n", n, form.DataGrid.RowCount());
            return false;
        }
        report({prefix + "import", n, import, "s", rawSlicing});
        report({prefix + "memory", n, static_cast<double>(after - before) / static_cast<double>(n),
                "bytes_per_record", std::nullopt});
        if (type == TRecordType::Tran01 && n * 10 > max) {
            // The same import in a window that keeps no journal.
            TForm1 unkept;
            unkept.Journal().SetKeeping(false);
            unkept.Show();
            (void)unkept.Widget()->grab();
            dialogs.QueueFile(file);
            const auto j0 = Clock::now();
            unkept.LoadBtn_Tran01.Click();
            (void)unkept.Widget()->grab();
            report({"journal-import", n, import, "s", Seconds(j0, Clock::now())});
        }

        if (what == TMeasure::All) {
            const auto out = dir / "out";
            const double exportTime = Best(runs, [&] {
                dialogs.QueueFile(out);
                const auto e0 = Clock::now();
                saves[page]->Click();
                return Seconds(e0, Clock::now());
            });
            const double plainWrite = Best(runs, [&] {
                const auto w0 = Clock::now();
                (void)WriteBytesAtomically(dir / "plain", bytes);
                return Seconds(w0, Clock::now());
            });
            report({prefix + "export", n, exportTime, "s", plainWrite});
            std::filesystem::remove(out);
            std::filesystem::remove(dir / "plain");
        }
        if (then) {
            then(form, bytes);
        }
        dialogs.ClearShown();
        return true;
    };

    if (only == "files") {
        for (const auto& [type, prefix] : {std::pair{TRecordType::Tran01, ""}, std::pair{TRecordType::Tran06, "tran06-"},
                                           std::pair{TRecordType::Tran11, "tran11-"}}) {
            if (!measure(type, max, prefix, {})) {
                return 1;
            }
        }
        std::filesystem::remove_all(dir);
        return 0;
    }

    // One full frame in the middle of the records, plain and with row
    // gradients and the current row highlighted, beside the plain frame at
    // 1,000 rows; the best of three, taken in turns.
    auto paintRows = [&](TForm1& form, std::size_t n) {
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
    };

    if (only == "tran06") {
        // Tran01's rows beside Tran06's, for comparison.
        const bool fine = measure(TRecordType::Tran01, max, "", {}, TMeasure::ParseAndConvert) &&
                          measure(TRecordType::Tran06, max, "tran06-", {}, TMeasure::ParseAndConvert);
        std::filesystem::remove_all(dir);
        return fine ? 0 : 1;
    }
    if (only == "paint") {
        for (std::size_t n : {std::size_t{10000}, std::size_t{100000}, std::size_t{1000000}}) {
            if (n > max ||
                !measure(TRecordType::Tran01, n, "", [&](TForm1& form, const std::string&) { paintRows(form, n); },
                         TMeasure::Import)) {
                break;
            }
        }
        std::filesystem::remove_all(dir);
        return 0;
    }

    std::size_t largest = 0;
    for (std::size_t n : {std::size_t{10000}, std::size_t{100000}, std::size_t{1000000}}) {
        if (n > max) {
            break;
        }
        largest = n;
        const bool fine = measure(TRecordType::Tran01, n, "", [&](TForm1& form, const std::string&) {
            paintRows(form, n);
            if (n * 10 > max) { // the largest size
                FindRow(form, n, report);
                CheckAllRow(form, n, dir / FileNameOf(TRecordType::Tran01), report);
                SortRows(form, n, report);
                ClipboardRows(form, n, report);
                UndoAndHeadingSort(form, dialogs, n, report);
                JournalAdd(dialogs, report);
            }
        });
        if (!fine) {
            return 1;
        }
    }
    // Tran06 at the largest size only: its loop and panel share Tran01's, so
    // one size tells whether its layout keeps up.
    if (largest > 0 && !measure(TRecordType::Tran06, largest, "tran06-", {})) {
        return 1;
    }
    if (largest > 0 && !measure(TRecordType::Tran11, largest, "tran11-", {})) {
        return 1;
    }
    if (largest > 0 && !ImportRoundTrip(dir, largest, dialogs, report)) {
        return 1;
    }
    const double startup = Best(3, [&] { return StartupOf(argv[0], "form"); });
    const double empty = Best(3, [&] { return StartupOf(argv[0], "empty"); });
    report({"startup", 0, startup, "s", empty});
    std::filesystem::remove_all(dir);
    return 0;
}
