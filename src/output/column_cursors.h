#ifndef LUMINEX_PREP_OUTPUT_COLUMN_CURSORS_H
#define LUMINEX_PREP_OUTPUT_COLUMN_CURSORS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

    // Row `row`'s cell in `column`, empty past the row's end. For each row,
    // `column` must never go back below a column asked for before.
    std::string_view field(std::size_t row, std::size_t column) {
        Cell& cell = cells_[row];
        if (cell.column != column) {
            moveTo(row, column);
        }
        return {cell.begin, cell.length};
    }

    // Asks the processor to fetch the line under row `row`'s cursor, which
    // the caller will want soon; a hint only.
    void prefetch(std::size_t row) const {
        if (row < cells_.size()) {
            const Cell& cell = cells_[row];
            __builtin_prefetch(cell.begin + cell.length);
        }
    }

private:
    struct Cell {
        const char* begin;
        std::size_t length;
        std::size_t column;
    };

    void moveTo(std::size_t row, std::size_t column);

    const std::vector<Row>& rows_;
    std::vector<Cell> cells_;
};

}  // namespace luminex

#endif
