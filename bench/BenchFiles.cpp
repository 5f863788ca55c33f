// norvalt-bench's rows of a whole file: parse (line split and Tran01 layout;
// baseline: cutting the raw fields into strings), convert (norvalt-media
// convert of the file to CSV; baseline: the parse; both the best of three),
// import (the whole import into the real window until the first frame is
// painted; baseline: the raw cutting again), memory (resident-size growth per
// record after the import) and export (the whole export to a file; baseline:
// writing the same bytes in one go). At the largest size the Tran01 import is
// followed by journal-import (that import; baseline: the same in a window that
// keeps no journal). The parse, convert, import, memory and export figures of
// a Tran06 and of a Tran11 file of the largest size follow as tran06-parse,
// tran06-convert, tran06-import, tran06-memory, tran06-export and the same
// with tran11-. At the largest size also import-roundtrip (the whole Tran01
// import, comparing every line with the line the export would write;
// baseline: the same import without the comparison) and
// import-roundtrip-differing (the same where every record differs, so that
// each line is compared field by field and the box is made; baseline: that
// file imported without the comparison); each the best of five, taken in
// turns with its baseline.
#include "bench/Bench.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <span>
#include <sstream>
#include <string_view>

#include "app/Form1.h"
#include "media/MediaFile.h"
#include "media/RecordLayout.h"
#include "media/RecordLoader.h"
#include "toolkit/ScriptedDialogs.h"
#include "tools/MediaTool.h"

namespace norvalt::bench {

namespace {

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

} // namespace

// The parse, import, memory and export figures of one file, named with
// the prefix; the import's window is handed to `then`.
bool MeasureFile(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t max, TRecordType type,
                 std::size_t n, const std::string& prefix, const std::function<void(Row)>& report,
                 const std::function<void(TForm1&, const std::string&)>& then, TMeasure what) {
    const int page = PageOf(type);
    const std::string bytes = type == TRecordType::Tran11 ? MakeTran11File(n) : MakeFile(n, type);
    const auto file = dir / FileNameOf(type);
    if (!WriteInputFile(file, bytes)) {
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
        if (const double unkept = ImportSeconds(file, n, dialogs, true, false); unkept >= 0) {
            report({"journal-import", n, import, "s", unkept});
        }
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
        if (!WriteInputFile(file, bytes)) {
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

// The whole import of a Tran01 file into a new window, until the first frame
// is painted, with the round-trip comparison on or off, in a window keeping
// its journal or not; a negative figure when the import went wrong.
double ImportSeconds(const std::filesystem::path& file, std::size_t n, ScriptedDialogs& dialogs, bool compare,
                     bool keepJournal) {
    TForm1 form;
    form.Journal().SetKeeping(keepJournal);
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

} // namespace norvalt::bench
