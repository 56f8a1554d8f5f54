#ifndef LUMINEX_PREP_ASSAY_MERGED_TABLE_H
#define LUMINEX_PREP_ASSAY_MERGED_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table.h"

namespace luminex {

// Rows that stand for one ID measured in several wells. A merged row keeps
// its replicate rows instead of concatenating their cells: its analyte cell
// in column m is the replicates' cells in column m joined by tabs, which the
// writers produce as they write. Merging is therefore O(1) however many
// wells an ID has.
//
// Columns 0 and 1 come from the first replicate; column 2 is the first
// replicate's as well unless replaced (targets take their description from
// the sample table). The width of a merged row is that of its first
// replicate: all its replicates have that width.
class MergedTable {
public:
    static constexpr std::uint32_t kNoReplicate = UINT32_MAX;

    struct MergedRow {
        Row first;
        std::string_view column2;
        std::uint32_t firstReplicate;
        std::uint32_t lastReplicate;
        std::uint32_t replicateCount;
    };

    std::size_t rows() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const MergedRow& operator[](std::size_t index) const { return rows_[index]; }

    std::size_t width(std::size_t row) const { return rows_[row].first.size(); }
    std::string_view id(std::size_t row) const { return rows_[row].first.id(); }

    // Appends a row of one replicate; returns its index.
    std::size_t appendRow(const Row& row);
    // Adds `row` as the next replicate of merged row `index`; the caller has
    // checked that the widths agree.
    void merge(std::size_t index, const Row& row);
    void setColumn2(std::size_t index, std::string_view value) { rows_[index].column2 = value; }

    // The replicate rows, all merged rows together; `nextReplicate` chains
    // those of one merged row in well order.
    const std::vector<Row>& replicates() const { return replicates_; }
    std::uint32_t nextReplicate(std::uint32_t replicate) const { return next_[replicate]; }

    // Cell `column` as a merged row stands for it: columns 0 to 2 as
    // kept, analyte columns tab-joined over the replicates, empty past the
    // row's end. Convenient for tests and small outputs; writers stream.
    std::string cell(std::size_t row, std::size_t column) const;

    void shareBytesOf(const Table& table) { owners_.shareBytesOf(table); }

private:
    std::uint32_t appendReplicate(const Row& row);

    Table owners_;  // holds nothing but the shared file bytes
    std::vector<MergedRow> rows_;
    std::vector<Row> replicates_;
    std::vector<std::uint32_t> next_;
};

}  // namespace luminex

#endif
