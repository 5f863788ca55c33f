// norvalt-bench's spreadsheet rows: xlsx-write and xlsx-read at 100,000
// Tran01 records (or --max), each also in CPU seconds as xlsx-write-cpu and
// xlsx-read-cpu.
#include "bench/Bench.h"

#include <algorithm>
#include <cstdio>
#include <time.h>

#include "app/Form1.h"
#include "media/MediaFile.h"
#include "text/Literal.h"
#include "toolkit/ScriptedDialogs.h"

namespace norvalt::bench {

using namespace norvalt::literals;

namespace {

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

} // namespace

// xlsx-write: 匯出試算表 of n Tran01 records to a workbook (baseline: the
// same to CSV); xlsx-read: 匯入試算表 of that workbook into an empty window
// until the result box shows the ready count (baseline: the same from the
// CSV). The best of three runs in turns, in clock seconds and, as the -cpu
// rows, in the process's CPU seconds.
bool SheetRows(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t n,
               const std::function<void(Row)>& report) {
    const auto file = dir / FileNameOf(TRecordType::Tran01);
    if (!WriteInputFile(file, MakeFile(n))) {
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

} // namespace norvalt::bench
