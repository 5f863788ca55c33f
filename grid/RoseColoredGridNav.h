#pragma once

#include <functional>
#include <memory>

namespace norvalt {

class TRoseColoredGrid;

// Directions of the walk to the next cell: the first word is the step, the
// second where a line continues.
enum T_nextcell {
    nc_rightdown,
    nc_downright,
    nc_leftdown,
    nc_downleft,
    nc_leftup,
    nc_upleft,
    nc_rightup,
    nc_upright,
};

// What happens past the last cell of a walk: the grid grows, the walk stops,
// starts again at its first cell, or the focus leaves the grid.
enum T_lastcell { lc_newcolrow, lc_stop, lc_first, lc_exit };

enum t_relation { rel_greater, rel_equal, rel_less };

// Compares items compare1 and compare2 (rows of column colrow, or columns of
// row colrow).
using TCompareFunction =
    std::function<t_relation(TRoseColoredGrid& sender, int colrow, int compare1, int compare2)>;
using TCellEvent = std::function<void(TRoseColoredGrid& sender, int col, int row)>;
using TCellEventBool = std::function<void(TRoseColoredGrid& sender, int col, int row, bool& result)>;

// The grid's edit state besides the toolkit's (current cell, editor mode).
struct TGridEditState {
    bool active = false;           // the grid's own steps opened the editor and its edit has not ended
    bool temporaryEditing = false; // the editing option was switched on for one edit
    bool reshowOnEnter = false;
    int savedSelStart = 0;
    int savedSelLength = 0; // -1: the whole text
    // Lives as long as the grid: deferred notifications check it before they run.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// The opposite direction, for Shift+Tab.
T_nextcell OppositeDirection(T_nextcell direction);

} // namespace norvalt
