/*
 * Pins down the R2 of a curve over points: exactly 1 for points computed from the curve itself,
 * less once one of them is moved, absent where it is undefined, and identical to the one a fit
 * reports for its own curve.
 */
#include "fit/curve_points.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"

namespace luminex {
namespace {

const LogisticCurve kCurve{10.0, 20000.0, 300.0, -1.2, 0.7};

std::vector<CurvePoint> onTheCurve() {
    std::vector<CurvePoint> points;
    for (double x = 1.0; x < 1e5; x *= 4.0)
        points.push_back({x, curveValue(kCurve, x)});
    return points;
}

TEST(RSquared, OneOnTheCurveAndBelowOffIt) {
    EXPECT_EQ(curveRSquared(kCurve, onTheCurve(), CurveWeights::InverseSquare), 1.0);
    std::vector<CurvePoint> off = onTheCurve();
    // Index 3 is x = 64; the points run 1, 4, 16 up to 65536.
    off[3].value *= 1.2;
    const std::optional<double> weighted = curveRSquared(kCurve, off, CurveWeights::InverseSquare);
    const std::optional<double> plain = curveRSquared(kCurve, off, CurveWeights::None);
    ASSERT_TRUE(weighted && plain);
    EXPECT_LT(*weighted, 1.0);
    EXPECT_LT(*plain, 1.0);
    EXPECT_NE(*weighted, *plain);
}

TEST(RSquared, NoneWithoutPointsOrWithoutVariation) {
    EXPECT_FALSE(curveRSquared(kCurve, {}, CurveWeights::None));
    // Two equal readings have no spread about their mean, and R2 would divide by zero.
    EXPECT_FALSE(curveRSquared(kCurve, {{1.0, 500.0}, {10.0, 500.0}}, CurveWeights::None));
}

// The fit's R2 is this one, bit for bit.
TEST(RSquared, IsTheFitsOwn) {
    // Errors of +4% and -3% in turn keep the comparison away from a trivial R2 of 1.
    std::vector<CurvePoint> points = onTheCurve();
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].value *= i % 2 == 0 ? 1.04 : 0.97;
    for (CurveWeights weights : {CurveWeights::InverseSquare, CurveWeights::None}) {
        const CurveFit fit = fitCurve(points, CurveModel::FiveParameter, weights);
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        EXPECT_EQ(fit.rSquared, curveRSquared(fit.curve, points, weights).value());
    }
}

}  // namespace
}  // namespace luminex
