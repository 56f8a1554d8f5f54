#ifndef LUMINEX_PREP_IMPORT_INSTRUMENT_CURVES_H
#define LUMINEX_PREP_IMPORT_INSTRUMENT_CURVES_H

#include <string_view>
#include <vector>

#include "import/instrument_curve.h"
#include "import/xponent_export.h"
#include "io/byte_buffer.h"

namespace luminex {

// The file the instrument's curves are written to, beside the tables.
extern const char* const kInstrumentCurvesFile;

// The names of xPONENT's blocks that hold its curves, for readExport.
extern const char* const kAnalysisTypesBlock;
extern const char* const kAnalysisCoefficientsBlock;
extern const char* const kRSquaredBlock;

// True when xPONENT's "Analysis Types" block names an analysis (not
// "None") for some analyte: the instrument then fitted curves on Net MFI.
bool holdsXponentAnalysis(const ExportFile& file);

// The curves of xPONENT's "Analysis Types" and "Analysis Coefficients"
// blocks (with "R^2" where it is kept), one per analyte with a logistic
// analysis ("Logistic 5P Weighted", "Logistic 4P", ...); analytes analysed
// otherwise ("None", "Linear") have none. Each was fitted on Net MFI.
std::vector<InstrumentCurve> curvesOfXponent(const ExportFile& file);

// Reads Bio-Plex Manager's equation line, "Std. Curve: FI = a + (d - a) /
// ((1 + (Conc / c)^b))^g" (5PL) or "... / (1 + (Conc / c)^b)" (4PL), into
// A = a, B = d - a, C = c, D = b, F = g (1 for 4PL). `regression` is the
// "Regression Type:" line's value, for the weights when it names them.
// False when `line` is not such an equation.
bool curveOfBioplex(std::string_view line, std::string_view regression, std::string_view analyte,
                    InstrumentCurve& curve);

// Writes the curves as the fitter's curves table: a header, then one
// tab-separated row per curve (Standards, LLOQ, ULOQ empty; Outcome
// "fitted"), and last the block each was fitted on (Statistic). Lines
// end in CR LF.
void writeInstrumentCurves(ByteBuffer& file, const std::vector<InstrumentCurve>& curves);

}  // namespace luminex

#endif
