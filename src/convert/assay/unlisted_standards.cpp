/*
 * Groups the wells whose ID counts as a standard's, yet appears in no listing, and explains each
 * such ID once. One index over the listings answers whether an ID is listed; a second grows over
 * the unlisted IDs and gives each a number, which is also its position in `firstWells` and
 * `wellCounts`. Explaining waits for a second loop because the message holds the full count of
 * wells.
 */
#include "convert/assay/unlisted_standards.h"

#include <string>
#include <vector>

#include "convert/assay/id_index.h"

namespace luminex {

int reportUnlistedStandardWells(const Table& fiSecond, const StandardTable& standards, const Reporter& report) {
    auto listed = makeIdIndex(standards.rows(), [&](RowIndex listing) { return standards[listing].id(); });
    for (std::size_t listing = 0; listing < standards.rows(); ++listing) {
        listed.insertFirst(standards[listing].id(), static_cast<RowIndex>(listing));
    }
    // Each unlisted ID by its first well, in well order, with its count.
    std::vector<RowIndex> firstWells;
    std::vector<std::size_t> wellCounts;
    auto unlisted = makeIdIndex(0, [&](RowIndex id) { return fiSecond[firstWells[id]].id(); });
    for (std::size_t row = 1; row < fiSecond.rows(); ++row) {
        const std::string_view id = fiSecond[row].id();
        if (!isStandardId(id) || listed.find(id) != kNoRow) {
            continue;
        }
        const auto next = static_cast<RowIndex>(firstWells.size());
        // The index reads the ID of number `next` through `firstWells`, so the well has to be
        // there before insertFirst runs. An ID met before returns its earlier number and the push
        // is undone: with one unlisted ID in rows 4 and 7, the second well has next 1 but known 0,
        // which leaves `firstWells` {4} and `wellCounts` {2}.
        firstWells.push_back(static_cast<RowIndex>(row));
        const RowIndex known = unlisted.insertFirst(id, next);
        if (known != next) {
            firstWells.pop_back();
            ++wellCounts[known];
        } else {
            wellCounts.push_back(1);
        }
    }
    for (std::size_t id = 0; id < firstWells.size(); ++id) {
        const std::string shown = quoted(fiSecond[firstWells[id]].id());
        const std::string wells = wellCounts[id] == 1 ? "the well of the standard " + shown + " is"
                                                      : "the " + std::to_string(wellCounts[id]) +
                                                            " wells of the standard " + shown + ", the first here, are";
        report.explain(fiSecond.fileName(), fiSecond.lineOf(firstWells[id]),
                       wells + " in no calibration file: " + standards.listings().fileName() + " lists no standard " +
                           shown + " to give its expected concentration");
    }
    return firstWells.empty() ? 0 : -1;
}

}  // namespace luminex
