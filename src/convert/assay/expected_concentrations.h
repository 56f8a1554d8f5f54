#ifndef LUMINEX_PREP_CONVERT_ASSAY_EXPECTED_CONCENTRATIONS_H
#define LUMINEX_PREP_CONVERT_ASSAY_EXPECTED_CONCENTRATIONS_H

#include <string_view>

#include "convert/assay/analyte_names.h"
#include "convert/assay/standard_table.h"
#include "numbers/plain_number.h"
#include "report/reporter.h"

namespace luminex {

// Explains each standard of `standards` whose expected concentration of
// one or more of `analytes` is empty or not a number: one line per row of
// the concentration file, naming its ID and each such analyte with its
// cell. A curve cannot be fitted through such a standard, so the files are
// written but a person must look. 0, or -1 when any was explained.
int reportUnusableConcentrations(const StandardTable& standards, const AnalyteNames& analytes, const Reporter& report);

}  // namespace luminex

#endif
