/*
 * Binary-searches the row-ordered list of wide rows for one row's merge width.
 */
#include "tables/table.h"

#include <algorithm>

namespace luminex {

std::size_t Table::mergeWidth(std::size_t row) const {
    assert(row < rows());
    const std::vector<WideRow>& wide = contents_->wideRows;
    const auto found = std::lower_bound(wide.begin(), wide.end(), row,
                                        [](const WideRow& entry, std::size_t wanted) { return entry.row < wanted; });
    // With wide rows 3 and 7, row 5 lands on 7, so it gets the header's width.
    return found != wide.end() && found->row == row ? found->fields : contents_->headerWidth;
}

}  // namespace luminex
