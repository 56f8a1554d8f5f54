#ifndef LUMINEX_PREP_CONVERT_ASSAY_STANDARD_TABLE_H
#define LUMINEX_PREP_CONVERT_ASSAY_STANDARD_TABLE_H

#include <cassert>
#include <cstddef>
#include <vector>

#include "tables/table.h"

namespace luminex {

// The standards of the expected concentration file's first table, in file
// order, each paired with its row of merged wells. A standard listed twice is
// here twice; both listings share one row of wells.
class StandardTable {
public:
    StandardTable() = default;
    // `listings` is the table the standards are rows of.
    explicit StandardTable(Table listings) : listings_(std::move(listings)) {}

    std::size_t rows() const { return rows_.size(); }
    // The table the standards are rows of.
    const Table& listings() const { return listings_; }
    // The listing's row of the concentration table. REQUIRES: row < rows()
    Row operator[](std::size_t row) const { return listings_[rows_[row].listing]; }
    // Its 1-based line in the concentration file. REQUIRES: row < rows()
    std::size_t lineOf(std::size_t row) const { return listings_.lineOf(rows_[row].listing); }
    // Its row of merged wells, or kNoRow when it has none.
    // REQUIRES: row < rows()
    RowIndex measureRowOf(std::size_t row) const { return rows_[row].measureRow; }

    // REQUIRES: listing < the table's rows()
    void append(RowIndex listing) {
        assert(listing < listings_.rows());
        rows_.push_back({listing, kNoRow});
    }
    // REQUIRES: row < rows()
    void pair(std::size_t row, RowIndex measureRow) { rows_[row].measureRow = measureRow; }

private:
    struct Listing {
        RowIndex listing;
        RowIndex measureRow;
    };

    Table listings_;
    std::vector<Listing> rows_;
};

}  // namespace luminex

#endif
