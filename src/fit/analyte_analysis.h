#ifndef LUMINEX_PREP_FIT_ANALYTE_ANALYSIS_H
#define LUMINEX_PREP_FIT_ANALYTE_ANALYSIS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fit/analyte_checks.h"
#include "fit/analyte_files.h"
#include "fit/analyte_values.h"
#include "fit/back_calculation.h"
#include "fit/curve_fit.h"
#include "fit/dilution_table.h"
#include "fit/fit_note.h"
#include "fit/given_curves.h"
#include "fit/quantification_limits.h"

namespace luminex {

// How curves are fitted and judged, as the command line chose.
struct FitChoices {
    CurveModel model = CurveModel::FiveParameter;
    CurveWeights weights = CurveWeights::InverseSquare;
    RecoveryRange recovery;
    double loqCvPercent = 20.0;   // the largest replicate CV of a level within the limits of quantification
    bool useGivenCurves = false;  // read values off the given curves instead of the fit
};

// Everything the output files say about one analyte.
struct AnalyteResult {
    std::string analyte;
    std::optional<AnalyteFile> calibration;  // its <analyte>_calibration.txt, where there is one
    std::optional<AnalyteFile> target;       // its <analyte>_target.txt, where there is one
    AnalyteFile controls;                    // the plate's control wells for this analyte; empty without the FI file
    // Standards first, then targets, then controls; results, dilutions and
    // the checks' valueChecks run in parallel.
    std::vector<MeasuredValue> values;
    std::vector<BackCalculated> results;
    std::vector<double> dilutions;   // targets: the factor used, NaN where it cannot be taken; standards: 1
    std::vector<CurvePoint> points;  // the fit's points
    std::size_t leftOut = 0;         // standard values left out of the fit

    std::optional<CurveFit> fit;      // the fit of the standards, tried wherever there is a calibration file
    std::optional<GivenCurve> given;  // this analyte's given curve, if any
    // The curve the values were read off: the fit (when Fitted, without
    // --curves) or the given curve.
    CurveInUse inUse;
    bool inUseIsFit = false;         // the curve in use is the fit's (so `fit` holds a Fitted fit)
    std::optional<double> rSquared;  // R2 of the curve in use on the fit's points, where it has one
    AnalyteChecks checks;
    std::string outcome;  // curves.txt's Outcome: "fitted", "given" or a short reason

    // The row `value` was read from. REQUIRES: `value` is one of `values`
    // (a standard's comes from the calibration file, a target's from the
    // target file, so that file is there).
    const MeasuredRow& rowOf(const MeasuredValue& value) const {
        switch (value.role) {
            case MeasurementRole::Standard:
                return calibration->rows[value.row];
            case MeasurementRole::Target:
                return target->rows[value.row];
            case MeasurementRole::Control:
                break;
        }
        return controls.rows[value.row];
    }
};

// Fits one analyte's standards (when it has a calibration file), picks the
// curve its values are read off, finds the limits of quantification on the
// standards, and back-calculates every value with its dilution from
// `dilutions` (null: none, every dilution 1); a value that is a number and
// whose ID is among `dilutions->unreadable` gets no concentration and the
// flag NoDilution. Warnings and notes about the
// analyte go to `notes`; `targetsWithoutDilution` counts the target values
// whose ID `dilutions` lacks (taken as 1). `given` is this analyte's given
// curve, or null. The files are moved into the result. REQUIRES: at least
// one of `calibration` and `target` is not null.
AnalyteResult analyzeAnalyte(std::string analyte, AnalyteFile* calibration, AnalyteFile* target, AnalyteFile* controls,
                             const GivenCurve* given, const DilutionTable* dilutions, const FitChoices& choices,
                             std::vector<FitNote>& notes, std::size_t& targetsWithoutDilution);

// The model's name as the files write it ("5pl", "4pl") and for people ("5PL").
const char* modelText(CurveModel model);
// curves.txt's Model of a fit: modelText of the model asked, "4pl" where a
// five-parameter fit that ran off was resolved to the 4PL, "5pl F held"
// where its F was held at a bound.
std::string fittedModelText(const CurveFit& fit);
// "1/y2" or "none".
const char* weightsText(CurveWeights weights);

}  // namespace luminex

#endif
