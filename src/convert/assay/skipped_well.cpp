/*
 * Builds one explanation, placed at the skipped well's line, that sets the field counts of that
 * well, its first well and the header side by side, to show which row is too wide.
 */
#include "convert/assay/skipped_well.h"

#include <string>

namespace luminex {

void explainSkippedWell(const Reporter& report, const Table& wells, RowIndex well, RowIndex firstWell) {
    const Row row = wells[well];
    report.explain(wells.fileName(), wells.lineOf(well),
                   "this well of " + quoted(row.id()) + " is skipped: it has " + std::to_string(row.size()) +
                       " fields, its first well (line " + std::to_string(wells.lineOf(firstWell)) + ") has " +
                       std::to_string(wells[firstWell].size()) + " and the header " +
                       std::to_string(wells.headerWidth()));
}

}  // namespace luminex
