#include "output/column_cursors.h"

namespace luminex {

ColumnCursors::ColumnCursors(const std::vector<Row>& rows) {
    cells_.reserve(rows.size());
    for (const Row& row : rows) {
        const std::string_view text = row.text();
        const char* begin = text.data();
        const char* lineEnd = begin + text.size();
        // A row has at most kMaxFields fields, so the counts fit.
        cells_.push_back(Cell{begin, begin + lengthToTab(begin, lineEnd), lineEnd, 0,
                              static_cast<std::uint32_t>(row.size())});
    }
}

}  // namespace luminex
