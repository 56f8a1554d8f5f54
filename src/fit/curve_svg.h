#ifndef LUMINEX_PREP_FIT_CURVE_SVG_H
#define LUMINEX_PREP_FIT_CURVE_SVG_H

#include <string>

#include "fit/analyte_analysis.h"

namespace luminex {

// One analyte's curve as a standalone SVG picture, on log-log axes with a
// tick at every power of ten: the standards' values at their expected
// concentrations (those left out of the fit hollow), the curve in use, the
// other curve too when there are two (the given curve and the fit), the
// targets placed on the curve at their concentrations before dilution, and
// the LLOQ and ULOQ. Values at or below 0 have no place on a log axis and
// are left out of the picture. Uses no style sheet, script or external
// reference, so that it can be placed inside a page with a strict
// Content-Security-Policy. The same result gives the same bytes.
std::string curveSvg(const AnalyteResult& analyte);

}  // namespace luminex

#endif
