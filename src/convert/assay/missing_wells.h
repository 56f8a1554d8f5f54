#ifndef LUMINEX_PREP_CONVERT_ASSAY_MISSING_WELLS_H
#define LUMINEX_PREP_CONVERT_ASSAY_MISSING_WELLS_H

#include "convert/assay/merged_table.h"
#include "convert/assay/standard_table.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// Warns of standards and targets without wells: each standard of `standards`
// without any, each target of `fiFirst` without any, and above all
// calibration or target files that would hold no sample at all. 0, or -1
// when any standard or target of the lab's tables has no well.
int reportMissingWells(const Table& fiFirst, const StandardTable& standards, const MergedTable& standardMeasures,
                       const MergedTable& targets, const Reporter& report);

}  // namespace luminex

#endif
