#include "convert/assay/standards_and_targets.h"

#include <vector>

#include "convert/assay/id_index.h"
#include "convert/assay/skipped_well.h"

namespace luminex {

namespace {

// Row 1 of the concentration table holds the units, so its standards start
// at row 2; in the FI file's well table every row after the header counts.
constexpr std::size_t kFirstListingRow = 2;
constexpr std::size_t kFirstWellRow = 1;

}  // namespace

int collectStandards(const Table& fiSecond, const Table& expFirst, StandardTable& standards,
                     MergedTable& standardMeasures, const Reporter& report) {
    standards = StandardTable(expFirst);
    standardMeasures = MergedTable(fiSecond);
    if (expFirst.rows() > 1 && isStandardId(expFirst[1].id())) {
        // A lab that left out the units row would lose its first standard.
        report.explain(expFirst.fileName(), expFirst.lineOf(1),
                       "note: " + quoted(expFirst[1].id()) +
                           " right under the header is taken as the units row, never as a standard");
    }
    for (std::size_t row = kFirstListingRow; row < expFirst.rows(); ++row) {
        if (isStandardId(expFirst[row].id())) {
            standards.append(static_cast<RowIndex>(row));
        }
    }

    // A standard listed twice keeps both listings, but its wells are merged
    // once, for the first: merging them per listing would repeat every
    // replicate value in its calibration lines. Keys are the distinct IDs,
    // numbered in listing order.
    std::vector<RowIndex> keyListing;  // the first listing of each key
    std::vector<RowIndex> keyOfListing(standards.rows());
    auto keys = makeIdIndex(standards.rows(), [&](RowIndex key) { return standards[keyListing[key]].id(); });
    for (std::size_t listing = 0; listing < standards.rows(); ++listing) {
        const auto next = static_cast<RowIndex>(keyListing.size());
        keyListing.push_back(static_cast<RowIndex>(listing));
        keyOfListing[listing] = keys.insertFirst(standards[listing].id(), next);
        if (keyOfListing[listing] != next) {
            keyListing.pop_back();
        }
    }

    // One pass over the wells chains those of each key in well order.
    std::vector<RowIndex> firstWell(keyListing.size(), kNoRow);
    std::vector<RowIndex> lastWell(keyListing.size(), kNoRow);
    std::vector<RowIndex> nextWell(keyListing.empty() ? 0 : fiSecond.rows(), kNoRow);
    for (std::size_t row = kFirstWellRow; !keyListing.empty() && row < fiSecond.rows(); ++row) {
        // Every key is a standard ID, so a well whose ID is not one can
        // equal none of them: skip the lookup.
        const std::string_view id = fiSecond[row].id();
        const RowIndex key = isStandardId(id) ? keys.find(id) : kNoRow;
        if (key == kNoRow) {
            continue;
        }
        const auto well = static_cast<RowIndex>(row);
        (firstWell[key] == kNoRow ? firstWell[key] : nextWell[lastWell[key]]) = well;
        lastWell[key] = well;
    }

    bool skipped = false;
    std::vector<RowIndex> measureRowOfKey(keyListing.size(), kNoRow);
    for (std::size_t key = 0; key < keyListing.size(); ++key) {
        for (RowIndex well = firstWell[key]; well != kNoRow; well = nextWell[well]) {
            if (measureRowOfKey[key] == kNoRow) {
                measureRowOfKey[key] = static_cast<RowIndex>(standardMeasures.appendRow(well));
            } else if (fiSecond.mergeWidth(well) != fiSecond.mergeWidth(firstWell[key])) {
                report.out() << "*******ERROR:something is wrong while parseing the information, "
                             << "the input and output vector is not of the same length (column numbers)" << '\n';
                explainSkippedWell(report, fiSecond, well, firstWell[key]);
                skipped = true;
            } else {
                standardMeasures.merge(measureRowOfKey[key], well);
            }
        }
    }
    for (std::size_t listing = 0; listing < standards.rows(); ++listing) {
        standards.pair(listing, measureRowOfKey[keyOfListing[listing]]);
    }
    return skipped ? -1 : 0;
}

}  // namespace luminex
