#ifndef LUMINEX_PREP_FIT_PLATE_MAP_H
#define LUMINEX_PREP_FIT_PLATE_MAP_H

#include <string>

#include "fit/analyte_analysis.h"
#include "fit/plate_checks.h"
#include "fit/plate_wells.h"

namespace luminex {

// The plate as a grid of wells (8 × 12, or 16 × 24 when a well lies beyond
// H12), each coloured by the analyte's bead count: red below the failing
// count, amber below the warning count, green otherwise, grey without a
// count. A well a check failed on is crossed out. Plain SVG, without
// scripts or styles, for the offline report. Empty when the plate's wells
// are not known.
std::string plateMapSvg(const PlateWells& wells, const AnalyteResult& analyte, const CheckThresholds& thresholds);

}  // namespace luminex

#endif
