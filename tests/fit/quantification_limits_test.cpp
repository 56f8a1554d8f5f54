#include "fit/quantification_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/logistic_curve.h"

namespace luminex {
namespace {

const LogisticCurve kCurve{10.0, 20000.0, 300.0, -1.2, 0.7};

// A standard of this expected concentration whose value back-fits to
// `recovery` percent of it.
CurvePoint recovering(double expected, double recovery) {
    return {expected, curveValue(kCurve, expected * recovery / 100.0)};
}

TEST(QuantificationLimits, RecoveryOfAStandard) {
    EXPECT_NEAR(recoveryPercent(kCurve, recovering(50.0, 87.0)), 87.0, 1e-9);
    EXPECT_EQ(recoveryPercent(kCurve, {50.0, 5.0}), 0.0);  // below the asymptote of low concentrations
    EXPECT_TRUE(std::isinf(recoveryPercent(kCurve, {50.0, 30000.0})));
}

struct LimitsCase {
    const char* name;
    std::vector<CurvePoint> standards;
    RecoveryRange range;
    QuantificationLimits limits;
};

TEST(QuantificationLimits, LowestAndHighestLevelWithinTheRange) {
    // Levels 1 ... 6000, listed out of order; recoveries chosen per replicate.
    const std::vector<CurvePoint> series = {
        recovering(6000, 100), recovering(6000, 100),  // in
        recovering(2000, 135), recovering(2000, 140),  // out, between two that are in
        recovering(600, 110),  recovering(600, 120),   // in
        recovering(200, 60),   recovering(200, 90),    // mean 75: in at 70:130, out at 80:120
        recovering(60, 100),   {60, 2.0},              // one replicate beyond the asymptote: mean 50, out
        recovering(1, 40),     recovering(1, 45),      // out
    };
    const std::vector<LimitsCase> cases = {
        {"default 70:130", series, {}, {true, 200, 6000}},
        {"80:120", series, {80, 120}, {true, 600, 6000}},
        {"a range nothing meets", series, {101, 102}, {false, 0, 0}},
        {"a single level", {recovering(100, 95)}, {}, {true, 100, 100}},
        {"near the ends", {recovering(10, 70.01), recovering(20, 129.99), recovering(30, 130.01)}, {}, {true, 10, 20}},
        {"no standards", {}, {}, {false, 0, 0}},
    };
    for (const LimitsCase& c : cases) {
        const QuantificationLimits limits = quantificationLimits(kCurve, c.standards, c.range);
        EXPECT_EQ(limits.found, c.limits.found) << c.name;
        EXPECT_EQ(limits.lower, c.limits.lower) << c.name;
        EXPECT_EQ(limits.upper, c.limits.upper) << c.name;
    }
}

}  // namespace
}  // namespace luminex
