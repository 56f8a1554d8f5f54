#ifndef LUMINEX_PREP_TABLES_TABLE_H
#define LUMINEX_PREP_TABLES_TABLE_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_buffer.h"
#include "tables/row.h"

namespace luminex {

// Row numbers are 32 bits wide: a table holds fewer than kNoRow rows, which
// the reader checks once, where rows are read.
using RowIndex = std::uint32_t;
constexpr RowIndex kNoRow = UINT32_MAX;

// An ordered list of rows from one block of an input file; row 0 is the
// block's header. Rows may differ in length.
//
// A table is immutable once read and shares its contents: copies are cheap
// and each keeps the file bytes its rows point into alive. A row costs one
// pointer; the lines of a table are consecutive lines of its file, so a
// row's line number is derived, not stored.
class Table {
public:
    Table() = default;

    std::size_t rows() const { return contents_ ? contents_->lines.size() : 0; }
    // REQUIRES: row < rows()
    Row operator[](std::size_t row) const {
        assert(row < rows());
        return Row(contents_->lines[row]);
    }

    // The file the table was read from, as it was named; empty for a table
    // that was never read.
    const std::string& fileName() const {
        static const std::string kNeverRead;
        return contents_ ? contents_->fileName : kNeverRead;
    }
    // The 1-based line number of `row` in that file (after decoding).
    // REQUIRES: row < rows()
    std::size_t lineOf(std::size_t row) const { return contents_->firstLine + row; }
    // The number of fields of the header. REQUIRES: rows() > 0
    std::size_t headerWidth() const { return contents_->headerWidth; }
    // The width `row` counts with when replicates are merged: its number of
    // fields, or the header's when it has fewer, its missing trailing cells
    // (trimmed away on reading) being empty. REQUIRES: row < rows()
    std::size_t mergeWidth(std::size_t row) const;

private:
    friend class TableBuilder;

    struct WideRow {
        RowIndex row;
        std::uint32_t fields;
    };
    struct Contents {
        std::string fileName;
        std::shared_ptr<const ByteBuffer> bytes;
        std::vector<const char*> lines;
        // The rows with more fields than the header, in row order: rare, so
        // they are listed instead of every row keeping a width.
        std::vector<WideRow> wideRows;
        std::size_t firstLine = 0;
        std::uint32_t headerWidth = 0;
    };

    std::shared_ptr<const Contents> contents_;
};

}  // namespace luminex

#endif
