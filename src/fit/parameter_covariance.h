#ifndef LUMINEX_PREP_FIT_PARAMETER_COVARIANCE_H
#define LUMINEX_PREP_FIT_PARAMETER_COVARIANCE_H

#include <array>

#include "fit/curve_model.h"
#include "fit/levenberg_marquardt.h"

namespace luminex {

// The covariance of the estimates of (a, b, c, d, f) at theta, row-major
// 5 x 5: s^2 (J' W J)^-1 with s^2 = sumOfSquares / (n - p) and J the
// Jacobian of the model's weighted residuals in its moving parameters, taken
// from log c and log f to c and f. Rows and columns of a parameter held
// fixed are zero. All NaN when it cannot be estimated: no more points than
// parameters, J not finite or with a zero column, or J' W J singular (its
// reciprocal condition at most 1e-14 once J's columns are scaled to unit
// norm). Pure.
std::array<double, 25> parameterCovariance(const LogisticModel& model, const SolverParameters& theta,
                                           double sumOfSquares);

}  // namespace luminex

#endif
