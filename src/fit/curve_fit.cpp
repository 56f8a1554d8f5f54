#include "fit/curve_fit.h"

namespace luminex {

CurveFit fitCurve(const std::vector<CurvePoint>& points, CurveModel model, CurveWeights weights) {
    CurveFit fit{};
    fit.outcome = FitOutcome::NotConverged;
    fit.points = points.size();
    fit.model = model;
    fit.weights = weights;
    return fit;
}

double weightedSumOfSquares(const LogisticCurve& curve, const std::vector<CurvePoint>& points,
                            CurveWeights weights) {
    double sum = 0.0;
    for (const CurvePoint& point : points) {
        const double residual = point.value - curveValue(curve, point.concentration);
        const double scaled = weights == CurveWeights::InverseSquare ? residual / point.value : residual;
        sum += scaled * scaled;
    }
    return sum;
}

ConcentrationInterval concentrationInterval(const CurveFit&, double) { return {false, 0.0, 0.0}; }

}  // namespace luminex
