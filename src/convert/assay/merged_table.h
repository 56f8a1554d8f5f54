#ifndef LUMINEX_PREP_CONVERT_ASSAY_MERGED_TABLE_H
#define LUMINEX_PREP_CONVERT_ASSAY_MERGED_TABLE_H

#include <cassert>
#include <cstddef>
#include <string_view>
#include <vector>

#include "tables/table.h"

namespace luminex {

// Rows of one table that stand for one ID measured in several wells. A
// merged row keeps the row numbers of its wells instead of concatenating
// their cells: its cell in analyte column m is its wells' cells in column m
// joined by tabs, which the writers produce as they write. Merging is
// therefore O(1), however many wells an ID has.
//
// Columns 0 and 1 of a merged row are its first well's. Column 2 is the
// description: the first well's own, unless a row of a description table
// was attached.
class MergedTable {
public:
    MergedTable() = default;
    // `wells` is the table whose rows are merged; `descriptions` the table
    // descriptions are taken from (for targets, the FI file's first table).
    explicit MergedTable(Table wells, Table descriptions = Table())
        : wells_(std::move(wells)), descriptions_(std::move(descriptions)) {}

    std::size_t rows() const { return rows_.size(); }
    const Table& wells() const { return wells_; }

    // The first well of merged row `row`. REQUIRES: row < rows()
    Row firstWell(std::size_t row) const { return wells_[replicates_[rows_[row].firstReplicate].well]; }
    RowIndex firstWellIndex(std::size_t row) const { return replicates_[rows_[row].firstReplicate].well; }
    std::string_view id(std::size_t row) const { return firstWell(row).id(); }
    // Column 2 as the row stands for it. REQUIRES: row < rows()
    std::string_view description(std::size_t row) const {
        const RowIndex described = rows_[row].description;
        return described == kNoRow ? firstWell(row).field(kDescriptionColumn)
                                   : descriptions_[described].field(kDescriptionColumn);
    }

    // The row of the description table column 2 comes from, or kNoRow.
    // REQUIRES: row < rows()
    RowIndex descriptionRow(std::size_t row) const { return rows_[row].description; }

    // Calls `visit(well)`, a row number of wells(), for every well of merged
    // row `row`, in the order they were merged. REQUIRES: row < rows()
    template <typename Visitor>
    void forEachWell(std::size_t row, Visitor&& visit) const {
        for (RowIndex at = rows_[row].firstReplicate; at != kNoRow; at = replicates_[at].next) {
            visit(replicates_[at].well);
        }
    }

    // Appends a merged row of one well; returns its index.
    // REQUIRES: well < wells().rows()
    std::size_t appendRow(RowIndex well) {
        const RowIndex replicate = appendReplicate(well);
        rows_.push_back(MergedRow{replicate, replicate, kNoRow});
        return rows_.size() - 1;
    }
    // Adds `well` as the next well of merged row `row`.
    // REQUIRES: row < rows(), and the merge widths of `well` and the row's
    // first well agree.
    void merge(std::size_t row, RowIndex well) {
        assert(wells_.mergeWidth(well) == wells_.mergeWidth(firstWellIndex(row)));
        const RowIndex replicate = appendReplicate(well);
        replicates_[rows_[row].lastReplicate].next = replicate;
        rows_[row].lastReplicate = replicate;
    }
    // Takes column 2 of merged row `row` from row `described` of the
    // description table. REQUIRES: described < that table's rows()
    void describe(std::size_t row, RowIndex described) { rows_[row].description = described; }

private:
    struct MergedRow {
        RowIndex firstReplicate;
        RowIndex lastReplicate;
        RowIndex description;  // a row of descriptions_, or kNoRow
    };
    struct Replicate {
        RowIndex well;
        RowIndex next;  // the next replicate of the same merged row, or kNoRow
    };

    RowIndex appendReplicate(RowIndex well) {
        assert(well < wells_.rows() && replicates_.size() < kNoRow);
        replicates_.push_back(Replicate{well, kNoRow});
        return static_cast<RowIndex>(replicates_.size() - 1);
    }

    Table wells_;
    Table descriptions_;
    std::vector<MergedRow> rows_;
    std::vector<Replicate> replicates_;
};

}  // namespace luminex

#endif
