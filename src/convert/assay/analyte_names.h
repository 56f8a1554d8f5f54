#ifndef LUMINEX_PREP_CONVERT_ASSAY_ANALYTE_NAMES_H
#define LUMINEX_PREP_CONVERT_ASSAY_ANALYTE_NAMES_H

#include <cstddef>
#include <string>
#include <vector>

namespace luminex {

using AnalyteNames = std::vector<std::string>;

// Two analyte columns whose names would make the same output files: indexes
// into the analyte list, the earlier first.
struct AnalyteCollision {
    std::size_t first;
    std::size_t second;
};

}  // namespace luminex

#endif
