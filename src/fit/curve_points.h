#ifndef LUMINEX_PREP_FIT_CURVE_POINTS_H
#define LUMINEX_PREP_FIT_CURVE_POINTS_H

#include <optional>
#include <vector>

#include "fit/logistic_curve.h"

namespace luminex {

// InverseSquare weighs each point by 1 / value^2, its own measured value, as
// the instrument's weighted fit does; like the instrument, it weighs a value
// of exactly 0 by 1 (and a negative value by 1 / value^2 too). None is
// ordinary least squares.
enum class CurveWeights { InverseSquare, None };

// The weight of a point with this measured value.
double pointWeight(double value, CurveWeights weights);

// One standard well: its expected concentration and its measured value.
// Replicates are separate points.
struct CurvePoint {
    double concentration;
    double value;
};

// How well a curve, fitted or given, meets the points: the measures every
// part of the fitter takes from here. REQUIRES (both): every point has a
// finite concentration > 0 and a finite value; the curve has c > 0, f > 0.
// Pure.

// sum over the points of pointWeight(value) * (value - curveValue(curve, concentration))^2.
double weightedSumOfSquares(const LogisticCurve& curve, const std::vector<CurvePoint>& points, CurveWeights weights);

// R^2: 1 - weightedSumOfSquares / (the weighted sum of squares of the
// values about their weighted mean), as the instrument's R^2 (to 1e-7 on
// its samples); the ordinary R^2 under CurveWeights::None. Empty when there
// are no points or their values do not vary.
std::optional<double> curveRSquared(const LogisticCurve& curve, const std::vector<CurvePoint>& points,
                                    CurveWeights weights);

}  // namespace luminex

#endif
