#ifndef LUMINEX_PREP_FIT_CURVE_FIT_H
#define LUMINEX_PREP_FIT_CURVE_FIT_H

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "fit/curve_points.h"
#include "fit/logistic_curve.h"
#include "fit/solver_stop.h"

namespace luminex {

// FiveParameter fits a, b, c, d and f; FourParameter fixes f = 1.
enum class CurveModel { FiveParameter, FourParameter };

enum class FitOutcome {
    Fitted,
    NoPoints,        // no point to fit
    TooFewLevels,    // fewer distinct concentrations than the model has parameters
    TooFewPoints,    // no more points than the model has parameters: no degree of freedom left
    NoDynamicRange,  // the largest value is not positive, or less than 1.5 times the smallest
    NotConverged,    // no start led to a finite curve
};

// The bounds of the asymmetry f within which a five-parameter fit stands
// as it is; past them (or with a covariance that cannot be estimated) it
// ran off, and is resolved (see fitCurve).
constexpr double kLowestAsymmetry = 0.05;
constexpr double kHighestAsymmetry = 20.0;

// How a five-parameter fit that ran off was resolved.
enum class CurveResolution {
    None,           // it did not run off (or was not a five-parameter fit)
    FourParameter,  // the fifth parameter added nothing: the 4PL fit (f = 1) is the curve
    HeldAsymmetry,  // f held where the fit took it (at the bound it ran past), the other four fitted
};

struct CurveFit {
    FitOutcome outcome;
    // curve, weightedSumOfSquares, rSquared, covariance and iterations are
    // meaningful when outcome is Fitted; otherwise they are all zero (and
    // stop is empty).
    LogisticCurve curve;
    double weightedSumOfSquares;
    double rSquared;  // curveRSquared of the curve on the points
    // Why the solver stopped on the run that gave the curve (the refinement
    // of the best start, or the last restart that lowered its sum), and the
    // steps it tried on that run. Settled or IterationLimit: the curve lies
    // on a long valley, its floor perhaps at infinity (data that show no
    // asymptote), where the sum of squares barely falls; the restarts along
    // it ended when one gained no more than 1e-10 of the sum, or after four.
    std::optional<SolverStop> stop;
    int iterations;
    std::size_t points;  // points fitted (always set, whatever the outcome)
    std::size_t levels;  // distinct concentrations among them (always set)
    // The covariance of the estimates of (a, b, c, d, f), row-major 5 x 5:
    // s^2 (J' W J)^-1 with s^2 = weightedSumOfSquares / (points - parameters)
    // and J the Jacobian in the estimated parameters. The f row and column
    // are zero where f was not estimated. All NaN when it cannot be
    // estimated (J' W J singular).
    std::array<double, 25> covariance;
    CurveModel model;      // as asked (always set)
    CurveWeights weights;  // as asked (always set)
    // The parameters estimated: 5, or 4 for FourParameter and for a
    // resolved fit (always set).
    std::size_t parameters;
    CurveResolution resolution;
    // Where resolution is not None: the five-parameter fit as it ran off,
    // and its sum of squares.
    LogisticCurve unresolved;
    double unresolvedSumOfSquares;
};

// True when the fit's covariance can be estimated, so that its values have
// intervals. REQUIRES: outcome Fitted.
inline bool hasCovariance(const CurveFit& fit) { return fit.covariance[0] == fit.covariance[0]; }

// Fits the curve by weighted least squares: the global minimum of
// weightedSumOfSquares over b > 0, c > 0, f > 0 (FourParameter: f = 1) is
// sought from a grid of starting shapes derived from the data, the best of
// which are refined by Levenberg-Marquardt and polished (restarted where it
// stopped until a restart gains no more than 1e-10 of the sum). Where the
// five-parameter minimum runs off (f outside [kLowestAsymmetry,
// kHighestAsymmetry], a parameter not finite, or a covariance that cannot
// be estimated: data that show no asymptote), the fit is resolved: the 4PL
// where the fifth parameter adds nothing by the F-test of the nested models
// at 5% on the weighted sums of squares, else f held where the fit took it
// (clamped to those bounds) and the other four parameters fitted; of the
// two, one whose covariance can be estimated is preferred (resolution says
// which; unresolved keeps the five-parameter curve). A resolved curve whose
// covariance still cannot be estimated is kept, without intervals.
// No curve (outcome not Fitted) for no points, fewer levels than
// parameters, no more points than parameters, no dynamic range.
// REQUIRES: every point has a finite concentration > 0 and a finite value
// (the caller leaves out, and says so, the points that have not). Values at
// or below 0 are allowed under either weights: the instrument fits them
// (see pointWeight); a caller that wants them out filters them first.
// Deterministic: the same points in the same order give the same bits.
// Pure: may run on several threads at once.
CurveFit fitCurve(const std::vector<CurvePoint>& points, CurveModel model, CurveWeights weights);

}  // namespace luminex

#endif
