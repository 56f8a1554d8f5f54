#ifndef LUMINEX_PREP_FIT_CURVE_SVG_H
#define LUMINEX_PREP_FIT_CURVE_SVG_H

#include <string>

#include "fit/analyte_analysis.h"
#include "fit/analyte_units.h"

namespace luminex {

// What a curve picture's axes are called: the statistic the values are
// (as "Net MFI") and the concentration with its unit.
struct CurveAxisNames {
    std::string value = "value";
    std::string concentration = "concentration";
};

// The axis names for one analyte: `statistic` (plate.txt's Statistic) or
// "value" when it is empty; "concentration (UNIT)" with the analyte's unit
// from `units`, "concentration (relative units)" for a relative one, plain
// "concentration" without one.
CurveAxisNames curveAxisNames(const std::string& statistic, const AnalyteUnits& units, const std::string& analyte);

// One analyte's curve as a standalone SVG picture, on log-log axes with a
// tick at every power of ten: the standards' values at their expected
// concentrations (those left out of the fit hollow; those at or below 0,
// which have no place on a log axis, as triangles on the bottom edge), the
// curve in use, the other curve too when there are two (the given curve
// and the fit), the targets and controls placed on the curve at their
// concentrations before dilution (those with a flag or a failed check with
// a mark and colour of their own), and the LLOQ and ULOQ. A legend names
// each kind of mark the picture holds. Uses no style sheet, script, id or
// external reference, so that it can be placed inside a page with a strict
// Content-Security-Policy, as often as needed. The same result gives the
// same bytes.
std::string curveSvg(const AnalyteResult& analyte, const CurveAxisNames& names);

}  // namespace luminex

#endif
