#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/RecordType.h"
#include "validation/RecordRows.h"
#include "validation/Tran01FieldRecord.h"
#include "validation/Tran06FieldRecord.h"
#include "validation/Tran11Fields.h"

namespace norvalt {

// Checks records one after another, each as adding it on its page's panel
// would after a double click had loaded it there: a Tran01 or Tran06 record
// against the records before it. The sequence keys of the records checked
// are kept indexed, so that the duplicate search of a million records takes
// one pass rather than one pass per record.
class TRecordSweep final : private IRecordRows {
public:
    // records: the records being checked as grid rows from 1 (a grid, or a
    // file's records in that form); the check of row r sees rows 1 to r - 1.
    TRecordSweep(TRecordType type, const IRecordRows& records);

    // Checks the next record (row 1 first), whose cells are given, and hands
    // each failed check's line to `line`, in the check's order, then a line
    // for each field that would not come back as its cell
    // ("「HEADING」：表格中是「…」，檔案會寫成「…」"); returns how many there were
    // (none when the record passes). A cell that the loading cannot read ends
    // that record's check with the conversion's message.
    // known: ComeBack for cells read from a plain line (TRecordLayout::
    // FieldsPlain) that the export writes back as it stands, whose fields
    // all come back by that alone: their search is left out.
    enum class TKnown { Nothing, ComeBack };
    std::size_t CheckNext(std::span<const std::string_view> cells,
                          const std::function<void(std::string_view line)>& line,
                          TKnown known = TKnown::Nothing);
    // The same, with the lines gathered.
    std::vector<std::string> CheckNext(std::span<const std::string_view> cells);
    // CheckNext in two steps, for records that may not be taken: Check checks
    // the next record as CheckNext does (its lines, then its fields that would
    // not come back) without counting it; Pass counts the next record among
    // the records before those that follow, unchecked.
    std::size_t Check(std::span<const std::string_view> cells,
                      const std::function<void(std::string_view line)>& line, TKnown known = TKnown::Nothing);
    void Pass(std::span<const std::string_view> cells);
    // The records checked so far.
    int Checked() const { return checked_; }

    // Indexes the sequence keys of rows 1 to `rows` at once, before any
    // record is checked. A record's duplicate search still finds only the
    // rows before it, so that the records may then be checked in parts, each
    // by a sweep From its first row, on threads of their own.
    void IndexAll(int rows);
    // A sweep over the same records that checks from row `first` on, sharing
    // this sweep's index (IndexAll first); only reads what they share.
    TRecordSweep From(int first) const;

private:
    // The records before the one being checked.
    int RowCount() const override { return checked_ + 1; }
    std::string_view Cell(int col, int row) const override;
    int FindSeqKeyRow(std::int64_t key) const override;
    std::string CheckMessage(std::span<const std::string_view> cells);

    TRecordType type_;
    const IRecordRows& records_;
    int checked_ = 0;
    // The first row of each sequence key: of the rows checked so far, or of
    // every row once IndexAll has run (and then shared by the sweeps From).
    using TKeyIndex = std::unordered_map<std::int64_t, int>;
    std::shared_ptr<TKeyIndex> firstRowOfKey_ = std::make_shared<TKeyIndex>();
    bool indexedAll_ = false;
    // Loaded afresh for every record.
    TTran01FieldRecord tran01_;
    TTran06FieldRecord tran06_;
    TTran11FieldRecord tran11_;
};

// The records 1 to lastRecord checked in parts of partRows rows, the parts
// shared among the machine's cores (this thread checks parts too), each by a
// sweep of its own that sees the records before it as one sweep from row 1
// would (every sequence key is indexed first). checkPart(part, sweep, first,
// last, goOn) checks the part's rows, first to last, with its sweep, asking
// goOn(row) before each; goOn says no once another part has raised, and on
// this thread once goOnHere(row) has said no. What a part raised is raised
// again here, after every thread has stopped. Returns false when goOnHere
// stopped the check.
using TCheckPart = std::function<void(std::size_t part, TRecordSweep& sweep, int first, int last,
                                      const std::function<bool(int row)>& goOn)>;
bool CheckInParts(TRecordType type, const IRecordRows& records, int lastRecord, int partRows,
                  const TCheckPart& checkPart, const std::function<bool(int row)>& goOnHere = {});
// How many parts CheckInParts makes of the records.
std::size_t PartCount(int lastRecord, int partRows);

// A gathered message's lines: each line without its line end, empty lines
// left out.
std::vector<std::string> MessageLines(std::string_view message);
// The same, each handed to `line`; returns how many there were.
std::size_t ForEachMessageLine(std::string_view message, const std::function<void(std::string_view)>& line);

} // namespace norvalt
