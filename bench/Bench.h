// What the files of norvalt-bench share: the clock, the generated record
// files, a printed row and the best of several runs (BenchSupport.cpp), and
// the rows each file measures, called by BenchMain.cpp in their order.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/RecordType.h"

namespace norvalt {
class ScriptedDialogs;
class TForm1;
} // namespace norvalt

namespace norvalt::bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b);

// A xorshift generator: the same numbers from the same seed in every run, so
// that every run measures the same data.
class TXorShift {
public:
    explicit TXorShift(std::uint64_t seed) : x_(seed) {}
    std::uint64_t operator()() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 7;
        x_ ^= x_ << 17;
        return x_;
    }

private:
    std::uint64_t x_;
};

// A deterministic, realistic file of n records: Tran01, or Tran06 (the same
// first 94 bytes, then the accounts, transfer kinds and mainland category).
std::string MakeFile(std::size_t n, TRecordType type = TRecordType::Tran01);
// A deterministic, realistic Tran11 file of n records of the three types.
std::string MakeTran11File(std::size_t n);

// Where a command's output goes while it is timed: taken as a terminal or a
// pipe takes it, a piece at a time, and kept only as its count of bytes and
// lines and a hash of its bytes (the same whatever the pieces), which tell
// whether two runs wrote the same.
class TOutputSink final : public std::streambuf {
public:
    std::size_t Bytes() const { return bytes_; }
    std::size_t Lines() const { return lines_; }
    std::uint64_t Hash() const;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    void Mix(std::uint64_t word) { hash_ = (hash_ ^ word) * 0x100000001b3u + (hash_ >> 29); }
    std::uint64_t hash_ = 0xcbf29ce484222325u;
    unsigned char carry_[8] = {};
    std::size_t carried_ = 0;
    std::size_t bytes_ = 0;
    std::size_t lines_ = 0;
};

// Writes a file a row reads, through to the disk so that its writing does not
// run into the figures measured after it, and with its bytes in the system's
// cache; false (reported) when it cannot be written.
bool WriteInputFile(const std::filesystem::path& file, std::string_view bytes);

// The process's resident size in bytes.
std::size_t ResidentBytes();

struct Row {
    std::string figure;
    std::size_t n;
    double value;
    std::string unit;
    std::optional<double> baseline;
};

void PrintHeader();
void Print(const std::vector<Row>& rows, bool json);

double Best(int runs, const std::function<double()>& f);
// The best of `runs` runs of a figure and of its baseline, taken in turns, so
// that a busy spell of the machine falls on both alike.
std::pair<double, double> BestInTurns(int runs, const std::function<double()>& figure,
                                      const std::function<double()>& baseline);

// BenchFiles.cpp: the rows of one generated file, and import-roundtrip.

// What of a file is measured: everything, its parse and conversion
// alone, or its import alone (for what follows it).
enum class TMeasure { All, ParseAndConvert, Import };
bool MeasureFile(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t max, TRecordType type,
                 std::size_t n, const std::string& prefix, const std::function<void(Row)>& report,
                 const std::function<void(TForm1&, const std::string&)>& then, TMeasure what = TMeasure::All);
// The whole import of a Tran01 file of n records into a new window, until
// its first frame is painted; a negative figure when it went wrong.
double ImportSeconds(const std::filesystem::path& file, std::size_t n, ScriptedDialogs& dialogs,
                     bool compare = true, bool keepJournal = true);
bool ImportRoundTrip(const std::filesystem::path& dir, std::size_t n, ScriptedDialogs& dialogs,
                     const std::function<void(Row)>& report);

// BenchPaint.cpp
void PaintRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report);

// BenchGrid.cpp: rows on the records of an imported Tran01 file.
void FindRow(TForm1& form, std::size_t n, const std::function<void(Row)>& report);
void CheckAllRow(TForm1& form, std::size_t n, const std::filesystem::path& file,
                 const std::function<void(Row)>& report);
void SortRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report);
void ClipboardRows(TForm1& form, std::size_t n, const std::function<void(Row)>& report);
void UndoAndHeadingSort(TForm1& form, ScriptedDialogs& dialogs, std::size_t n,
                        const std::function<void(Row)>& report);

// BenchJournal.cpp
bool JournalImport(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t n,
                   const std::function<void(Row)>& report);
void JournalAdd(ScriptedDialogs& dialogs, const std::function<void(Row)>& report);

// BenchSheets.cpp
bool SheetRows(ScriptedDialogs& dialogs, const std::filesystem::path& dir, std::size_t n,
               const std::function<void(Row)>& report);

// BenchStartup.cpp: the startup row, and the child process it times.
void StartupRow(const char* self, const std::function<void(Row)>& report);
int StartupProbe(int argc, char** argv, const std::string& mode);

} // namespace norvalt::bench
