#include "app/SessionJournal.h"

#include "grid/RoseColoredGrid.h"
#include "journal/RowText.h"
#include "media/RecordLayout.h"
#include "toolkit/Application.h"

namespace norvalt {

namespace {

// A snapshot is written in entries of about this size, so that a large grid
// never sits in memory twice.
constexpr std::size_t kSnapshotPieceBytes = 1 << 20;

} // namespace

TSessionJournal::TSessionJournal(TRoseColoredGrid& grid, std::function<journal::TFrame()> frameOf,
                                 std::filesystem::path folder)
    : grid_(grid), frameOf_(std::move(frameOf)), writer_(std::move(folder)) {}

void TSessionJournal::Changed(const TRecordChange& change) {
    if (!keeping_) {
        return;
    }
    if (change.kind == TRecordChange::Kind::Whole) {
        wholePending_ = !change.filled;
        if (change.filled) {
            WriteSnapshot();
            Commit();
        } else {
            // The window settles the journal where it knows the grid is
            // filled (an import, a page switch); any other replacement is
            // written once the event that made it has ended.
            Application().Post([this, alive = std::weak_ptr<bool>(alive_)] {
                if (!alive.expired()) {
                    Settle();
                }
            });
        }
        return;
    }
    if (wholePending_ || !based_) {
        // The grid as a whole has not been written since it was replaced, or
        // the journal starts here: written now, it holds this change too.
        wholePending_ = false;
        WriteSnapshot();
        Commit();
        return;
    }
    if (change.kind == TRecordChange::Kind::Rows) {
        writer_.Add(journal::RowsChange(frameOf_(), change.hunks));
    } else {
        writer_.Add(journal::OrderChange(frameOf_(), change.from, change.order));
    }
    Commit();
}

void TSessionJournal::FileRead(const journal::TFileReference& file) {
    if (!keeping_) {
        return;
    }
    wholePending_ = false;
    based_ = true;
    writer_.Add(journal::FileRead(frameOf_(), file));
    Commit();
    writer_.SetBaseBytes(std::max<std::size_t>(writer_.Bytes(), static_cast<std::size_t>(file.size)));
}

void TSessionJournal::Settle(bool again) {
    if (!(wholePending_ || again) || !keeping_) {
        return;
    }
    wholePending_ = false;
    WriteSnapshot();
    Commit();
}

void TSessionJournal::Exported() {
    if (!keeping_) {
        return;
    }
    wholePending_ = false;
    Compact();
}

bool TSessionJournal::Adopted() {
    wholePending_ = false;
    Compact();
    return !writer_.Failed();
}

void TSessionJournal::EndNormally() {
    writer_.Remove();
}

void TSessionJournal::WriteSnapshot() {
    based_ = true;
    const int rows = grid_.RowCount();
    writer_.Add(journal::SnapshotBegin(frameOf_(), rows));
    std::string piece;
    std::string_view cells[kMaxColumns];
    std::string row;
    for (int r = 0; r < rows; ++r) {
        row.clear();
        AppendRowText(row, std::span<const std::string_view>(cells, grid_.RowCellViews(r, cells)));
        journal::AppendSnapshotRow(piece, row);
        if (piece.size() >= kSnapshotPieceBytes) {
            writer_.Add(piece);
            piece.clear();
        }
    }
    writer_.Add(journal::SnapshotRows(std::move(piece)));
    writer_.Add(journal::SnapshotEnd());
}

void TSessionJournal::Compact() {
    writer_.StartFresh();
    WriteSnapshot();
    writer_.SetBaseBytes(writer_.Bytes());
    Commit();
}

void TSessionJournal::Commit() {
    if (writer_.Commit()) {
        if (writer_.WantsCompaction()) {
            Compact();
        }
        return;
    }
    if (!told_ && OnNotKept) {
        told_ = true;
        OnNotKept(writer_.Path().empty() ? writer_.Folder() : writer_.Path(), writer_.Failure());
    }
}

} // namespace norvalt
