#include "output/column_cursors.h"

namespace luminex {

ColumnCursors::ColumnCursors(const std::vector<Row>& rows) : rows_(rows) {
    cells_.reserve(rows.size());
    for (const Row& row : rows) {
        cells_.push_back(firstCellOf(row));
    }
}

ColumnCursors::Cell ColumnCursors::firstCellOf(const Row& row) {
    const std::string_view text = row.text();
    const char* begin = text.data();
    const char* lineEnd = begin + text.size();
    // A row has at most kMaxFields fields, so the count fits.
    return Cell{begin, begin + lengthToTab(begin, lineEnd), lineEnd, 0, static_cast<std::uint32_t>(row.size())};
}

}  // namespace luminex
