#include "output/column_cursors.h"

#include <cstring>

namespace luminex {

namespace {

std::size_t lengthToTab(const char* begin, const char* end) {
    // Cells are short; a plain loop beats a library call for the first bytes.
    const char* at = begin;
    for (int probe = 0; probe < 32 && at != end; ++probe, ++at) {
        if (*at == '\t') {
            return static_cast<std::size_t>(at - begin);
        }
    }
    if (at == end) {
        return static_cast<std::size_t>(at - begin);
    }
    const void* tab = std::memchr(at, '\t', static_cast<std::size_t>(end - at));
    const char* stop = tab != nullptr ? static_cast<const char*>(tab) : end;
    return static_cast<std::size_t>(stop - begin);
}

}  // namespace

ColumnCursors::ColumnCursors(const std::vector<Row>& rows) : rows_(rows) {
    cells_.reserve(rows.size());
    for (const Row& row : rows) {
        const std::string_view text = row.text();
        cells_.push_back(Cell{text.data(), lengthToTab(text.data(), text.data() + text.size()), 0});
    }
}

void ColumnCursors::moveTo(std::size_t row, std::size_t column) {
    Cell& cell = cells_[row];
    const Row& source = rows_[row];
    if (column >= source.size()) {
        cell = Cell{nullptr, 0, column};
        return;
    }
    const std::string_view text = source.text();
    const char* const end = text.data() + text.size();
    while (cell.column < column) {
        const char* begin = cell.begin + cell.length + 1;
        cell = Cell{begin, lengthToTab(begin, end), cell.column + 1};
    }
}

}  // namespace luminex
