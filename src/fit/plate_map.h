#ifndef LUMINEX_PREP_FIT_PLATE_MAP_H
#define LUMINEX_PREP_FIT_PLATE_MAP_H

#include <string>

#include "fit/analyte_analysis.h"
#include "fit/plate_checks.h"
#include "fit/plate_wells.h"

namespace luminex {

// The role of a well by the first letter of its ID, as the importer names
// them: 'S' standard, 'X' target, 'B' background, 'C' for any other ID
// (a control); ' ' for an empty ID.
char wellRoleLetter(const std::string& id);

// The plate as a grid of wells (8 × 12, or 16 × 24 when a well lies beyond
// H12), each with its role (see wellRoleLetter) and the analyte's bead
// count written in it, and coloured by that count: red below the failing
// count, amber below the warning count, green otherwise, grey without a
// count. A well a check failed on has a heavy outline and a cross in its
// corner. Plain SVG, without scripts, styles or ids, for the offline
// report. Empty when the plate's wells are not known.
std::string plateMapSvg(const PlateWells& wells, const AnalyteResult& analyte, const CheckThresholds& thresholds);

}  // namespace luminex

#endif
