/*
 * Weighs points and measures how closely a curve meets them; the sum of squares and R^2 both take
 * their weights from pointWeight, so they agree on what a point counts for.
 */
#include "fit/curve_points.h"

namespace luminex {

double pointWeight(double value, CurveWeights weights) {
    // A value of exactly 0 would divide by zero below.
    if (weights == CurveWeights::None || value == 0.0)
        return 1.0;
    return 1.0 / (value * value);
}

double weightedSumOfSquares(const LogisticCurve& curve, const std::vector<CurvePoint>& points, CurveWeights weights) {
    double sum = 0.0;
    for (const CurvePoint& point : points) {
        const double residual = point.value - curveValue(curve, point.concentration);
        sum += pointWeight(point.value, weights) * residual * residual;
    }
    return sum;
}

std::optional<double> curveRSquared(const LogisticCurve& curve, const std::vector<CurvePoint>& points,
                                    CurveWeights weights) {
    if (points.empty())
        return std::nullopt;
    double weightSum = 0.0;
    double weightedValues = 0.0;
    for (const CurvePoint& point : points) {
        const double w = pointWeight(point.value, weights);
        weightSum += w;
        weightedValues += w * point.value;
    }
    const double mean = weightedValues / weightSum;
    double about = 0.0;
    for (const CurvePoint& point : points) {
        const double deviation = point.value - mean;
        about += pointWeight(point.value, weights) * deviation * deviation;
    }
    // Equal values leave nothing to divide by; the negated test also turns away a NaN.
    if (!(about > 0.0))
        return std::nullopt;
    // Negative when the curve meets the points worse than their weighted mean does.
    return 1.0 - weightedSumOfSquares(curve, points, weights) / about;
}

}  // namespace luminex
