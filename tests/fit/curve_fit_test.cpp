/*
 * Holds the curve fit to reference optima and to points built here from a known curve. The
 * parameterised tests fit each reference set anew with fitCurve, then compare the result with the
 * set's optimum and intervals, with a second run, or with its own inverse. The plain tests pick
 * reference sets by their residual or name, or build points with pointsOf. Interval, inverse and
 * limit checks work on the curve fitCurve has just returned, so a poor fit shows there too. The
 * tests share no changing state and can run in any order.
 */
#include "fit/curve_fit.h"
#include "fit/concentration_interval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fit/logistic_curve.h"
#include "fit/quantification_limits.h"
#include "fit/reference_fits.h"
#include "fit/student_quantile.h"

namespace luminex {
namespace {

using reference::ReferenceFit;

// The second argument is the yardstick: relative(101, 100) is 0.01. It must not be zero; the
// infinity or NaN that would follow fails an EXPECT_LE.
double relative(double x, double y) { return std::fabs(x - y) / std::fabs(y); }

class ReferenceCase : public ::testing::TestWithParam<ReferenceFit> {};

// SciPy's optimum, from a dense grid of starts, is reached: no higher sum of
// squares, and the same curve over the standards.
TEST_P(ReferenceCase, ReachesTheOptimum) {
    const ReferenceFit& ref = GetParam();
    const CurveFit fit = fitCurve(ref.points, ref.model, ref.weights);
    ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
    EXPECT_EQ(fit.points, ref.points.size());
    // One-sided, since a lower sum than the reference is no failure. The added 1e-24 matters for
    // noise-free sets, whose sum is so near zero that a purely relative margin would be narrower
    // than rounding.
    EXPECT_LE(fit.weightedSumOfSquares, ref.weightedSumOfSquares * (1 + 1e-7) + 1e-24);
    // The reported sum must belong to the curve returned, not to an earlier step of the solver.
    EXPECT_DOUBLE_EQ(fit.weightedSumOfSquares, weightedSumOfSquares(fit.curve, ref.points, ref.weights));
    for (const CurvePoint& point : ref.points) {
        // The curves are compared by their values at the standards, because quite different
        // parameters can give nearly the same curve.
        EXPECT_LE(relative(curveValue(fit.curve, point.concentration), curveValue(ref.optimum, point.concentration)),
                  1e-5)
            << point.concentration;
    }
    if (ref.model == CurveModel::FourParameter) {
        // Exact on purpose: with four parameters f is held at 1, not fitted to something close to
        // it.
        EXPECT_EQ(fit.curve.f, 1.0);
    }
    EXPECT_GT(fit.curve.b, 0.0);
    EXPECT_LE(fit.rSquared, 1.0);
    EXPECT_GT(fit.rSquared, 0.9);
    // At a minimum, not partway along a valley: these curves do not run off.
    ASSERT_TRUE(fit.stop.has_value());
    if (fit.resolution == CurveResolution::None) {
        EXPECT_FALSE(stalled(*fit.stop)) << solverStopText(*fit.stop);
    }
    EXPECT_GT(fit.iterations, 0);
}

// Noise-free points give back the curve they came from.
TEST(CurveFit, RecoversTheCurveOfExactPoints) {
    for (const ReferenceFit& ref : reference::referenceFits()) {
        // Sets with a larger residual carry noise, so their optimum is not the true curve. The
        // threshold is above zero because rounding leaves a tiny residual even for exact points.
        if (ref.weightedSumOfSquares > 1e-20)
            continue;
        const CurveFit fit = fitCurve(ref.points, ref.model, ref.weights);
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        // The lower parameter a may be close to zero, where a relative error means little, so its
        // tolerance is scaled by b: with b = 20000 it is 0.02.
        EXPECT_NEAR(fit.curve.a, ref.truth.a, 1e-6 * ref.truth.b);
        EXPECT_LE(relative(fit.curve.b, ref.truth.b), 1e-7);
        EXPECT_LE(relative(fit.curve.c, ref.truth.c), 1e-7);
        EXPECT_LE(relative(fit.curve.d, ref.truth.d), 1e-7);
        EXPECT_LE(relative(fit.curve.f, ref.truth.f), 1e-7);
        EXPECT_NEAR(fit.rSquared, 1.0, 1e-12);
    }
}

// The 95% intervals agree with the delta method computed independently
// (numerical derivatives at SciPy's optimum).
TEST_P(ReferenceCase, IntervalsMatchTheDeltaMethod) {
    const ReferenceFit& ref = GetParam();
    const CurveFit fit = fitCurve(ref.points, ref.model, ref.weights);
    ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
    for (const auto& [value, low, high] : ref.intervals) {
        // With 0 readings the interval holds the uncertainty of the curve alone; the calls below
        // with 1 and 4 add that of the readings.
        const ConcentrationInterval interval = concentrationInterval(fit, value, 0);
        ASSERT_TRUE(interval.valid) << value;
        const double estimate = invertCurve(fit.curve, value).concentration;
        EXPECT_LT(interval.low, estimate);
        EXPECT_GT(interval.high, estimate);
        // The log half-widths agree to 1%: the optima and the numerical
        // derivatives differ in their last digits.
        EXPECT_NEAR(std::log(interval.high / interval.low), std::log(high / low), 0.01 * std::log(high / low)) << value;
        // Intervals are compared on a log scale, so the centre is the geometric mean: 10 to 1000
        // has its centre at 100 and a log half-width of ln(100) / 2, about 2.30.
        EXPECT_LE(relative(std::sqrt(interval.low * interval.high), std::sqrt(low * high)), 1e-3) << value;

        // A single reading adds its own variance, s^2 / w(y), carried to log
        // concentration by the slope of the inverse (here numerically).
        const ConcentrationInterval reading = concentrationInterval(fit, value, 1);
        const ConcentrationInterval mean = concentrationInterval(fit, value, 4);
        ASSERT_TRUE(reading.valid && mean.valid) << value;
        // Points minus parameters are the degrees of freedom, for both the residual variance and
        // the Student quantile. The subtraction is unsigned, so a reference set with intervals
        // needs more points than parameters.
        const std::size_t parameters = ref.model == CurveModel::FiveParameter ? 5 : 4;
        const double s2 = fit.weightedSumOfSquares / static_cast<double>(ref.points.size() - parameters);
        const double step = 1e-6 * value;
        // A central difference: the step is relative to the value, and value - step and value +
        // step must both still have an inverse on the curve.
        const double slope = (std::log(invertCurve(fit.curve, value + step).concentration) -
                              std::log(invertCurve(fit.curve, value - step).concentration)) /
                             (2 * step);
        const double curveHalf = std::log(interval.high / interval.low) / 2;
        const double quantile = studentQuantile975(ref.points.size() - parameters);
        for (const auto& [got, n] : {std::pair{reading, 1.0}, std::pair{mean, 4.0}}) {
            // Independent variances add, so the half-widths combine as a root of squares, and n
            // readings divide only their own part. With a curve half-width of 0.3 and a reading's
            // part of 0.4, n = 1 gives 0.5; n = 4 halves the 0.4 and gives about 0.36.
            const double wanted = std::sqrt(curveHalf * curveHalf + quantile * quantile * slope * slope * s2 /
                                                                        (pointWeight(value, ref.weights) * n));
            EXPECT_NEAR(std::log(got.high / got.low) / 2, wanted, 1e-4 * wanted) << value << " n " << n;
        }
    }
}

// The same points give the same bits.
TEST_P(ReferenceCase, IsDeterministic) {
    const ReferenceFit& ref = GetParam();
    const CurveFit first = fitCurve(ref.points, ref.model, ref.weights);
    const CurveFit second = fitCurve(ref.points, ref.model, ref.weights);
    EXPECT_EQ(std::memcmp(&first.curve, &second.curve, sizeof first.curve), 0);
    // The sizeof covers every element only while covariance holds them within itself, as a
    // std::array does; for a std::vector it would be the size of the vector object.
    EXPECT_EQ(std::memcmp(first.covariance.data(), second.covariance.data(), sizeof first.covariance), 0);
}

// The inverse is exact on every fitted curve, across its range.
TEST_P(ReferenceCase, InverseIsExact) {
    const ReferenceFit& ref = GetParam();
    const CurveFit fit = fitCurve(ref.points, ref.model, ref.weights);
    ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
    for (const CurvePoint& point : ref.points) {
        // A round trip from concentration to value and back, using the fitted curve's own value
        // and not the measured one, so noise in the standard plays no part.
        const double value = curveValue(fit.curve, point.concentration);
        const CurveInverse inverse = invertCurve(fit.curve, value);
        ASSERT_EQ(inverse.side, CurveSide::Inside) << point.concentration;
        // Near the asymptotes a value pins its concentration down less.
        EXPECT_NEAR(curveValue(fit.curve, inverse.concentration), value, 1e-12 * fit.curve.b);
        EXPECT_LE(relative(inverse.concentration, point.concentration), 1e-6) << point.concentration;
    }
}

// GoogleTest wants test names that are unique and made of letters, digits or underscores, so other
// characters are dropped. Two reference names that differ only in punctuation or spaces would
// therefore clash.
INSTANTIATE_TEST_SUITE_P(SciPy, ReferenceCase, ::testing::ValuesIn(reference::referenceFits()),
                         [](const ::testing::TestParamInfo<ReferenceFit>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char.
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name.push_back(*c);
                             }
                             return name;
                         });

std::vector<CurvePoint> pointsOf(const LogisticCurve& curve, const std::vector<double>& concentrations,
                                 int replicates) {
    std::vector<CurvePoint> points;
    for (double concentration : concentrations) {
        for (int replicate = 0; replicate < replicates; ++replicate) {
            // A small replicate-to-replicate wobble, so that there is noise.
            const double wobble = 1.0 + 0.02 * (replicate % 2 == 0 ? 1 : -1) * (1 + points.size() % 3);
            points.push_back({concentration, curveValue(curve, concentration) * wobble});
        }
    }
    return points;
}

struct OutcomeCase {
    const char* name;
    std::vector<CurvePoint> points;
    CurveModel model;
    FitOutcome outcome;
    // Distinct concentrations, not points: four concentrations in triplicate are 12 points but 4
    // levels.
    std::size_t levels;
};

TEST(CurveFit, OutcomeWhereNoCurveCanBeFitted) {
    const LogisticCurve rising{20, 20000, 300, -1.3, 0.8};
    const std::vector<double> five = {10, 100, 1000, 10000, 100000};
    // Six levels read twice satisfy the counts of levels and points, so only the missing range can
    // refuse this set.
    std::vector<CurvePoint> flat;
    for (double concentration : {1.0, 3.0, 9.0, 27.0, 81.0, 243.0}) {
        flat.push_back({concentration, 1000.0});
        flat.push_back({concentration, 1400.0});
    }
    std::vector<CurvePoint> nothing;
    for (double concentration : {1.0, 3.0, 9.0, 27.0, 81.0})
        nothing.push_back({concentration, -2.0});
    // The zero brings the set to six levels while still leaving no value above zero.
    nothing.push_back({243.0, 0.0});
    const std::vector<OutcomeCase> cases = {
        {"no points", {}, CurveModel::FiveParameter, FitOutcome::NoPoints, 0},
        {"four levels for five parameters", pointsOf(rising, {10, 100, 1000, 10000}, 3), CurveModel::FiveParameter,
         FitOutcome::TooFewLevels, 4},
        {"three levels for four parameters", pointsOf(rising, {10, 100, 1000}, 3), CurveModel::FourParameter,
         FitOutcome::TooFewLevels, 3},
        {"four levels for four parameters", pointsOf(rising, {10, 100, 1000, 10000}, 2), CurveModel::FourParameter,
         FitOutcome::Fitted, 4},
        // As many points as parameters: the curve would pass through them
        // (R2 = 1) with no degree of freedom left to judge it by.
        {"five levels once each", pointsOf(rising, five, 1), CurveModel::FiveParameter, FitOutcome::TooFewPoints, 5},
        {"five levels once each, 4PL", pointsOf(rising, five, 1), CurveModel::FourParameter, FitOutcome::Fitted, 5},
        {"flat: 1400 is less than 1.5 x 1000", flat, CurveModel::FiveParameter, FitOutcome::NoDynamicRange, 6},
        {"nothing above zero", nothing, CurveModel::FourParameter, FitOutcome::NoDynamicRange, 6},
    };
    for (const OutcomeCase& c : cases) {
        const CurveFit fit = fitCurve(c.points, c.model, CurveWeights::InverseSquare);
        EXPECT_EQ(fit.outcome, c.outcome) << c.name;
        EXPECT_EQ(fit.points, c.points.size()) << c.name;
        EXPECT_EQ(fit.levels, c.levels) << c.name;
        // A stop reason is there exactly when a curve was fitted, so callers must check the
        // outcome before reading it.
        EXPECT_EQ(fit.stop.has_value(), c.outcome == FitOutcome::Fitted) << c.name;
        if (c.outcome != FitOutcome::Fitted) {
            // Without a fit b stays 0, and asking such a result for an interval yields an invalid
            // one instead of numbers.
            EXPECT_EQ(fit.curve.b, 0.0) << c.name;
            EXPECT_FALSE(concentrationInterval(fit, 1000.0, 1).valid) << c.name;
        }
    }
}

// Two degrees of freedom left: a covariance, and intervals however wide.
TEST(CurveFit, IntervalsWithOneDegreeOfFreedom) {
    const LogisticCurve rising{20, 20000, 300, -1.3, 0.8};
    std::vector<CurvePoint> points = pointsOf(rising, {10, 100, 1000, 10000, 100000}, 1);
    // A second reading at 1000, the level of points[2], makes six points on five levels. The new
    // value is computed before push_back can move the elements.
    points.push_back({1000.0, 1.02 * points[2].value});
    const CurveFit fit = fitCurve(points, CurveModel::FourParameter, CurveWeights::InverseSquare);
    ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
    EXPECT_EQ(fit.parameters, 4u);
    EXPECT_TRUE(concentrationInterval(fit, 5000.0, 1).valid);
}

// Standards at or below zero are fitted as the instrument fits them: a
// negative value weighs 1/y^2, a zero weighs 1.
TEST(CurveFit, WeighsValuesAtOrBelowZeroAsTheInstrument) {
    // These weights are powers of two, which a double holds exactly, so they can be compared with
    // EXPECT_EQ.
    EXPECT_EQ(pointWeight(-4.0, CurveWeights::InverseSquare), 1.0 / 16.0);
    EXPECT_EQ(pointWeight(0.0, CurveWeights::InverseSquare), 1.0);
    EXPECT_EQ(pointWeight(0.5, CurveWeights::InverseSquare), 4.0);
    EXPECT_EQ(pointWeight(-4.0, CurveWeights::None), 1.0);
    const LogisticCurve rising{1, 20000, 300, -1.3, 0.8};
    std::vector<CurvePoint> points = pointsOf(rising, {0.01, 0.1, 1, 10, 100, 1000, 10000}, 2);
    // With two replicates, indexes 0 and 1 are both readings of the lowest level, 0.01, where the
    // curve is close to a.
    points[0].value = -1.5;
    points[1].value = 0.0;
    const CurveFit fit = fitCurve(points, CurveModel::FiveParameter, CurveWeights::InverseSquare);
    ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
    // Moving a by 0.1% either way must raise the sum, which shows that the fit sits at a minimum
    // in a with the negative and zero readings counted in.
    const LogisticCurve nudged[] = {
        {fit.curve.a * 1.001, fit.curve.b, fit.curve.c, fit.curve.d, fit.curve.f},
        {fit.curve.a * 0.999, fit.curve.b, fit.curve.c, fit.curve.d, fit.curve.f},
    };
    for (const LogisticCurve& curve : nudged) {
        EXPECT_GT(weightedSumOfSquares(curve, points, CurveWeights::InverseSquare), fit.weightedSumOfSquares);
    }
}

// A high-dose hook (the top standards falling back): the curve still
// rises, and those standards recover too little to be within the limits of
// quantification, which end below them.
TEST(CurveFit, HighDoseHookFallsOutsideTheLimits) {
    // Sets are chosen by the word hook in their name, in lower case; one renamed without it drops
    // out of this test.
    for (const ReferenceFit& ref : reference::referenceFits()) {
        if (std::string(ref.name).find("hook") == std::string::npos)
            continue;
        const CurveFit fit = fitCurve(ref.points, ref.model, ref.weights);
        ASSERT_EQ(fit.outcome, FitOutcome::Fitted);
        EXPECT_LT(fit.curve.d, 0.0);
        double top = 0;
        for (const CurvePoint& point : ref.points)
            top = std::max(top, point.concentration);
        const QuantificationLimits limits = quantificationLimits(fit.curve, ref.points, QuantificationRule{});
        ASSERT_TRUE(limits.found);
        // Dividing by 3 reaches the second level from the top, and by 2 a point between it and the
        // third: for a top of 900 the levels are 900, 300 and 100, and the bound is 150.
        EXPECT_LT(limits.upper, top / 3 / 2);  // below the two hooked levels of the 3-fold series
        for (const CurvePoint& point : ref.points) {
            if (point.concentration >= top / 3 / 2) {
                double percent = 0.0;
                // A hooked standard may have no recovery at all or one below 70%. The call comes
                // first because percent is only meaningful once it has returned true.
                EXPECT_TRUE(!recoveryPercent(fit.curve, point, percent) || percent < 70.0) << point.concentration;
            }
        }
    }
}

}  // namespace
}  // namespace luminex
