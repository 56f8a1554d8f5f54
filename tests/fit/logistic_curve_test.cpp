/*
 * Checks the five-parameter curve in both directions: curveValue takes a concentration to a value
 * and invertCurve takes it back. The tests share one rising and one falling curve. The round trip
 * feeds invertCurve values that curveValue made, while the side cases feed it values at, near and
 * past the asymptotes, where it must report a side instead of a concentration.
 */
#include "fit/logistic_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace luminex {
namespace {

// The sign of d sets the direction: with d = -1.2 the power (x/c)^d grows without bound as x nears
// 0, which leaves only a. A positive d swaps the two ends.
const LogisticCurve kRising{10.0, 20000.0, 300.0, -1.2, 0.7};  // 10 at x -> 0, 20010 at x -> infinity
const LogisticCurve kFalling{50.0, 15000.0, 100.0, 1.1, 1.8};  // 15050 at x -> 0, 50 at x -> infinity

TEST(LogisticCurve, ValueIsTheInstrumentsFormula) {
    // y = a + b / (1 + (x/c)^d)^f, at x = c: a + b / 2^f.
    EXPECT_DOUBLE_EQ(curveValue(kRising, 300.0), 10.0 + 20000.0 / std::pow(2.0, 0.7));
    EXPECT_DOUBLE_EQ(curveValue(kFalling, 100.0), 50.0 + 15000.0 / std::pow(2.0, 1.8));
    // The power is about 1e363 here, past the range of a double, yet the result must still be a
    // and not NaN.
    EXPECT_DOUBLE_EQ(curveValue(kRising, 1e-300), 10.0);
    EXPECT_DOUBLE_EQ(curveValue(kFalling, 1e300), 50.0);
}

TEST(LogisticCurve, InverseGivesTheConcentrationBack) {
    for (const LogisticCurve& curve : {kRising, kFalling, LogisticCurve{-3, 5e4, 2.5, -0.6, 3.5}}) {
        for (double x : {0.05, 0.5, 3.0, 40.0, 300.0, 2500.0, 20000.0}) {
            const double y = curveValue(curve, x);
            const CurveInverse inverse = invertCurve(curve, y);
            ASSERT_EQ(inverse.side, CurveSide::Inside) << x;
            // The ratio makes the tolerance relative, since x runs from 0.05 to 20000.
            EXPECT_NEAR(inverse.concentration / x, 1.0, 1e-10) << x;
            // Rounding of a + b h: a few units in the last place of y and of b h.
            const double ulps = 4 * std::numeric_limits<double>::epsilon() * (std::fabs(y) + std::fabs(y - curve.a));
            EXPECT_NEAR(curveValue(curve, inverse.concentration), y, ulps) << x;
        }
    }
}

struct SideCase {
    const char* name;
    LogisticCurve curve;
    double value;
    CurveSide side;
};

// Low and high refer to concentrations, not values: 5 is below a on the rising curve and so on its
// low side, but 20 is below a on the falling one and on its high side. In the last case the
// curve's height above a is 1e-9 of 20000, or 5e-14, so x/c is about (2e13)^-100, near 1e-1330,
// too small for a double.
TEST(LogisticCurve, ValuesAtOrBeyondTheAsymptotesHaveNoConcentration) {
    const std::vector<SideCase> cases = {
        {"rising, below a", kRising, 5.0, CurveSide::BeyondLowConcentrations},
        {"rising, at a", kRising, 10.0, CurveSide::BeyondLowConcentrations},
        {"rising, negative", kRising, -3.0, CurveSide::BeyondLowConcentrations},
        {"rising, at a + b", kRising, 20010.0, CurveSide::BeyondHighConcentrations},
        {"rising, above a + b", kRising, 25000.0, CurveSide::BeyondHighConcentrations},
        {"rising, just inside a", kRising, 10.5, CurveSide::Inside},
        {"falling, above a + b", kFalling, 16000.0, CurveSide::BeyondLowConcentrations},
        {"falling, at a + b", kFalling, 15050.0, CurveSide::BeyondLowConcentrations},
        {"falling, below a", kFalling, 20.0, CurveSide::BeyondHighConcentrations},
        {"falling, at a", kFalling, 50.0, CurveSide::BeyondHighConcentrations},
        {"falling, just inside a + b", kFalling, 15049.0, CurveSide::Inside},
        // So close to the asymptote that the concentration underflows.
        {"rising, a hair above a", LogisticCurve{10.0, 20000.0, 300.0, -0.01, 1.0}, 10.0 + 1e-9,
         CurveSide::BeyondLowConcentrations},
    };
    for (const SideCase& c : cases) {
        const CurveInverse inverse = invertCurve(c.curve, c.value);
        EXPECT_EQ(inverse.side, c.side) << c.name;
        if (c.side == CurveSide::Inside) {
            EXPECT_GT(inverse.concentration, 0.0) << c.name;
            EXPECT_TRUE(std::isfinite(inverse.concentration)) << c.name;
        } else {
            EXPECT_EQ(inverse.concentration, 0.0) << c.name;
        }
    }
}

}  // namespace
}  // namespace luminex
