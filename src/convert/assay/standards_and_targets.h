#ifndef LUMINEX_PREP_CONVERT_ASSAY_STANDARDS_AND_TARGETS_H
#define LUMINEX_PREP_CONVERT_ASSAY_STANDARDS_AND_TARGETS_H

#include "convert/assay/merged_table.h"
#include "convert/assay/standard_table.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// The standards of `expFirst` (from its row 2 on; row 1 holds the units),
// each paired with its merged wells from `fiSecond` (from its row 1 on). A
// well of another width than its standard's first well, rows shorter than
// the header counting as wide as the header, is reported and skipped.
// 0, or -1 after such a well. The results refer to the input tables, which
// must outlive them.
int collectStandards(const Table& fiSecond, const Table& expFirst, StandardTable& standards,
                     MergedTable& standardMeasures, const Reporter& report);

// The targets of `fiSecond` with merged replicates and the description from
// `fiFirst`; a well of another width than its target's first is reported
// and skipped, and a target without a description reported. 0, or -1 after
// either. `targets` refers to both tables, which must outlive it.
int collectTargets(const Table& fiFirst, const Table& fiSecond, MergedTable& targets, const Reporter& report);

}  // namespace luminex

#endif
