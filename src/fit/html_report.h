#ifndef LUMINEX_PREP_FIT_HTML_REPORT_H
#define LUMINEX_PREP_FIT_HTML_REPORT_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/analyte_units.h"
#include "fit/fit_note.h"
#include "fit/plate_checks.h"
#include "fit/plate_wells.h"
#include "io/output_file.h"

namespace luminex {

// Writes report.html: one self-contained page with the notes, the curves
// table, every analyte's curve picture (see curveSvg) and, when there are
// two curves, both sets of coefficients, its plate map of bead counts (see
// plateMapSvg) when the plate's wells are known, the findings of the
// plate's checks, and the concentrations table with its flagged rows
// highlighted and the checks each value fails beside its flag. An analyte
// whose unit in `units` is relative says so in its heading; `statistic`
// (the plate's, empty when not known) names the unit of readings in the
// Checks table. The page holds no script and loads nothing:
// its Content-Security-Policy allows only its one style sheet, by hash, so
// it opens from a USB stick and makes no request. The same results give
// the same bytes. REQUIRES: file.isOpen()
void writeHtmlReport(OutputFile& file, const std::vector<AnalyteResult>& analytes, const FitChoices& choices,
                     const std::vector<FitNote>& notes, const PlateWells& wells, const CheckThresholds& thresholds,
                     const AnalyteUnits& units, const std::string& statistic);

}  // namespace luminex

#endif
