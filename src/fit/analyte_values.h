#ifndef LUMINEX_PREP_FIT_ANALYTE_VALUES_H
#define LUMINEX_PREP_FIT_ANALYTE_VALUES_H

#include <cstddef>
#include <vector>

#include "fit/analyte_files.h"
#include "fit/curve_fit.h"
#include "fit/fit_note.h"

namespace luminex {

enum class MeasurementRole { Standard, Target, Control };

// One replicate cell of one standard or target row.
struct MeasuredValue {
    MeasurementRole role;
    std::size_t row;        // index into its file's rows
    std::size_t replicate;  // 1 for the row's first measurement cell, and so on
    bool isNumber;          // false: the cell is not a number (the flag "missing")
    double value;           // when isNumber
    bool hasExpected;       // standards: the expected concentration is a positive number
    double expected;        // when hasExpected
    bool inFit;             // a point of the fit
};

// The values of one analyte, standards first, each file in row order, and
// the points the fit takes: every standard value that is a number and whose
// expected concentration is a positive number. Values at or below 0 stay in,
// as the instrument keeps them, each with a note (see pointWeight for their
// weight under 1/y2). Each value left out of the fit gets a warning naming
// it in `notes`; a standard listed twice (the converter writes a
// standard's row once per listing) is warned about, since its values count
// twice. Of each kind in one file, the first few are told and the rest
// counted (see OneByOne). Either file may be null.
struct AnalyteValues {
    std::vector<MeasuredValue> values;
    std::vector<CurvePoint> points;
    std::size_t leftOut = 0;  // standard values left out of the fit
};
// Controls (from the plate's FI file) follow the targets and are read like
// them.
AnalyteValues collectValues(const AnalyteFile* calibration, const AnalyteFile* target, const AnalyteFile* controls,
                            CurveWeights weights, std::vector<FitNote>& notes);

}  // namespace luminex

#endif
