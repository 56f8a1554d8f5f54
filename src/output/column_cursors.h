#ifndef LUMINEX_PREP_OUTPUT_COLUMN_CURSORS_H
#define LUMINEX_PREP_OUTPUT_COLUMN_CURSORS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/find_tab.h"
#include "tables/row.h"

namespace luminex {

// Finds the cells of many rows column after column, as the writers need
// them: one file per analyte, that is one column at a time. Each row keeps a
// cursor on its current cell, which moves right only, so each line is read
// once in all instead of once per analyte; and it moves when the row's cell
// is asked for, so the bytes it reads are still in the cache when they are
// copied to the output.
class ColumnCursors {
public:
    explicit ColumnCursors(const std::vector<Row>& rows);

    // Row `row`'s cell in `column`, empty past the row's end. Fast when each
    // row's columns are asked for in increasing order; a column left of the
    // cursor (a row whose cells are wanted twice, such as the wells of a
    // standard listed twice) starts again from the line's beginning.
    std::string_view field(std::size_t row, std::size_t column) {
        Cell& cell = cells_[row];
        if (column >= cell.fieldCount) {
            return {};
        }
        if (column < cell.column) {
            cell = firstCellOf(rows_[row]);
        }
        while (cell.column < column) {
            cell.begin = cell.end + 1;
            cell.end = cell.begin + lengthToTab(cell.begin, cell.lineEnd);
            ++cell.column;
        }
        return {cell.begin, static_cast<std::size_t>(cell.end - cell.begin)};
    }

    // Asks the processor to fetch the line under row `row`'s cursor, which
    // the caller will want soon; a hint only.
    void prefetch(std::size_t row) const {
        if (row < cells_.size()) {
            __builtin_prefetch(cells_[row].end);
        }
    }

private:
    struct Cell {
        const char* begin;    // the current cell
        const char* end;      // its end: a tab, or the line's end
        const char* lineEnd;
        std::uint32_t column;  // the current cell's column
        std::uint32_t fieldCount;
    };

    static Cell firstCellOf(const Row& row);

    const std::vector<Row>& rows_;
    std::vector<Cell> cells_;
};

}  // namespace luminex

#endif
