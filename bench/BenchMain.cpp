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
// Without --only the rows come in this order: at each size of 10,000, 100,000
// and 1,000,000 records up to --max, the rows of a Tran01 file
// (BenchFiles.cpp) and the paint rows (BenchPaint.cpp); at the largest of
// those sizes also find, checkall, check, the sort, copy, paste and undo rows
// (BenchGrid.cpp) and journal-add (BenchJournal.cpp); then the rows of a
// Tran06 and of a Tran11 file and import-roundtrip at the largest size
// (BenchFiles.cpp), and last startup (BenchStartup.cpp). Each file's leading
// comment says what its rows measure.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Form1.h"
#include "bench/Bench.h"
#include "media/MediaFile.h"
#include "toolkit/Application.h"
#include "toolkit/ScriptedDialogs.h"

using namespace norvalt;
using namespace norvalt::bench;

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
        if (!WriteInputFile(file, MakeFile(max))) {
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
        const bool fine = SheetRows(dialogs, dir, n, report);
        std::filesystem::remove_all(dir);
        return fine ? 0 : 1;
    }

    if (only == "journal") {
        if (!JournalImport(dialogs, dir, max, report)) {
            return 1;
        }
        JournalAdd(dialogs, report);
        std::filesystem::remove_all(dir);
        return 0;
    }

    // The rows of one file, named with the prefix; the import's window is
    // handed to `then`.
    auto measure = [&](TRecordType type, std::size_t n, const std::string& prefix,
                       const std::function<void(TForm1&, const std::string&)>& then,
                       TMeasure what = TMeasure::All) {
        return MeasureFile(dialogs, dir, max, type, n, prefix, report, then, what);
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
                !measure(TRecordType::Tran01, n, "", [&](TForm1& form, const std::string&) { PaintRows(form, n, report); },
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
            PaintRows(form, n, report);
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
    StartupRow(argv[0], report);
    std::filesystem::remove_all(dir);
    return 0;
}
