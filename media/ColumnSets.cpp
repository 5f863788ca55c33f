/*
 * Builds each tab page's column definitions by pairing a record layout's headings with a fixed
 * list of grid widths. The three sets are built once, on the first call of ColumnSet, and the same
 * references are returned after that.
 */
#include "media/ColumnSets.h"

#include "media/RecordLayout.h"
#include "text/Literal.h"

namespace norvalt {

using namespace literals;

namespace {

// A layout's headings with the grid's column widths.
std::vector<TColumnDef> WithWidths(const TRecordLayout& layout, const std::vector<int>& widths) {
    std::vector<TColumnDef> set;
    const std::vector<std::string> headings = layout.Headings();
    for (std::size_t c = 0; c < headings.size(); ++c) {
        // A heading beyond the width list gets 100, and extra widths are ignored.
        set.push_back({headings[c], c < widths.size() ? widths[c] : 100});
    }
    return set;
}

std::vector<TColumnDef> Tran01Set() {
    return WithWidths(Tran01Layout(),
                      {64, 78, 65, 42, 105, 40, 100, 70, 85, 78, 78, 82, 147, 147, 72, 155, 100, 137, 137});
}

std::vector<TColumnDef> Tran06Set() {
    return WithWidths(Tran06Layout(), {64, 78,  65,  42, 105, 40,  100, 70,  85,  78,  78,
                                       82, 147, 147, 72, 155, 100, 137, 137, 152, 152, 720});
}

std::vector<TColumnDef> Tran11Set() {
    return WithWidths(Tran11Layout(), {80, 75, 65, 85, 160, 160, 160});
}

} // namespace

const std::vector<TColumnDef>& ColumnSet(int pageIndex) {
    static const std::vector<TColumnDef> sets[] = {Tran01Set(), Tran06Set(), Tran11Set()};
    // An index outside 0 to 2 falls back to the Tran01 set, so any int gives a valid reference.
    return sets[pageIndex >= 0 && pageIndex < 3 ? pageIndex : 0];
}

} // namespace norvalt
