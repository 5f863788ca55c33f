/*
 * Checks records in grid order as the panels would on adding them, with TRecordSweep standing in
 * as the IRecordRows that each record's check searches. It shows only the rows before the current
 * one and answers the duplicate search from a map of each sequence key's first row instead of
 * reading every row. Check produces one record's lines and Pass counts it and indexes its key, so
 * Pass must follow Check for later records to see it. CheckInParts indexes every row first, then
 * hands numbered parts to this thread and helper threads, each using a From sweep that shares the
 * index; a stop or failure is passed between threads through one flag, and a helper's exception is
 * rethrown after every thread is joined.
 */
#include "validation/RecordSweep.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "media/Messages.h"
#include "media/RecordLayout.h"
#include "text/Exception.h"
#include "validation/CommonChecks.h"
#include "validation/Tran01Check.h"
#include "validation/Tran06Check.h"
#include "validation/Tran11Check.h"

namespace norvalt {

namespace {

// Returns a static empty string when no layout field has the column, so the reference stays valid
// for the caller.
const std::string& HeadingOf(const TRecordLayout& layout, std::size_t column) {
    for (const TLayoutField& f : layout.Fields()) {
        if (f.column == static_cast<int>(column)) {
            return f.heading;
        }
    }
    static const std::string none;
    return none;
}

} // namespace

TRecordSweep::TRecordSweep(TRecordType type, const IRecordRows& records) : type_(type), records_(records) {}

std::string_view TRecordSweep::Cell(int col, int row) const {
    // Rows outside 1 to checked_ read as empty, so a check never sees the record being checked or
    // any record after it.
    return row >= 1 && row <= checked_ ? records_.Cell(col, row) : std::string_view();
}

int TRecordSweep::FindSeqKeyRow(std::int64_t key) const {
    // Once every row is indexed, a key first seen at or after the record
    // being checked has no row before it.
    const auto it = firstRowOfKey_->find(key);
    // The map keeps each key's first row because emplace never replaces an entry; with a key at
    // rows 5 and 9, checking row 9 (checked_ 8) finds 5, while checking row 3 (checked_ 2) finds
    // nothing because 5 is past checked_.
    return it == firstRowOfKey_->end() || it->second > checked_ ? -1 : it->second;
}

void TRecordSweep::IndexAll(int rows) {
    indexedAll_ = true;
    if (type_ == TRecordType::Tran11) {
        return;
    }
    firstRowOfKey_->reserve(static_cast<std::size_t>(std::max(rows, 0)));
    for (int row = checked_ + 1; row <= rows; ++row) {
        const std::string_view sequence = records_.Cell(2, row);
        if (!sequence.empty()) {
            firstRowOfKey_->emplace(SeqKey(sequence), row);
        }
    }
}

TRecordSweep TRecordSweep::From(int first) const {
    TRecordSweep sweep(type_, records_);
    sweep.firstRowOfKey_ = firstRowOfKey_;
    sweep.indexedAll_ = indexedAll_;
    sweep.checked_ = first - 1;
    return sweep;
}

std::string TRecordSweep::CheckMessage(std::span<const std::string_view> cells) {
    if (type_ == TRecordType::Tran11) {
        LoadTran11Row(cells, tran11_);
        return CheckTran11Record(tran11_.CheckInput()).message;
    }
    // Any type on the same page as Tran06 takes the Tran06 check; every other type except Tran11
    // takes the Tran01 check.
    if (PageOf(type_) == PageOf(TRecordType::Tran06)) {
        LoadTran06Row(cells, tran06_);
        // *this is passed as the rows, so the sequence check sees only earlier records through
        // Cell and FindSeqKeyRow.
        return CheckTran06Record(tran06_.CheckInput(TCheckMode::Adding), *this).message;
    }
    LoadTran01Row(cells, tran01_);
    return CheckTran01Record(tran01_.CheckInput(TCheckMode::Adding), *this).message;
}

std::size_t TRecordSweep::CheckNext(std::span<const std::string_view> cells,
                                    const std::function<void(std::string_view)>& line, TKnown known) {
    const std::size_t lines = Check(cells, line, known);
    // The record is one of the records before the next, whatever its check
    // found: the duplicate search of the next sees it as the grid would.
    Pass(cells);
    return lines;
}

std::size_t TRecordSweep::Check(std::span<const std::string_view> cells,
                                const std::function<void(std::string_view)>& line, TKnown known) {
    std::size_t lines = 0;
    bool unreadable = false;
    try {
        lines = ForEachMessageLine(CheckMessage(cells), line);
    } catch (const EConvertError& e) {
        line(e.Message());
        lines = 1;
        unreadable = true;
    }
    // Beside the panel's checks, every field that the export would not write
    // so that it reads back as its cell (a number the loading could not read
    // is named by its conversion message already).
    const TRecordLayout& layout = *LayoutOf(type_);
    if (known != TKnown::ComeBack && !layout.FieldsComeBack(cells)) {
        std::vector<TFieldFault> faults;
        layout.FindFieldFaults(cells, faults);
        for (const TFieldFault& f : faults) {
            if (unreadable && f.written.empty()) {
                continue;
            }
            const std::string_view cell = f.column < cells.size() ? cells[f.column] : std::string_view();
            line(messages::FieldFaultText(HeadingOf(layout, f.column), cell, f));
            ++lines;
        }
    }
    return lines;
}

void TRecordSweep::Pass(std::span<const std::string_view> cells) {
    // checked_ is raised first so that the key is stored under this record's own row number.
    ++checked_;
    // (Tran11 records have no sequence number to repeat.)
    if (!indexedAll_ && type_ != TRecordType::Tran11 && cells.size() > 2 && !cells[2].empty()) {
        firstRowOfKey_->emplace(SeqKey(cells[2]), checked_);
    }
}

std::vector<std::string> TRecordSweep::CheckNext(std::span<const std::string_view> cells) {
    std::vector<std::string> lines;
    CheckNext(cells, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::size_t PartCount(int lastRecord, int partRows) {
    // Ceiling division: 10 records in parts of 4 give 3 parts (rows 1-4, 5-8 and 9-10); no records
    // or a part size of 0 give no parts.
    return lastRecord > 0 && partRows > 0 ? static_cast<std::size_t>((lastRecord + partRows - 1) / partRows) : 0;
}

bool CheckInParts(TRecordType type, const IRecordRows& records, int lastRecord, int partRows,
                  const TCheckPart& checkPart, const std::function<bool(int row)>& goOnHere) {
    TRecordSweep sweep(type, records);
    sweep.IndexAll(lastRecord);
    const std::size_t parts = PartCount(lastRecord, partRows);
    std::atomic<std::size_t> nextPart{0};
    std::atomic<bool> stop{false};
    // Checks parts until none is left.
    auto checkParts = [&](const std::function<bool(int row)>& goOn) {
        // Each fetch of nextPart hands out one part number, so every part is checked by exactly
        // one thread; numbers past parts end the loop.
        for (std::size_t p = nextPart++; p < parts && !stop.load(std::memory_order_relaxed); p = nextPart++) {
            const int first = static_cast<int>(p) * partRows + 1;
            const int last = std::min(first + partRows - 1, lastRecord);
            TRecordSweep partSweep = sweep.From(first);
            checkPart(p, partSweep, first, last, goOn);
        }
    };
    std::vector<std::thread> helpers;
    std::exception_ptr helperError;
    std::mutex errorLock;
    // The thread count is held between 1 and 8; hardware_concurrency may report 0, which becomes
    // 1.
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    helpers.reserve(cores);
    // Helpers are counted from 1 because this thread checks parts too, and no more are started
    // than there are parts.
    for (std::size_t t = 1; t < std::min(cores, parts); ++t) {
        try {
            helpers.emplace_back([&] {
                try {
                    checkParts([&](int) { return !stop.load(std::memory_order_relaxed); });
                } catch (...) {
                    const std::lock_guard<std::mutex> lock(errorLock);
                    helperError = std::current_exception();
                    stop = true;
                }
            });
        } catch (const std::system_error&) {
            break; // no more threads to be had: fewer check the parts
        }
    }
    bool stoppedHere = false;
    try {
        checkParts([&](int row) {
            if (stop.load(std::memory_order_relaxed)) {
                return false;
            }
            if (goOnHere && !goOnHere(row)) {
                stoppedHere = true;
                stop = true;
                return false;
            }
            return true;
        });
    } catch (...) {
        // Helpers are joined before rethrowing because their lambdas hold references to this
        // function's locals, and destroying a joinable std::thread would end the program.
        stop = true;
        for (std::thread& h : helpers) {
            h.join();
        }
        throw;
    }
    for (std::thread& h : helpers) {
        h.join();
    }
    if (helperError) {
        std::rethrow_exception(helperError);
    }
    // A helper's exception has already been rethrown above, so false here means only that goOnHere
    // said no.
    return !stoppedHere;
}

std::size_t ForEachMessageLine(std::string_view message, const std::function<void(std::string_view)>& line) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < message.size()) {
        // Either line-end character splits: "a\r\nb" ends the first line at the \r, gives an empty
        // piece between \r and \n that is skipped, then gives "b", for a count of 2.
        std::size_t end = message.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = message.size();
        }
        if (end > start) {
            line(message.substr(start, end - start));
            ++count;
        }
        start = end + 1;
    }
    return count;
}

std::vector<std::string> MessageLines(std::string_view message) {
    std::vector<std::string> lines;
    ForEachMessageLine(message, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace norvalt
