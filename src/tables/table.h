#ifndef LUMINEX_PREP_TABLES_TABLE_H
#define LUMINEX_PREP_TABLES_TABLE_H

#include <cstddef>
#include <memory>
#include <vector>

#include "tables/byte_buffer.h"
#include "tables/row.h"

namespace luminex {

// An ordered list of rows from one block of an input file; row 0 is the
// block's header. Rows may differ in length. The table shares ownership of
// the file bytes its rows point into, so tables can be copied, and rows moved
// between tables, without copying any cell.
class Table {
public:
    std::size_t rows() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Row& operator[](std::size_t index) const { return rows_[index]; }
    std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    std::vector<Row>::const_iterator end() const { return rows_.end(); }
    const std::vector<Row>& rowList() const { return rows_; }

    // Rows appended after this point may point into `bytes`.
    void shareBytes(const std::shared_ptr<const ByteBuffer>& bytes);
    // Keeps every buffer `other` depends on alive as long as this table.
    void shareBytesOf(const Table& other);
    void append(const Row& row) { rows_.push_back(row); }
    void reserve(std::size_t rows) { rows_.reserve(rows); }

private:
    std::vector<std::shared_ptr<const ByteBuffer>> owners_;
    std::vector<Row> rows_;
};

}  // namespace luminex

#endif
