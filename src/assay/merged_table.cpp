/*
 * Merges rows by chaining replicates instead of copying cells. replicates_ and next_ grow in step,
 * next_[i] being the replicate after i, or kNoReplicate at a chain's end. appendRow() starts a
 * chain, merge() extends it and cell() walks it.
 */
#include "assay/merged_table.h"

namespace luminex {

std::uint32_t MergedTable::appendReplicate(const Row& row) {
    const auto index = static_cast<std::uint32_t>(replicates_.size());
    replicates_.push_back(row);
    next_.push_back(kNoReplicate);
    return index;
}

std::size_t MergedTable::appendRow(const Row& row) {
    const std::uint32_t replicate = appendReplicate(row);
    rows_.push_back(MergedRow{row, row.field(kDescriptionColumn), replicate, replicate, 1});
    return rows_.size() - 1;
}

void MergedTable::merge(std::size_t index, const Row& row) {
    const std::uint32_t replicate = appendReplicate(row);
    MergedRow& merged = rows_[index];
    // The old tail must be linked before lastReplicate moves on to the new one.
    next_[merged.lastReplicate] = replicate;
    merged.lastReplicate = replicate;
    ++merged.replicateCount;
}

std::string MergedTable::cell(std::size_t row, std::size_t column) const {
    const MergedRow& merged = rows_[row];
    if (column < kFirstAnalyteColumn) {
        return std::string(column == kDescriptionColumn ? merged.column2 : merged.first.field(column));
    }
    std::string joined;
    // The first row's width decides: a column past its end gives an empty string, even if later
    // replicates have it.
    if (column >= merged.first.size()) {
        return joined;
    }
    for (std::uint32_t at = merged.firstReplicate; at != kNoReplicate; at = next_[at]) {
        if (at != merged.firstReplicate) {
            joined += '\t';
        }
        joined += replicates_[at].field(column);
    }
    return joined;
}

}  // namespace luminex
