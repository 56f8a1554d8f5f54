#ifndef LUMINEX_PREP_CONVERT_ASSAY_HEADER_CHECK_H
#define LUMINEX_PREP_CONVERT_ASSAY_HEADER_CHECK_H

#include <optional>
#include <string>

#include "convert/assay/analyte_names.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// True when all four tables have a header and the headers are identical.
bool checkAnalyteNames(const Table& fiFirst, const Table& fiSecond, const Table& expFirst, const Table& expSecond);
// The header cells of `fiFirst` from kFirstAnalyteColumn on.
AnalyteNames extractAnalyteNames(const Table& fiFirst);
// The first name that repeats an earlier one, if any, in the way a
// case-insensitive or normalising file system compares names (see
// fileNameKey): two such columns would write the same output files.
std::optional<AnalyteCollision> findRepeatedAnalyteName(const AnalyteNames& analytes);

// Explains each analyte column of `fiFirst` whose header cell is empty: its
// files are then named "_calibration.txt" and "_target.txt", which no one
// would take for an analyte's. They are written all the same. 0, or -1 when
// any was explained. REQUIRES: `analytes` came from `fiFirst`.
int reportUnnamedAnalytes(const AnalyteNames& analytes, const Table& fiFirst, const Reporter& report);

// The four tables whose headers must agree, with the names of their files.
struct InputTables {
    const Table& fiFirst;
    const Table& fiSecond;
    const Table& expFirst;
    const Table& expSecond;
    const std::string& fiFileName;
    const std::string& expConcFileName;
};

// Explains why the headers disagree: the first of the FI file's second
// table, the concentration file's first and second table whose header is
// missing or differs from the FI file's first table, at its header's line,
// with the first column that differs and both cells.
// REQUIRES: the headers do not all agree.
void explainHeaderDifference(const InputTables& tables, const Reporter& report);

}  // namespace luminex

#endif
