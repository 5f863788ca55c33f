#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/MediaTool.h"
#include "tools/MediaToolCommon.h"
#include "validation/RecordSweep.h"

namespace norvalt {
namespace media_tool {

namespace {

// A file's records read in parts, as one: the records of the parts one
// after another, each with its line in the whole file.
class TStoredParts {
public:
    void Add(std::unique_ptr<TStoredRecords> part, std::size_t linesBefore) {
        const std::size_t first = Records();
        parts_.push_back({std::move(part), first, linesBefore});
    }
    std::size_t Records() const {
        return parts_.empty() ? 0 : parts_.back().firstRecord + parts_.back().records->Records();
    }
    // A record's cells, as views into its part's bytes.
    void Cells(std::size_t record, std::vector<std::string_view>& views) const {
        const TPart& part = PartOf(record);
        const std::size_t r = record - part.firstRecord;
        views.clear();
        for (std::size_t c = 0, n = part.records->CellCount(r); c < n; ++c) {
            views.push_back(part.records->Cell(r, c));
        }
    }
    std::string_view Cell(std::size_t record, std::size_t column) const {
        if (record >= Records()) {
            return {};
        }
        const TPart& part = PartOf(record);
        return part.records->Cell(record - part.firstRecord, column);
    }
    bool ComeBack(std::size_t record) const {
        const TPart& part = PartOf(record);
        return part.records->ComeBack(record - part.firstRecord);
    }
    std::size_t Line(std::size_t record) const {
        const TPart& part = PartOf(record);
        return part.linesBefore + part.records->lines[record - part.firstRecord];
    }

private:
    struct TPart {
        std::unique_ptr<TStoredRecords> records;
        std::size_t firstRecord; // in the whole
        std::size_t linesBefore; // the file's lines before the part's
    };
    const TPart& PartOf(std::size_t record) const {
        auto after = std::upper_bound(parts_.begin(), parts_.end(), record,
                                      [](std::size_t r, const TPart& p) { return r < p.firstRecord; });
        return *(after - 1);
    }
    std::vector<TPart> parts_;
};

// A file's records as grid rows from 1.
class StoredRows final : public IRecordRows {
public:
    explicit StoredRows(const TStoredParts& records) : records_(records) {}
    int RowCount() const override { return static_cast<int>(records_.Records()) + 1; }
    std::string_view Cell(int col, int row) const override {
        if (row < 1 || col < 0) {
            return {};
        }
        return records_.Cell(static_cast<std::size_t>(row - 1), static_cast<std::size_t>(col));
    }

private:
    const TStoredParts& records_;
};

// A file's bytes cut into about `count` parts of whole lines, each ending
// after an LF (which ends a line whatever the line ends are), in order.
std::vector<std::string_view> LineParts(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t k = 1; k < count && start < bytes.size(); ++k) {
        const std::size_t lf = bytes.find('\n', std::max(start, bytes.size() * k / count));
        if (lf == std::string_view::npos) {
            break;
        }
        parts.push_back(bytes.substr(start, lf + 1 - start));
        start = lf + 1;
    }
    if (start < bytes.size() || parts.empty()) {
        parts.push_back(bytes.substr(start));
    }
    return parts;
}

} // namespace

std::size_t checkReadParts = 0; // see SetCheckReadParts

int Check(const Context& ctx, const std::string& file) {
    // The reading's messages and the checks' are printed together in line
    // order (a line's reading messages before its checks'), so that a later
    // line's warning never comes before an earlier line's error.
    using TSaid = std::vector<std::pair<std::size_t, std::string>>;
    TSaid said; // the reading's, by line once the reading is done
    auto put = [&](std::string& text, const std::pair<std::size_t, std::string>& m) {
        AppendPlace(text, file, m.first);
        text += m.second;
        text += '\n';
    };
    auto write = [&](std::string& text) {
        ctx.err.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    };
    const auto type = TypeFor(ctx, file);
    if (!type) {
        return kFailed;
    }
    TReadResult read = ReadWholeFile(Utf8ToPath(file));
    if (read.failure) {
        TMediaReader::ReportFileFailure(ctx, file, *read.failure);
        return kFailed;
    }
    // The file is read in parts of whole lines on every core, each part by a
    // reader of its own; the parts are then taken in order, up to one whose
    // reading ended at a line, exactly as one reading of the whole would.
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::vector<std::string_view> pieces =
        LineParts(read.bytes, checkReadParts > 0 ? checkReadParts : read.bytes.size() < (1u << 20) ? 1 : cores);
    struct TPieceRead {
        std::unique_ptr<TStoredRecords> records;
        TSaid said;
        std::size_t lines = 0;
        int status = kOk;
        std::exception_ptr error;
    };
    std::vector<TPieceRead> reads(pieces.size());
    auto readPiece = [&](std::size_t k) {
        TPieceRead& r = reads[k];
        try {
            r.records = std::make_unique<TStoredRecords>(ctx, file);
            r.records->SetRoundTripWarnings(true);
            r.records->SetBytesToRead(pieces[k].size());
            r.records->OnLineMessage = [&r](std::size_t line, std::string text) {
                r.said.emplace_back(line, std::move(text));
            };
            r.status = r.records->ReadPart(*type, pieces[k], r.lines);
        } catch (...) {
            r.error = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            helpers.emplace_back(readPiece, k);
        }
        readPiece(0);
    }
    TStoredParts stored;
    int status = kOk;
    std::size_t linesBefore = 0;
    for (TPieceRead& r : reads) {
        if (r.error) {
            std::rethrow_exception(r.error);
        }
        for (auto& [line, text] : r.said) {
            said.emplace_back(linesBefore + line, std::move(text));
        }
        if (r.status == kFailed) {
            std::stable_sort(said.begin(), said.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::string text;
            for (const auto& m : said) {
                put(text, m);
            }
            write(text);
            return kFailed;
        }
        status = std::max(status, r.status);
        stored.Add(std::move(r.records), linesBefore);
        linesBefore += r.lines;
    }
    read = {};
    std::stable_sort(said.begin(), said.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The records are checked in parts on every core, as 全部檢查 checks
    // them. Each part writes its own text: its checks' messages, with the
    // reading's messages of its lines put before the first check message of
    // a line at or after theirs. A part takes the reading's messages of the
    // lines after the part before it up to its own last record's line, and
    // the texts are written in the parts' order. The fields of a record read
    // from a plain line that the export writes back as it stands all come
    // back, unsearched.
    const StoredRows rows(stored);
    constexpr int kPartRows = 4096;
    const int lastRecord = static_cast<int>(stored.Records());
    std::vector<std::string> texts(PartCount(lastRecord, kPartRows));
    auto saidFrom = [&](std::size_t line) {
        return static_cast<std::size_t>(
            std::upper_bound(said.begin(), said.end(), line, [](std::size_t l, const auto& m) { return l < m.first; }) -
            said.begin());
    };
    // A part's text is written once every part before it is: by the thread
    // that checked the last of them, while the others check on. A written
    // text's room is handed to a part still to come.
    std::mutex writing;
    std::vector<char> done(texts.size());
    std::size_t written = 0;
    std::vector<std::string> spare;
    auto partStarts = [&](std::size_t p) {
        const std::lock_guard lock(writing);
        if (!spare.empty()) {
            texts[p] = std::move(spare.back());
            spare.pop_back();
        }
    };
    // A part that did not finish (another part raised) writes nothing, nor
    // does any part after it: the check ends with what raised.
    bool cut = false;
    auto partDone = [&](std::size_t p, bool finished) {
        const std::lock_guard lock(writing);
        cut = cut || !finished;
        if (cut) {
            return;
        }
        done[p] = 1;
        for (; written < texts.size() && done[written]; ++written) {
            write(texts[written]);
            spare.push_back(std::move(texts[written]));
        }
    };
    std::atomic<bool> failed{false};
    CheckInParts(
        *type, rows, lastRecord, kPartRows,
        [&](std::size_t p, TRecordSweep& sweep, int first, int last, const std::function<bool(int)>& goOn) {
            partStarts(p);
            std::string& text = texts[p];
            std::size_t nextSaid = first > 1 ? saidFrom(stored.Line(static_cast<std::size_t>(first - 2))) : 0;
            const std::size_t endSaid = saidFrom(stored.Line(static_cast<std::size_t>(last - 1)));
            std::vector<std::string_view> views;
            int row = first;
            for (; row <= last && goOn(row); ++row) {
                const auto r = static_cast<std::size_t>(row - 1);
                const std::size_t line = stored.Line(r);
                stored.Cells(r, views);
                auto say = [&](std::string_view message) {
                    for (; nextSaid < endSaid && said[nextSaid].first <= line; ++nextSaid) {
                        put(text, said[nextSaid]);
                    }
                    AppendPlace(text, file, line);
                    AppendCp950AsUtf8(message, text);
                    text += '\n';
                };
                if (sweep.CheckNext(views, say,
                                    stored.ComeBack(r) ? TRecordSweep::TKnown::ComeBack
                                                       : TRecordSweep::TKnown::Nothing) > 0) {
                    failed = true;
                }
            }
            for (; nextSaid < endSaid; ++nextSaid) {
                put(text, said[nextSaid]);
            }
            partDone(p, row > last);
        });
    // The reading's messages after the last record's line.
    std::string text;
    for (std::size_t m = lastRecord > 0 ? saidFrom(stored.Line(static_cast<std::size_t>(lastRecord - 1))) : 0;
         m < said.size(); ++m) {
        put(text, said[m]);
    }
    write(text);
    return failed ? kSkipped : status;
}

} // namespace media_tool

void SetCheckReadParts(std::size_t parts) {
    media_tool::checkReadParts = parts;
}

} // namespace norvalt
