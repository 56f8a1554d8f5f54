#ifndef LUMINEX_PREP_ASSAY_HEADER_CHECK_H
#define LUMINEX_PREP_ASSAY_HEADER_CHECK_H

#include <string>

#include "run/reporter.h"
#include "tables/table.h"

namespace luminex {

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
