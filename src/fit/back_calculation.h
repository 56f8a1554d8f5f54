#ifndef LUMINEX_PREP_FIT_BACK_CALCULATION_H
#define LUMINEX_PREP_FIT_BACK_CALCULATION_H

#include "fit/analyte_values.h"
#include "fit/concentration_interval.h"
#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"
#include "fit/quantification_limits.h"

namespace luminex {

// One flag per value; where several apply, the first in this order wins.
enum class ValueFlag {
    None,
    Missing,                   // the cell is not a number
    BeyondLowConcentrations,   // "<": at or beyond the curve's asymptote of low concentrations
    BeyondHighConcentrations,  // ">": at or beyond its asymptote of high concentrations
    Hook,                      // at or beyond the turn of a hooked curve: the falling part cannot be read
    Extrapolated,              // outside the range of the standards in the fit (before dilution)
    BelowLloq,
    AboveUloq,
    NoLimits,    // within the standards, but the curve has no limits of quantification
    NoInterval,  // the fit's covariance cannot be estimated, so there is no interval
    NoCurve,     // the analyte has no curve, so no value of it has a concentration
    NoDilution,  // the sample's dilution cannot be taken, so its values have no concentration
};
constexpr int kValueFlagCount = 12;

// The flag as the files write it: "", "missing", "<", ">", "hook",
// "extrapolated", "below LLOQ", "above ULOQ", "no LOQ", "no interval",
// "no curve", "no dilution".
const char* flagText(ValueFlag flag);

// The curve an analyte's values are read off, with what the flags need.
struct CurveInUse {
    bool present = false;  // false: the analyte has no curve
    LogisticCurve curve{};
    bool hasRange = false;  // the standards in the fit span [lowestStandard, highestStandard]
    double lowestStandard = 0.0;
    double highestStandard = 0.0;
    QuantificationLimits limits{false, 0.0, 0.0};
    // A hooked series of standards (its top levels fall back): a value at or
    // beyond hookValue, in the curve's direction (above it for a rising
    // curve), could lie on the falling part, and is flagged Hook.
    bool hooked = false;
    bool hookRising = true;
    double hookValue = 0.0;
};

struct BackCalculated {
    ValueFlag flag = ValueFlag::None;
    bool hasConcentration = false;
    double concentration = 0.0;  // times the dilution for targets; back-fitted for standards
    bool hasRecovery = false;    // standards with an expected concentration and a concentration
    double recovery = 0.0;       // 100 * back-fitted / expected
    bool hasInterval = false;    // the 95% inverse-prediction interval of one reading, times the dilution
    double low = 0.0;
    double high = 0.0;
};

// The concentration of one value on `curve`: the curve's inverse at the
// value, times `dilution` for a target (standards are never multiplied),
// with its flag, its interval (when `fit`, the fit the curve came from, is
// given; null for a curve fitted elsewhere) and, for a standard, its
// recovery. REQUIRES: dilution > 0.
BackCalculated backCalculate(const CurveInUse& curve, const CurveFit* fit, const MeasuredValue& value, double dilution);

}  // namespace luminex

#endif
