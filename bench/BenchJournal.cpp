// norvalt-bench's journal rows: journal-import (the whole import of --max
// Tran01 records into a window keeping its journal; baseline: the same in a
// window that keeps no journal) and journal-add (one 新增 with its entry
// synced to the journal; baseline: the same 新增 unjournalled).
#include "bench/Bench.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "app/Form1.h"
#include "media/MediaFile.h"
#include "toolkit/ScriptedDialogs.h"

namespace norvalt::bench {

// journal-import: the import of a Tran01 file of n records, written to dir.
bool JournalImport(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t n,
                   const std::function<void(Row)>& report) {
    const auto file = dir / FileNameOf(TRecordType::Tran01);
    if (!WriteInputFile(file, MakeFile(n))) {
        return false;
    }
    // The import with its journal and without, best of three each, in turns.
    double kept = 1e100, unkept = 1e100;
    for (int run = 0; run < 3; ++run) {
        for (const bool keeping : {true, false}) {
            const double seconds = ImportSeconds(file, n, dialogs, true, keeping);
            if (seconds < 0) {
                std::fprintf(stderr, "import of %zu records went wrong\n", n);
                return false;
            }
            (keeping ? kept : unkept) = std::min(keeping ? kept : unkept, seconds);
        }
    }
    report({"journal-import", n, kept, "s", unkept});
    return true;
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

} // namespace norvalt::bench
