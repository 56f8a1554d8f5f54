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
    double percent = -1.0;
    ASSERT_TRUE(recoveryPercent(kCurve, recovering(50.0, 87.0), percent));
    EXPECT_NEAR(percent, 87.0, 1e-9);
    // Beyond either asymptote there is no recovery at all (not 0%, not +inf).
    EXPECT_FALSE(recoveryPercent(kCurve, {50.0, 5.0}, percent));
    EXPECT_FALSE(recoveryPercent(kCurve, {50.0, 30000.0}, percent));
}

struct LimitsCase {
    const char* name;
    std::vector<CurvePoint> standards;
    QuantificationRule rule;
    QuantificationLimits limits;
};

TEST(QuantificationLimits, TheLongestRunOfLevelsThatEachMeetTheRule) {
    // Levels 1 ... 6000, listed out of order; recoveries chosen per replicate.
    const std::vector<CurvePoint> series = {
        recovering(6000, 100), recovering(6000, 100),  // in
        recovering(2000, 100), recovering(2000, 104),  // in
        recovering(600, 110),  recovering(600, 120),   // in
        recovering(200, 60),   recovering(200, 90),    // mean 75: in at 70:130, out at 80:120; CV 28%
        recovering(60, 100),   recovering(60, 95),     // in
        recovering(1, 40),     recovering(1, 45),      // out
    };
    // A level inside the others that fails: the range cannot span it.
    std::vector<CurvePoint> gap = series;
    gap[2] = recovering(2000, 155);
    gap[3] = recovering(2000, 150);
    // A replicate beyond an asymptote fails its level, whichever asymptote:
    // averaging it in as 0% (or +inf) let 0% and 149% pass as 74.5%.
    std::vector<CurvePoint> beyondLow = series;
    beyondLow[9] = {60, 2.0};
    std::vector<CurvePoint> beyondHigh = series;
    beyondHigh[1] = {6000, 30000.0};
    const std::vector<LimitsCase> cases = {
        {"default 70:130, CV 20%: the 200 level's CV fails it", series, {}, {true, 600, 6000}},
        {"a CV bound of 30% lets the 200 level in", series, {{70, 130}, 30}, {true, 60, 6000}},
        {"80:120 and CV 30%", series, {{80, 120}, 30}, {true, 600, 6000}},
        {"a failing level splits the run; the longer stays", gap, {{70, 130}, 30}, {true, 60, 600}},
        {"below the low asymptote", beyondLow, {{70, 130}, 30}, {true, 200, 6000}},
        {"above the high asymptote", beyondHigh, {{70, 130}, 30}, {true, 60, 2000}},
        {"a rule nothing meets", series, {{103, 104}, 20}, {false, 0, 0}},
        {"a single level", {recovering(100, 95)}, {}, {true, 100, 100}},
        {"near the ends", {recovering(10, 70.01), recovering(20, 129.99), recovering(30, 130.01)}, {}, {true, 10, 20}},
        {"two runs as long: the lower", {recovering(1, 100), recovering(3, 200), recovering(9, 100)}, {}, {true, 1, 1}},
        {"no standards", {}, {}, {false, 0, 0}},
    };
    for (const LimitsCase& c : cases) {
        const QuantificationLimits limits = quantificationLimits(kCurve, c.standards, c.rule);
        EXPECT_EQ(limits.found, c.limits.found) << c.name;
        EXPECT_EQ(limits.lower, c.limits.lower) << c.name;
        EXPECT_EQ(limits.upper, c.limits.upper) << c.name;
    }
}

}  // namespace
}  // namespace luminex
