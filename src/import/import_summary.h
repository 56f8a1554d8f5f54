#ifndef LUMINEX_PREP_IMPORT_IMPORT_SUMMARY_H
#define LUMINEX_PREP_IMPORT_IMPORT_SUMMARY_H

#include <cstddef>
#include <string>
#include <vector>

#include "import/plate.h"

namespace luminex {

// How many distinct samples, and how many wells, each role has, indexed by
// SampleRole.
struct RoleCounts {
    std::size_t samples[4] = {0, 0, 0, 0};
    std::size_t wells[4] = {0, 0, 0, 0};
};

// REQUIRES: ids.size() == plate.samples.size()
RoleCounts countRoles(const Plate& plate, const std::vector<std::string>& ids);

}  // namespace luminex

#endif
