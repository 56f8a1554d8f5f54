/*
 * Puts an interval around the concentration read off a fitted curve by carrying the parameters'
 * covariance, and optionally the reading's noise, through the curve's inverse. The work is done on
 * the logarithm of the concentration and turned back at the end. Wherever a step cannot give a
 * usable number, the same invalid result is returned.
 */
#include "fit/concentration_interval.h"

#include <cmath>

#include "fit/curve_points.h"
#include "fit/logistic_curve.h"
#include "fit/portable_math.h"
#include "fit/student_quantile.h"

namespace luminex {

ConcentrationInterval concentrationInterval(const CurveFit& fit, double value, std::size_t replicates) {
    const ConcentrationInterval none{false, 0.0, 0.0};
    if (fit.outcome != FitOutcome::Fitted || std::isnan(fit.covariance[0]))
        return none;
    const CurveInverse inverse = invertCurve(fit.curve, value);
    if (inverse.side != CurveSide::Inside)
        return none;
    const LogisticCurve& curve = fit.curve;
    // log x = log c + log(t) / d with t = u^(-1/f) - 1 and u = (y - a) / b.
    const double u = (value - curve.a) / curve.b;
    // expm1 keeps the digits of t when u is close to 1 and the power is close to 1 too. With f = 1
    // and u = 0.5, t is 1 and its logarithm 0, so the concentration is c itself.
    const double t = portableExpm1(-portableLog(u) / curve.f);
    const double dLogTdU = -(t + 1.0) / (t * curve.f * u);
    // Derivatives of log x by a, b, c, d and f; the order must match the rows and columns of
    // fit.covariance.
    const double gradient[5] = {
        dLogTdU * (-1.0 / curve.b) / curve.d,
        dLogTdU * (-u / curve.b) / curve.d,
        1.0 / curve.c,
        -portableLog(t) / (curve.d * curve.d),
        (t + 1.0) * portableLog(u) / (t * curve.f * curve.f) / curve.d,
    };
    double variance = 0.0;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            variance += gradient[row] * fit.covariance[static_cast<std::size_t>(row * 5 + column)] * gradient[column];
        }
    }
    // fitCurve reports Fitted only with more points than parameters, so the unsigned differences
    // below are at least 1.
    const std::size_t parameters = fit.parameters;
    if (replicates != 0) {
        // The reading's own variance, s^2 / w(y) of one reading, over the
        // readings averaged; dg/dy is -gradient[0] (y enters as y - a).
        const double readingVariance = fit.weightedSumOfSquares / static_cast<double>(fit.points - parameters) /
                                       (pointWeight(value, fit.weights) * static_cast<double>(replicates));
        variance += gradient[0] * gradient[0] * readingVariance;
    }
    if (!std::isfinite(variance) || variance < 0.0)
        return none;
    const double halfWidth = studentQuantile975(fit.points - parameters) * std::sqrt(variance);
    // A half-width on the logarithm is a factor here: 0.693 around 10 gives about 5 to 20.
    const double low = inverse.concentration * portableExp(-halfWidth);
    const double high = inverse.concentration * portableExp(halfWidth);
    // A very wide interval can underflow to 0 or overflow to infinity; the negated test also
    // catches NaN.
    if (!(low > 0.0) || !std::isfinite(high))
        return none;
    return {true, low, high};
}

}  // namespace luminex
