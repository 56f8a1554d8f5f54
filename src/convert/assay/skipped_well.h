#ifndef LUMINEX_PREP_CONVERT_ASSAY_SKIPPED_WELL_H
#define LUMINEX_PREP_CONVERT_ASSAY_SKIPPED_WELL_H

#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// Explains why `well` of `wells` was not merged into the merged row whose
// first well is `firstWell`: their widths differ, which can only happen when
// one of them is wider than the header (a stray cell, a shifted row).
// REQUIRES: both are rows of `wells`, with different merge widths.
void explainSkippedWell(const Reporter& report, const Table& wells, RowIndex well, RowIndex firstWell);

}  // namespace luminex

#endif
