#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "journal/JournalEntry.h"
#include "toolkit/CellStore.h"

namespace norvalt {

class TRoseColoredGrid;

// What a whole-grid step puts back besides the texts: the column widths and
// row height of the column set, and whatever the window keeps with its page.
struct TGridFrame {
    std::vector<int> widths;
    int rowHeight = 0;
    int page = 0;
    int variant = 0; // the page's own choice (Tran06 or Tran06E)
};

// A change of the records as it was made to the grid: by a step, its undo or
// its redo. Whoever keeps a copy of the records follows them through it
// without knowing which kind of step made it.
struct TRecordChange {
    enum class Kind { Rows, Order, Whole };
    Kind kind = Kind::Rows;
    // Rows: in row order, positions as the rows stood before the change.
    std::vector<journal::THunkView> hunks;
    // Order: row from + i now holds what stood at order[i].
    int from = 0;
    std::span<const int> order;
    // Whole: false when the grid's new records are still to come (an import
    // or a page switch fills the grid after announcing it).
    bool filled = true;
};

// The record grid's undo and redo history. Each step holds only what it
// changed: the rows it replaced (before and after), the order a sort gave, or,
// for an import or a page switch, the texts the grid had, moved out of it.
//
// A change of rows is announced before it is made (BeginRows); the step is
// closed on the next call into the history, when the rows are read again. A
// change that turned out to change nothing leaves no step.
class TRecordHistory {
public:
    // frameOf reads the window's page state; setFrame puts one back (without
    // the page-switch question).
    TRecordHistory(TRoseColoredGrid& grid, std::function<TGridFrame()> frameOf,
                   std::function<void(const TGridFrame&)> setFrame);
    ~TRecordHistory();
    TRecordHistory(const TRecordHistory&) = delete;
    TRecordHistory& operator=(const TRecordHistory&) = delete;

    // Rows first .. first + count - 1 are about to be rewritten; the grid's
    // row count may change at the end of that range (a row deleted there,
    // rows appended after the last). With tailFrom, rows from tailFrom to the
    // last may also go or come, while the first range keeps its size.
    void BeginRows(int first, int count, std::optional<int> tailFrom = std::nullopt);
    // Rows from .. from + order.size() - 1 were put into a new order: row
    // from + i holds what stood at order[i]. sortKey is what the sort was
    // (restored by undo and redo through the callback given to OnSortKey).
    void Sorted(int from, std::vector<int> order, int sortKey, int previousSortKey);
    // The grid's records are about to be replaced as a whole (import, page
    // switch): the texts move out of the grid into the step, which leaves the
    // grid with its heading row and one empty row.
    void BeginReplace();

    // Closes an announced change.
    void Finish();

    bool CanUndo();
    bool CanRedo();
    // One step back or forward; false when there is none.
    bool Undo();
    bool Redo();

    // The grid now holds what was last imported or exported.
    void MarkSaved();
    // Whether the grid holds what it held when MarkSaved was last called.
    bool AtSavedState();
    // The same as far as the closed steps tell, without closing an announced
    // change (which is not counted).
    bool ClosedStepsAtSavedState() const { return saved_ && *saved_ == position_; }

    // Steps kept, and an estimate of the bytes they take.
    std::size_t Steps() const { return steps_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Bytes() const;

    // The sort key (column and direction, as the window codes it) restored by
    // undoing or redoing a sort; other steps set -1.
    std::function<void(int sortKey)> OnSortKey;
    // Rows moved by an undo or redo: where(row) is where the record that
    // stood at row stands now. The window lets the rows it names (the row a
    // panel writes to) follow their records, as they follow a sort.
    std::function<void(const std::function<int(int)>& where)> OnRowsMoved;
    // Every change the history records, undoes or redoes, once it is made.
    std::function<void(const TRecordChange& change)> OnChange;

    struct Step;

private:
    struct Pending;
    void Push(std::unique_ptr<Step> step);
    void Apply(Step& step, bool undo);
    // Tells OnChange of a step just made (new), undone or redone; order is
    // the order an undone sort was put back with.
    enum class TAnnounce { New, Undone, Redone };
    void Announce(const Step& step, TAnnounce what, std::span<const int> order = {});
    std::string RowText(int row) const;
    void SetRowText(int row, const std::string& text);
    void ReplaceRows(int at, std::size_t count, std::span<const std::string> rows);

    TRoseColoredGrid& grid_;
    std::function<TGridFrame()> frameOf_;
    std::function<void(const TGridFrame&)> setFrame_;
    std::vector<std::unique_ptr<Step>> steps_;
    std::size_t position_ = 0; // steps_[0 .. position_) are done
    std::optional<std::size_t> saved_ = 0;
    std::unique_ptr<Pending> pending_;
};

} // namespace norvalt
