#ifndef LUMINEX_PREP_OUTPUT_COLUMN_CURSORS_H
#define LUMINEX_PREP_OUTPUT_COLUMN_CURSORS_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "tables/row.h"

namespace luminex {

// The cells of one column across many rows. The writers produce one file per
// analyte, column after column; stepping every row's cursor one field on
// reads each line once in all, where looking each cell up afresh would
// rescan the line for every analyte.
class ColumnCursors {
public:
    explicit ColumnCursors(const std::vector<Row>& rows);

    // Moves to `column`, which must not lie before the current column.
    void advanceTo(std::size_t column);
    // The row's cell in the current column; empty past the row's end.
    std::string_view field(std::size_t row) const { return {cells_[row].begin, cells_[row].length}; }

private:
    struct Cell {
        const char* begin;
        std::size_t length;
    };

    void stepAll();

    const std::vector<Row>& rows_;
    std::vector<Cell> cells_;
    std::size_t column_ = 0;
};

}  // namespace luminex

#endif
