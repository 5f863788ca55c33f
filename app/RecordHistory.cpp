/*
 * Keeps the record grid's undo and redo history as a list of steps, with a position that marks how
 * many of them are done. BeginRows copies the rows an edit will touch into a pending snapshot. The
 * next call into the history reads those rows again through Finish, trims the rows that did not
 * change and pushes a Rows step. Sorted pushes a sort as a permutation, and BeginReplace trades
 * the grid's texts with a fresh CellStore held by the step. Push trims the redo tail, the saved
 * mark and the oldest steps; Apply plays a step either way and reports through OnChange,
 * OnRowsMoved and OnSortKey.
 */
#include "app/RecordHistory.h"

#include <algorithm>

#include "grid/RoseColoredGrid.h"
#include "journal/RowText.h"
#include "media/RecordLayout.h"

namespace norvalt {

namespace {

// The oldest steps go beyond this many.
constexpr std::size_t kMaxSteps = 10000;
// Whole grids (imports and page switches) kept: each holds every text the
// grid had, so that a session of large imports does not keep them all.
constexpr std::size_t kMaxWholeGrids = 4;

// Bytes uses this to estimate one string's memory: a string of capacity 30 counts
// sizeof(std::string) + 31, and one of capacity 15 or less counts only the object.
std::size_t StringBytes(const std::string& s) {
    // The object, and its heap block when the text does not fit inside it.
    return sizeof(std::string) + (s.capacity() > 15 ? s.capacity() + 1 : 0);
}

} // namespace

// Only the members of the step's kind are filled: hunks for Rows; from, order and both sort keys
// for Sort; store and frame for Replace.
struct TRecordHistory::Step {
    enum class Kind { Rows, Sort, Replace };
    Kind kind = Kind::Rows;
    // Rows: rows [at, at + before.size()) became `after`. Only the last hunk
    // may change size; the hunks are in row order and do not overlap.
    struct Hunk {
        int at = 0;
        std::vector<std::string> before, after;
    };
    std::vector<Hunk> hunks;
    // Sort: row from + i received the row at order[i].
    int from = 0;
    std::vector<int> order;
    // OnSortKey receives sortKey after a redo and previousSortKey after an undo.
    int sortKey = -1;
    int previousSortKey = -1;
    // Replace: the texts and frame of the other side of the step.
    std::unique_ptr<CellStore> store;
    TGridFrame frame;
};

// A snapshot made by BeginRows and used up by Finish: each captured region's texts before the
// edit, plus the row count then, from which Finish works out how much the last region grew or
// shrank.
struct TRecordHistory::Pending {
    struct Region {
        int start = 0;
        std::vector<std::string> before;
    };
    std::vector<Region> regions;
    int rowsBefore = 0;
};

// frameOf_ and setFrame_ serve only Replace steps: the frame is read when such a step is made or
// applied and put back when it is applied.
TRecordHistory::TRecordHistory(TRoseColoredGrid& grid, std::function<TGridFrame()> frameOf,
                               std::function<void(const TGridFrame&)> setFrame)
    : grid_(grid), frameOf_(std::move(frameOf)), setFrame_(std::move(setFrame)) {}

TRecordHistory::~TRecordHistory() = default;

// Joins a row's cells into one text, and SetRowText splits such a text back into cells, so a step
// stores each row as a single string.
std::string TRecordHistory::RowText(int row) const {
    std::string_view cells[kMaxColumns];
    const std::size_t count = grid_.RowCellViews(row, cells);
    return norvalt::RowText(std::span<const std::string_view>(cells, count));
}

void TRecordHistory::SetRowText(int row, const std::string& text) {
    std::string_view cells[kMaxColumns];
    const std::size_t count = SplitRowText(text, cells, kMaxColumns);
    grid_.SetRowCells(row, std::span<const std::string_view>(cells, count));
}

// Puts rows in place of count rows starting at at. The first min(count, rows.size()) are
// overwritten in place, then the surplus old rows are deleted or the surplus new rows are inserted
// at start. Example: at 5, count 3 and two rows rewrites rows 5 and 6 and deletes row 7.
void TRecordHistory::ReplaceRows(int at, std::size_t count, std::span<const std::string> rows) {
    const std::size_t common = std::min(count, rows.size());
    for (std::size_t i = 0; i < common; ++i) {
        SetRowText(at + static_cast<int>(i), rows[i]);
    }
    const int start = at + static_cast<int>(common);
    if (count > rows.size()) {
        const int k = static_cast<int>(count - rows.size());
        if (start + k == grid_.RowCount()) {
            // Rows at the end go at once; row 1 is never deleted by the grid.
            start >= 2 ? grid_.DeleteRowsFrom(start) : grid_.SetRowCount(start);
        } else {
            // Each deletion at start pulls the next row up, so deleting start k times removes k
            // rows in a row.
            for (int i = 0; i < k; ++i) {
                grid_.DeleteRow(start);
            }
        }
    } else if (rows.size() > count) {
        const int k = static_cast<int>(rows.size() - count);
        // New rows at or past the end come from growing the row count; inside the grid they are
        // inserted one at a time at start, which pushes the later rows down.
        if (start >= grid_.RowCount()) {
            grid_.SetRowCount(start + k);
        } else {
            for (int i = 0; i < k; ++i) {
                grid_.InsertRow(start);
            }
        }
        // Fills the rows just made with the surplus texts, in order.
        for (int i = 0; i < k; ++i) {
            SetRowText(start + i, rows[common + static_cast<std::size_t>(i)]);
        }
    }
}

// Closes any earlier pending change first, so that each snapshot belongs to one edit. first and
// end are clamped into the grid: first 8 and count 5 on a grid of 10 rows captures rows 8 and 9.
void TRecordHistory::BeginRows(int first, int count, std::optional<int> tailFrom) {
    Finish();
    const int rows = grid_.RowCount();
    first = std::clamp(first, 0, rows);
    const int end = std::clamp(first + std::max(count, 0), first, rows);
    auto pending = std::make_unique<Pending>();
    pending->rowsBefore = rows;
    auto capture = [&](int from, int to) {
        Pending::Region region;
        region.start = from;
        region.before.reserve(static_cast<std::size_t>(to - from));
        for (int r = from; r < to; ++r) {
            region.before.push_back(RowText(r));
        }
        pending->regions.push_back(std::move(region));
    };
    // A tail that starts past the range gives two regions, so the rows between end and tailFrom
    // are not copied. Example: first 2, count 1, tailFrom 50 on 60 rows captures row 2 and rows 50
    // to 59.
    if (tailFrom && *tailFrom > end) {
        capture(first, end);
        capture(std::min(*tailFrom, rows), rows);
    } else if (tailFrom) {
        capture(first, rows); // the range runs into the tail: one region to the end
    } else {
        capture(first, end);
    }
    pending_ = std::move(pending);
}

// Turns the pending snapshot into a Rows step by reading the captured regions again. Only the last
// region takes the change in row count, which keeps the rule that only the last hunk changes size.
void TRecordHistory::Finish() {
    if (!pending_) {
        return;
    }
    // Moved out first, so the pending snapshot is cleared even when no step comes of it.
    const std::unique_ptr<Pending> pending = std::move(pending_);
    const int rows = grid_.RowCount();
    const int delta = rows - pending->rowsBefore;
    auto step = std::make_unique<Step>();
    step->kind = Step::Kind::Rows;
    bool changed = delta != 0;
    for (std::size_t i = 0; i < pending->regions.size(); ++i) {
        Pending::Region& region = pending->regions[i];
        const bool last = i + 1 == pending->regions.size();
        // The region's size after the edit: 3 captured rows with 2 rows deleted reads 1 row. The
        // clamp keeps the size from going below zero or past the grid's end.
        long long size = static_cast<long long>(region.before.size()) + (last ? delta : 0);
        size = std::clamp<long long>(size, 0, std::max(rows - region.start, 0));
        Step::Hunk hunk;
        hunk.at = region.start;
        hunk.after.reserve(static_cast<std::size_t>(size));
        for (int r = region.start; r < region.start + size; ++r) {
            hunk.after.push_back(RowText(r));
        }
        // Rows that read the same at both ends are left out of the step
        // when the hunk keeps its size.
        if (hunk.after.size() == region.before.size()) {
            // lead counts matching rows from the top, and trail counts them from the bottom
            // without running into lead, so no row is counted twice. Example: before A B C and
            // after A X C give lead 1 and trail 1, so the hunk moves down one row and holds only B
            // becoming X.
            std::size_t lead = 0;
            while (lead < hunk.after.size() && hunk.after[lead] == region.before[lead]) {
                ++lead;
            }
            std::size_t trail = 0;
            while (trail < hunk.after.size() - lead &&
                   hunk.after[hunk.after.size() - 1 - trail] == region.before[region.before.size() - 1 - trail]) {
                ++trail;
            }
            // Every row matches, so this region adds no hunk.
            if (lead == hunk.after.size()) {
                continue;
            }
            hunk.at += static_cast<int>(lead);
            hunk.after.erase(hunk.after.end() - static_cast<std::ptrdiff_t>(trail), hunk.after.end());
            hunk.after.erase(hunk.after.begin(), hunk.after.begin() + static_cast<std::ptrdiff_t>(lead));
            region.before.erase(region.before.end() - static_cast<std::ptrdiff_t>(trail), region.before.end());
            region.before.erase(region.before.begin(), region.before.begin() + static_cast<std::ptrdiff_t>(lead));
        }
        // Reached by a hunk with a real difference, whether trimmed or changed in size; a hunk
        // that changed size is kept whole.
        changed = true;
        hunk.before = std::move(region.before);
        hunk.after.shrink_to_fit();
        step->hunks.push_back(std::move(hunk));
    }
    // When no row differs and the row count is the same, no step is pushed, so an edit that
    // changed nothing leaves nothing to undo.
    if (changed) {
        Push(std::move(step));
    }
}

// The grid is already in its new order when this is called; the step keeps only the permutation
// and the two sort keys.
void TRecordHistory::Sorted(int from, std::vector<int> order, int sortKey, int previousSortKey) {
    Finish();
    auto step = std::make_unique<Step>();
    step->kind = Step::Kind::Sort;
    step->from = from;
    step->order = std::move(order);
    step->sortKey = sortKey;
    step->previousSortKey = previousSortKey;
    Push(std::move(step));
}

// The frame is read before the texts move. The new store is a copy of the heading row plus one
// empty row; ExchangeTexts trades it with the grid's texts, so the step keeps the old records and
// the grid is left bare.
void TRecordHistory::BeginReplace() {
    Finish();
    auto step = std::make_unique<Step>();
    step->kind = Step::Kind::Replace;
    step->frame = frameOf_();
    step->store = std::make_unique<CellStore>();
    // What the grid is left with: its headings and one empty row.
    step->store->Resize(grid_.ColCount(), 2);
    std::string_view headings[kMaxColumns];
    const std::size_t count = grid_.RowCellViews(0, headings);
    step->store->SetRow(0, std::span<const std::string_view>(headings, count));
    grid_.ExchangeTexts(*step->store);
    Push(std::move(step));
}

void TRecordHistory::Push(std::unique_ptr<Step> step) {
    steps_.resize(position_); // what was undone can no longer be redone
    // A saved mark inside the discarded redo steps can no longer be reached, so it is dropped.
    if (saved_ && *saved_ > position_) {
        saved_.reset();
    }
    const bool sort = step->kind == Step::Kind::Sort;
    steps_.push_back(std::move(step));
    ++position_;
    // Announced before trimming, so OnChange sees the step that was just made.
    Announce(*steps_.back(), TAnnounce::New);
    // Dropping the first step shifts every index down by one. A saved mark at 0 pointed before the
    // dropped step and can no longer be reached, so it is cleared.
    auto dropOldest = [this] {
        steps_.erase(steps_.begin());
        --position_;
        if (saved_) {
            saved_ = *saved_ == 0 ? std::nullopt : std::optional(*saved_ - 1);
        }
    };
    // Each push adds one step, so one removal brings the count back to kMaxSteps.
    if (steps_.size() > kMaxSteps) {
        dropOldest();
    }
    auto wholeGrids = [this] {
        return static_cast<std::size_t>(std::count_if(steps_.begin(), steps_.end(), [](const auto& s) {
            return s->kind == Step::Kind::Replace;
        }));
    };
    // Past the most whole grids, the history starts after the oldest one.
    for (std::size_t grids = wholeGrids(); grids > kMaxWholeGrids; --grids) {
        // Drops every step before the oldest Replace and then that Replace too. Example: with five
        // Replace steps, the history afterwards begins just after the first of them.
        while (steps_.front()->kind != Step::Kind::Replace) {
            dropOldest();
        }
        dropOldest();
    }
    // Any new step other than a sort reports -1 as the sort key.
    if (!sort && OnSortKey) {
        OnSortKey(-1);
    }
}

// For Rows, each hunk gives its position, the number of rows it replaces and the texts that
// replace them, chosen by direction: an undo replaces after.size() rows with before.
void TRecordHistory::Announce(const Step& step, TAnnounce what, std::span<const int> order) {
    if (!OnChange) {
        return;
    }
    const bool undo = what == TAnnounce::Undone;
    TRecordChange change;
    switch (step.kind) {
    case Step::Kind::Rows:
        change.kind = TRecordChange::Kind::Rows;
        for (const Step::Hunk& hunk : step.hunks) {
            change.hunks.push_back({hunk.at, static_cast<std::int64_t>(undo ? hunk.after.size() : hunk.before.size()),
                                    undo ? hunk.before : hunk.after});
        }
        break;
    case Step::Kind::Sort:
        change.kind = TRecordChange::Kind::Order;
        change.from = step.from;
        // An undone sort passes its inverse, because the stored order describes only the forward
        // direction.
        change.order = order.empty() ? std::span<const int>(step.order) : order;
        break;
    case Step::Kind::Replace:
        change.kind = TRecordChange::Kind::Whole;
        // Announced when made, the grid is left empty for what comes; undone
        // or redone, it holds the records again.
        change.filled = what != TAnnounce::New;
        break;
    }
    OnChange(change);
}

void TRecordHistory::Apply(Step& step, bool undo) {
    switch (step.kind) {
    case Step::Kind::Rows:
        // From the last hunk up, so that the earlier ones keep their rows.
        for (auto it = step.hunks.rbegin(); it != step.hunks.rend(); ++it) {
            undo ? ReplaceRows(it->at, it->after.size(), it->before)
                 : ReplaceRows(it->at, it->before.size(), it->after);
        }
        Announce(step, undo ? TAnnounce::Undone : TAnnounce::Redone);
        if (OnRowsMoved) {
            // Rows after a hunk that grew or shrank move by the difference.
            // Where rows are only put in (a 刪除 undone), the row at that
            // place goes on naming the row put back: the record the panel
            // still shows.
            OnRowsMoved([&step, undo](int row) {
                for (auto it = step.hunks.rbegin(); it != step.hunks.rend(); ++it) {
                    const int removed = static_cast<int>(undo ? it->after.size() : it->before.size());
                    const int inserted = static_cast<int>(undo ? it->before.size() : it->after.size());
                    // Example: a hunk at 4 that grew from 1 row to 3 moves row 6 to 8, while row 4
                    // inside the hunk stays. For a pure insertion (removed 0), row at itself also
                    // stays.
                    if (row >= it->at + removed && (removed > 0 || row > it->at)) {
                        row += inserted - removed;
                    }
                }
                return row;
            });
        }
        break;
    case Step::Kind::Sort:
        if (undo) {
            // Builds the inverse permutation. From 0, order {2,0,1} gives inverse {1,2,0}, which
            // sends each row back to where it stood.
            std::vector<int> inverse(step.order.size());
            for (std::size_t i = 0; i < step.order.size(); ++i) {
                inverse[static_cast<std::size_t>(step.order[i] - step.from)] = step.from + static_cast<int>(i);
            }
            grid_.PermuteRows(step.from, inverse);
            Announce(step, TAnnounce::Undone, inverse);
            if (OnRowsMoved) {
                // After an undo, the record at from + i goes back to row order[i].
                OnRowsMoved([&step](int row) {
                    const int i = row - step.from;
                    return i >= 0 && i < static_cast<int>(step.order.size()) ? step.order[static_cast<std::size_t>(i)]
                                                                             : row;
                });
            }
        } else {
            grid_.PermuteRows(step.from, step.order);
            Announce(step, TAnnounce::Redone);
            if (OnRowsMoved) {
                // After a redo, the record that stood at order[i] now stands at from + i; each row
                // asked for is found by a linear search.
                OnRowsMoved([&step](int row) {
                    for (std::size_t i = 0; i < step.order.size(); ++i) {
                        if (step.order[i] == row) {
                            return step.from + static_cast<int>(i);
                        }
                    }
                    return row;
                });
            }
        }
        break;
    // Trades texts with the store and frames with the step, so the same step holds the other side
    // for the next undo or redo.
    case Step::Kind::Replace: {
        TGridFrame current = frameOf_();
        grid_.ExchangeTexts(*step.store);
        setFrame_(step.frame);
        step.frame = std::move(current);
        Announce(step, undo ? TAnnounce::Undone : TAnnounce::Redone);
        break;
    }
    }
    // Every undo or redo sets the sort key: the stored key for a sort, -1 for any other step.
    if (OnSortKey) {
        OnSortKey(step.kind != Step::Kind::Sort ? -1 : undo ? step.previousSortKey : step.sortKey);
    }
}

// Closes a pending change first, so an edit just made counts as a step that can be undone.
bool TRecordHistory::CanUndo() {
    Finish();
    return position_ > 0;
}

bool TRecordHistory::CanRedo() {
    Finish();
    return position_ < steps_.size();
}

// position_ is lowered before Apply on undo and raised after it on redo, so steps_[position_] is
// the step being played in both cases.
bool TRecordHistory::Undo() {
    if (!CanUndo()) {
        return false;
    }
    --position_;
    Apply(*steps_[position_], true);
    return true;
}

bool TRecordHistory::Redo() {
    if (!CanRedo()) {
        return false;
    }
    Apply(*steps_[position_], false);
    ++position_;
    return true;
}

// Finish first, so a pending edit is part of the saved state.
void TRecordHistory::MarkSaved() {
    Finish();
    saved_ = position_;
}

// A saved mark dropped by Push (overwritten or trimmed) makes this false until MarkSaved is called
// again.
bool TRecordHistory::AtSavedState() {
    Finish();
    return saved_ && *saved_ == position_;
}

// Adds up the pointer vector, each Step object, the capacities of the hunk and order vectors, each
// string's heap block beyond the object already counted in its vector, and the store's mapped and
// block bytes for Replace steps.
std::size_t TRecordHistory::Bytes() const {
    std::size_t bytes = steps_.capacity() * sizeof(steps_[0]);
    for (const auto& step : steps_) {
        bytes += sizeof(Step) + step->hunks.capacity() * sizeof(Step::Hunk) + step->order.capacity() * sizeof(int);
        for (const auto& hunk : step->hunks) {
            bytes += (hunk.before.capacity() + hunk.after.capacity()) * sizeof(std::string);
            for (const auto& s : hunk.before) {
                bytes += StringBytes(s) - sizeof(std::string);
            }
            for (const auto& s : hunk.after) {
                bytes += StringBytes(s) - sizeof(std::string);
            }
        }
        if (step->store) {
            bytes += sizeof(CellStore) + step->store->MappedBytes() + step->store->BlockBytes();
        }
    }
    return bytes;
}

} // namespace norvalt
