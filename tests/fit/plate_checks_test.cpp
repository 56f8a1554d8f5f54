/*
 * Pins the verdicts of the plate checks on either side of their limits, so that a shifted
 * threshold or a swapped comparison shows up. Single numbers are judged against a CheckThresholds,
 * by default or overridden; replicates are first reduced to a spread, which is then judged. Whole
 * series of means are checked for order, with the indices of the offending levels compared
 * exactly. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fit/plate_checks.h"

namespace luminex {
namespace {

TEST(PlateChecks, ThresholdsAtTheirEdges) {
    const CheckThresholds defaults;
    EXPECT_EQ(checkBeadCount(34, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkBeadCount(35, defaults), CheckVerdict::Warn);
    EXPECT_EQ(checkBeadCount(49, defaults), CheckVerdict::Warn);
    EXPECT_EQ(checkBeadCount(50, defaults), CheckVerdict::Pass);
    EXPECT_EQ(checkRecovery(69.9, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkRecovery(70, defaults), CheckVerdict::Pass);
    EXPECT_EQ(checkRecovery(130, defaults), CheckVerdict::Pass);
    EXPECT_EQ(checkRecovery(130.1, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkBackground(100, defaults), CheckVerdict::Pass);
    EXPECT_EQ(checkBackground(100.5, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkControl(10, 8, 12), CheckVerdict::Pass);
    EXPECT_EQ(checkControl(12.5, 8, 12), CheckVerdict::Fail);
    // 30 in 100 is already enough to repeat the plate; an empty plate is not repeated.
    EXPECT_TRUE(plateToBeRepeated(30, 100, defaults));
    EXPECT_FALSE(plateToBeRepeated(29, 100, defaults));
    EXPECT_FALSE(plateToBeRepeated(0, 0, defaults));
    // A poor fit: R2 below 0.98, or more than a third of the levels failing
    // recovery (a damaged concentration column fitted "30 of 30" before).
    EXPECT_EQ(checkCurveRSquared(0.9799, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkCurveRSquared(0.98, defaults), CheckVerdict::Pass);
    // 3 of 9 is exactly a third and still passes; no levels at all passes too.
    EXPECT_EQ(checkLevelsFailingRecovery(3, 9), CheckVerdict::Pass);
    EXPECT_EQ(checkLevelsFailingRecovery(4, 9), CheckVerdict::Fail);
    EXPECT_EQ(checkLevelsFailingRecovery(0, 0), CheckVerdict::Pass);

    // 49 only warns and 99 passes under the defaults, so these verdicts show that the limits
    // passed in are used.
    CheckThresholds strict;
    strict.beadsFailBelow = 50;
    strict.beadsWarnBelow = 100;
    EXPECT_EQ(checkBeadCount(49, strict), CheckVerdict::Fail);
    EXPECT_EQ(checkBeadCount(99, strict), CheckVerdict::Warn);
}

TEST(PlateChecks, ReplicateCvIsJudgedAboveTheValueFloorByRole) {
    const CheckThresholds defaults;
    // 1000 and 1350: mean 1175, sd 247.5, CV 21.0628%.
    const ReplicateSpread spread = replicateSpread({1000, 1350});
    ASSERT_TRUE(spread.valid);
    EXPECT_NEAR(spread.cvPercent, 21.0628, 1e-3);
    EXPECT_EQ(checkReplicateCv(spread, true, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkReplicateCv(spread, false, defaults), CheckVerdict::Fail);
    // Mean 1125, sd 176.8: between the two limits, so only the flag decides the verdict.
    const ReplicateSpread moderate = replicateSpread({1000, 1250});  // 15.71%
    EXPECT_EQ(checkReplicateCv(moderate, true, defaults), CheckVerdict::Fail);
    EXPECT_EQ(checkReplicateCv(moderate, false, defaults), CheckVerdict::Pass);
    // Low values scatter by nature: not judged.
    EXPECT_EQ(checkReplicateCv(replicateSpread({20, 60}), true, defaults), CheckVerdict::Pass);
    EXPECT_FALSE(replicateSpread({500}).valid);
    // The mean is 0, which would be the divisor of the CV.
    EXPECT_FALSE(replicateSpread({-5, 5}).valid);
}

TEST(PlateChecks, SeriesOutOfOrderAndTheHighDoseHook) {
    struct Case {
        std::vector<double> means;
        bool rising;
        std::vector<std::size_t> outOfOrder;
        std::vector<std::size_t> hook;
    };
    // Indices count from 0. A fall that lasts to the end after the peak is a hook (800 and 600 at
    // 3 and 4), while a dip that recovers is out of order (90 at 2). In {10, 5} the final drop is
    // out of order, not a hook.
    const Case cases[] = {
        {{10, 100, 1000, 10000}, true, {}, {}}, {{10, 100, 1000, 800, 600}, true, {}, {3, 4}},
        {{10, 5, 100, 1000}, true, {1}, {}},    {{10, 100, 90, 1000, 10000}, true, {2}, {}},
        {{5000, 900, 80, 7}, false, {}, {}},  // a competitive assay falls
        {{5000, 900, 950, 7}, false, {2}, {}},  {{10, 5}, true, {1}, {}},
    };
    for (const Case& c : cases) {
        const SeriesOrder order = checkSeriesOrder(c.means, c.rising);
        EXPECT_EQ(order.outOfOrder, c.outOfOrder) << testing::PrintToString(c.means);
        EXPECT_EQ(order.hook, c.hook) << testing::PrintToString(c.means);
    }
}

}  // namespace
}  // namespace luminex
