#include "convert/assay/missing_wells.h"

#include <vector>

#include "convert/assay/id_index.h"

namespace luminex {

int reportMissingWells(const Table& fiFirst, const StandardTable& standards, const MergedTable& standardMeasures,
                       const MergedTable& targets, const Reporter& report) {
    std::ostream& out = report.out();
    const Table& wells = standardMeasures.wells();
    const std::string& fiFileName = wells.fileName();
    int status = 0;

    // Listings of one ID share their wells, so an ID without wells is
    // reported once, at its first listing.
    auto reported = makeIdIndex(0, [&](RowIndex listing) { return standards[listing].id(); });
    for (std::size_t listing = 0; listing < standards.rows(); ++listing) {
        const std::string_view id = standards[listing].id();
        if (standards.measureRowOf(listing) == kNoRow &&
            reported.insertFirst(id, static_cast<RowIndex>(listing)) == listing) {
            out << "*******WARNING>>>, the standard \"" << id << "\" has no wells......" << '\n';
            status = -1;
            report.explain(standards.listings().fileName(), standards.lineOf(listing),
                           "the standard " + quoted(id) + " has no well in the second table of " + fiFileName);
        }
    }
    if (standardMeasures.rows() == 0) {
        out << "*******WARNING>>>, no standard has any wells: the calibration files hold no measurements......" << '\n';
        if (standards.rows() == 0) {
            report.explain(standards.listings().fileName(),
                           "the first table lists no standard (no ID beginning with S or s below the units row)");
        } else {
            report.explain(fiFileName, "no well of the second table has the ID of a standard of " +
                                           standards.listings().fileName());
        }
        status = -1;
    }

    // A sample the lab listed whose wells are missing, as when a file was
    // cut off. A target takes its description from the first row of its ID
    // (the header included), so an ID of the table has wells exactly when
    // that row described a target.
    std::vector<bool> described(fiFirst.rows(), false);
    for (std::size_t target = 0; target < targets.rows(); ++target) {
        if (targets.descriptionRow(target) != kNoRow) {
            described[targets.descriptionRow(target)] = true;
        }
    }
    auto firstRows = makeIdIndex(fiFirst.rows(), [&](RowIndex row) { return fiFirst[row].id(); });
    bool headerIdSeen = false;  // the one ID whose first row is the header
    for (std::size_t row = 0; row < fiFirst.rows(); ++row) {
        const std::string_view id = fiFirst[row].id();
        if (!isTargetId(id)) {
            continue;
        }
        const RowIndex first = firstRows.insertFirst(id, static_cast<RowIndex>(row));
        const bool firstBelowHeader = first == row || (first == 0 && !headerIdSeen);
        if (row == 0 || !firstBelowHeader) {
            continue;
        }
        headerIdSeen = headerIdSeen || first == 0;
        if (described[first]) {
            continue;
        }
        out << "*******WARNING>>>, the target \"" << id << "\" has no wells......" << '\n';
        status = -1;
        report.explain(fiFileName, fiFirst.lineOf(row),
                       "the target " + quoted(id) + " has no well in the second table");
    }
    if (targets.rows() == 0) {
        out << "*******WARNING>>>, no target wells were found: the target files hold no samples......" << '\n';
        report.explain(fiFileName, "the second table has no well whose ID begins with X or x");
        status = -1;
    }
    return status;
}

}  // namespace luminex
