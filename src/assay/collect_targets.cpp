#include "assay/standards_and_targets.h"

#include "assay/id_index.h"
#include "assay/skipped_well.h"

namespace luminex {

int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets, const Reporter& report) {
    targets = MergedTable(fiSecond, fiFirst);
    // Where each target ID first occurs among the sample descriptions. Rows
    // whose ID is not a target ID can never match and are left out.
    auto descriptions = makeIdIndex(fiFirst.rows(), [&](RowIndex row) { return fiFirst[row].id(); });
    for (std::size_t row = 0; row < fiFirst.rows(); ++row) {
        if (isTargetId(fiFirst[row].id())) {
            descriptions.insertFirst(fiFirst[row].id(), static_cast<RowIndex>(row));
        }
    }
    // Most targets are described, so the descriptions tell roughly how many
    // there will be.
    auto targetRows = makeIdIndex(descriptions.size(), [&](RowIndex target) { return targets.id(target); });

    // Any row can be a target, the header row included; replicates merge in
    // well order, and a target is described when its ID first occurs.
    bool skipped = false;
    bool undescribed = false;
    for (std::size_t row = 0; row < fiSecond.rows(); ++row) {
        const std::string_view id = fiSecond[row].id();
        if (!isTargetId(id)) {
            continue;
        }
        const auto well = static_cast<RowIndex>(row);
        // One lookup both finds a known target and records a new one.
        const auto next = static_cast<RowIndex>(targets.rows());
        const RowIndex known = targetRows.insertFirst(id, next);
        if (known != next) {
            if (fiSecond.mergeWidth(well) != fiSecond.mergeWidth(targets.firstWellIndex(known))) {
                report.out() << "******ERROR:" << '\n';
                explainSkippedWell(report, fiSecond, well, targets.firstWellIndex(known));
                skipped = true;
                continue;
            }
            targets.merge(known, well);
            continue;
        }
        targets.appendRow(well);
        const RowIndex described = descriptions.find(id);
        if (described != kNoRow) {
            targets.describe(next, described);
        } else {
            report.out() << "*******WARNING>>>, could not found the description of an entry......" << '\n';
            report.explain(fiSecond.fileName(), fiSecond.lineOf(row),
                           "the target " + quoted(id) +
                               " has no row in the first table to take a description from; its lines keep this "
                               "well's own third field");
            undescribed = true;
        }
    }
    return skipped || undescribed ? -1 : 0;
}

}  // namespace luminex
