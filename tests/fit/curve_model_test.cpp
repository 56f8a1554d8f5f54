/*
 * Checks the solver's form of the curve from two sides: its residuals against distances computed
 * in the curve's own parameters, and its Jacobian against differences of those residuals. A case's
 * curve supplies both the noisy points and, with c and f as logarithms, the solver's parameter
 * vector. The tests therefore evaluate the model at the generating curve and run no solver. The
 * path is points, then curve data with weights, then the model built on that data.
 */
#include "fit/curve_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fit/curve_points.h"
#include "fit/logistic_curve.h"

namespace luminex {
namespace {

struct ModelCase {
    std::string name;
    LogisticCurve curve;
    // With 5 the model has a column for f; with 4 it keeps f at the value in the parameter vector,
    // which need not be 1: "held4" holds it at 2.6.
    int parameters;
    CurveWeights weights;
};

// Rising and falling, steep and shallow, strongly asymmetric, four and five
// parameters, both weights.
const ModelCase kCases[] = {
    {"rising5", {10.0, 20000.0, 300.0, -1.2, 0.7}, 5, CurveWeights::InverseSquare},
    {"falling5", {50.0, 15000.0, 100.0, 1.1, 1.8}, 5, CurveWeights::None},
    {"steep5", {-3.0, 5e4, 2.5, -4.0, 3.5}, 5, CurveWeights::InverseSquare},
    {"asymmetric5", {5.0, 3e4, 1e3, -0.6, 0.08}, 5, CurveWeights::InverseSquare},
    {"rising4", {12.0, 25000.0, 40.0, -1.0, 1.0}, 4, CurveWeights::InverseSquare},
    {"held4", {20.0, 8000.0, 7.0, 0.9, 2.6}, 4, CurveWeights::None},
};

// Twelve standards, in duplicate, a little off the curve so that the
// residuals are not zero.
std::vector<CurvePoint> pointsNear(const LogisticCurve& curve) {
    // x runs from 0.05 to 0.05 * 3^11, about 8857. The constant offsets matter where the curve is
    // near zero and a percentage alone would vanish: y = 0 still gives 1 and -0.5, while y = 1000
    // gives 1031 and 979.5.
    std::vector<CurvePoint> points;
    double x = 0.05;
    for (int level = 0; level < 12; ++level, x *= 3.0) {
        const double y = curveValue(curve, x);
        points.push_back({x, y * 1.03 + 1.0});
        points.push_back({x, y * 0.98 - 0.5});
    }
    return points;
}

SolverParameters thetaOf(const LogisticCurve& curve) {
    // The order is a, b, ln c, d, ln f. The tests below index into it, so theta[1] is b.
    SolverParameters theta;
    theta << curve.a, curve.b, std::log(curve.c), curve.d, std::log(curve.f);
    return theta;
}

class Model : public ::testing::TestWithParam<ModelCase> {};

// The residuals are the weighted distances to the curve in its own
// parameters: the two forms of the curve agree.
TEST_P(Model, ResidualsAreTheCurvesWeightedDistances) {
    const ModelCase& modelCase = GetParam();
    const std::vector<CurvePoint> points = pointsNear(modelCase.curve);
    const CurveData data = curveData(points, modelCase.weights);
    const LogisticModel model(data, modelCase.parameters);
    const SolverParameters theta = thetaOf(modelCase.curve);
    const LogisticCurve back = toCurve(theta);
    // Going through log and back rounds, so c and f are compared relatively and the residuals
    // below are checked against the curve that came back.
    EXPECT_NEAR(back.c, modelCase.curve.c, 1e-12 * modelCase.curve.c);
    EXPECT_NEAR(back.f, modelCase.curve.f, 1e-12 * modelCase.curve.f);
    Eigen::VectorXd r(model.residualCount());
    const double sum = model.residuals(theta, r);
    EXPECT_DOUBLE_EQ(sum, r.squaredNorm());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The root of the weight goes into the residual, so that its square carries the whole
        // weight.
        const double expected = std::sqrt(pointWeight(points[i].value, modelCase.weights)) *
                                (points[i].value - curveValue(back, points[i].concentration));
        EXPECT_NEAR(r[static_cast<Eigen::Index>(i)], expected, 1e-9 * (std::fabs(expected) + 1e-3)) << i;
    }
    EXPECT_NEAR(sum, weightedSumOfSquares(back, points, modelCase.weights), 1e-9 * sum);
}

// The Jacobian against central differences of the residuals, column by
// column; with four parameters there is no f column and f stays put.
TEST_P(Model, JacobianMatchesFiniteDifferences) {
    const ModelCase& modelCase = GetParam();
    const std::vector<CurvePoint> points = pointsNear(modelCase.curve);
    const CurveData data = curveData(points, modelCase.weights);
    const LogisticModel model(data, modelCase.parameters);
    const SolverParameters theta = thetaOf(modelCase.curve);
    const Eigen::Index n = model.residualCount();
    const Eigen::Index p = model.parameterCount();
    ASSERT_EQ(p, modelCase.parameters);
    Eigen::MatrixXd j(n, p);
    model.jacobian(theta, j);
    Eigen::VectorXd up(n), down(n);
    for (Eigen::Index k = 0; k < p; ++k) {
        // The step grows with the parameter: b = 20000 moves by 0.02, while ln 0.7 moves by 1e-6.
        // One fixed step would drown in rounding for b or be too coarse for the logarithms.
        const double h = 1e-6 * std::max(1.0, std::fabs(theta[k]));
        SolverParameters plus = theta, minus = theta;
        plus[k] += h;
        minus[k] -= h;
        model.residuals(plus, up);
        model.residuals(minus, down);
        const Eigen::VectorXd numeric = (up - down) / (2 * h);
        // Measured against the column's own length, because the columns differ widely in scale.
        EXPECT_LE((numeric - j.col(k)).norm(), 1e-6 * j.col(k).norm()) << "parameter " << k;
    }
}

TEST_P(Model, AdmitsOnlyPositiveB) {
    const ModelCase& modelCase = GetParam();
    const CurveData data = curveData(pointsNear(modelCase.curve), modelCase.weights);
    const LogisticModel model(data, modelCase.parameters);
    SolverParameters theta = thetaOf(modelCase.curve);
    EXPECT_TRUE(model.admissible(theta));
    // The bound is strict: b = 0 would leave a flat curve.
    theta[1] = 0.0;
    EXPECT_FALSE(model.admissible(theta));
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Curves, Model, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

}  // namespace
}  // namespace luminex
