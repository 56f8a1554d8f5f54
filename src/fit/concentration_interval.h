#ifndef LUMINEX_PREP_FIT_CONCENTRATION_INTERVAL_H
#define LUMINEX_PREP_FIT_CONCENTRATION_INTERVAL_H

#include <cstddef>

#include "fit/curve_fit.h"

namespace luminex {

// A 95% inverse-prediction interval for the concentration at a value: where
// the concentration of a sample that reads `value` lies, given both the
// curve's uncertainty and the reading's own noise. On the logarithm of the
// concentration (so both ends are positive), log x = g(y; theta), by the
// delta method:
//   var(log x) = grad_theta g' Cov grad_theta g + (dg/dy)^2 s^2 / (w(y) n),
// Cov the fit's parameter covariance, s^2 = weightedSumOfSquares / (points -
// parameters), w(y) = pointWeight(value) (so a reading's variance is s^2 y^2
// under 1/y2 weights and s^2 without), n = `replicates`, the number of
// readings averaged into `value`; half-width Student's t for the fit's
// degrees of freedom times the root of that. `replicates` 0 leaves the
// reading's noise out: the interval of the curve's inverse at a value known
// exactly. valid is false (low = high = 0) when the fit is not Fitted, its
// covariance is not estimable, or the value has no concentration
// (invertCurve says it is not Inside). Pure.
struct ConcentrationInterval {
    bool valid;
    double low;
    double high;
};
ConcentrationInterval concentrationInterval(const CurveFit& fit, double value, std::size_t replicates);

}  // namespace luminex

#endif
