#ifndef LUMINEX_PREP_CONVERT_ASSAY_UNLISTED_STANDARDS_H
#define LUMINEX_PREP_CONVERT_ASSAY_UNLISTED_STANDARDS_H

#include "convert/assay/standard_table.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// Explains each standard ID of the FI file's well table `fiSecond` (from its
// row 1 on) that no listing of `standards` carries: its wells have no
// expected concentration, so no calibration file holds them. One line per
// such ID, at its first well, with the number of its wells. 0, or -1 when
// any was explained.
int reportUnlistedStandardWells(const Table& fiSecond, const StandardTable& standards, const Reporter& report);

}  // namespace luminex

#endif
