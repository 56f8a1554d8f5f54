#ifndef LUMINEX_PREP_FIT_GIVEN_CURVES_H
#define LUMINEX_PREP_FIT_GIVEN_CURVES_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "base/status.h"
#include "fit/logistic_curve.h"
#include "fit/tab_table.h"

namespace luminex {

// A curve fitted elsewhere (the instrument's, or an earlier run's), read
// from a file in the format of curves.txt.
struct GivenCurve {
    LogisticCurve curve;
    std::string model;    // the Model cell, as written (may be empty)
    std::string weights;  // the Weights cell, as written (may be empty)
    // The Statistic cell: the values the curve was fitted on (such as "Net
    // MFI"), as written; empty where the file does not say.
    std::string statistic;
    std::size_t line;
};

struct GivenCurves {
    std::map<std::string, GivenCurve> byAnalyte;
    // Rows that name an analyte but give no usable curve (an outcome other
    // than fitted, coefficients missing or out of range): the analyte, and
    // why, for a note.
    struct Unusable {
        std::string analyte;
        std::string reason;
        std::size_t line;
    };
    std::vector<Unusable> unusable;
};

// Takes the curves from a table read by readTabTable. Its header must name
// the columns Analyte, A, B, C, D and F; Model, Weights, Outcome and
// Statistic are
// read when present, the other columns ignored. A row is a usable curve
// when its Outcome (if any) is empty, "fitted" or "given", and its
// coefficients are numbers with C > 0, F > 0, B != 0 and D != 0. Fails, at
// the line: an empty table, a header without those columns, an analyte
// named twice.
Status givenCurvesFromTable(const TabTable& table, GivenCurves& curves);

}  // namespace luminex

#endif
