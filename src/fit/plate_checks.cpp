/*
 * Judges a plate's measurements against thresholds, one small rule per function. The functions
 * share no state and depend only on their arguments, so they may be called in any order, except
 * that checkReplicateCv takes the spread that replicateSpread computes. Limits are mostly strict:
 * a value equal to its limit passes.
 */
#include "fit/plate_checks.h"

#include <cmath>

namespace luminex {

// The failing limit is tested first, so a count below both limits fails rather than warns.
CheckVerdict checkBeadCount(double beads, const CheckThresholds& thresholds) {
    if (beads < thresholds.beadsFailBelow) {
        return CheckVerdict::Fail;
    }
    return beads < thresholds.beadsWarnBelow ? CheckVerdict::Warn : CheckVerdict::Pass;
}

// The percentage is the sample standard deviation (divisor n - 1) over the mean: 90, 100, 110 give
// squares of 200, a deviation of 10 and a CV of 10%. Fewer than two values, or a mean that is not
// positive, return before any division by zero.
ReplicateSpread replicateSpread(const std::vector<double>& values) {
    ReplicateSpread spread;
    if (values.size() < 2) {
        return spread;
    }
    double sum = 0;
    for (const double value : values) {
        sum += value;
    }
    spread.mean = sum / static_cast<double>(values.size());
    if (!(spread.mean > 0)) {
        return spread;
    }
    double squares = 0;
    for (const double value : values) {
        squares += (value - spread.mean) * (value - spread.mean);
    }
    spread.cvPercent = 100 * std::sqrt(squares / static_cast<double>(values.size() - 1)) / spread.mean;
    spread.valid = std::isfinite(spread.cvPercent);
    return spread;
}

// A spread that is not valid, or whose mean is at or below cvAbove, passes whatever its CV.
CheckVerdict checkReplicateCv(const ReplicateSpread& spread, bool isTarget, const CheckThresholds& thresholds) {
    if (!spread.valid || !(spread.mean > thresholds.cvAbove)) {
        return CheckVerdict::Pass;
    }
    const double limit = isTarget ? thresholds.targetCvPercent : thresholds.standardCvPercent;
    return spread.cvPercent > limit ? CheckVerdict::Fail : CheckVerdict::Pass;
}

CheckVerdict checkRecovery(double recoveryPercent, const CheckThresholds& thresholds) {
    return recoveryPercent < thresholds.recoveryLow || recoveryPercent > thresholds.recoveryHigh ? CheckVerdict::Fail
                                                                                                 : CheckVerdict::Pass;
}

CheckVerdict checkBackground(double value, const CheckThresholds& thresholds) {
    return value > thresholds.backgroundAbove ? CheckVerdict::Fail : CheckVerdict::Pass;
}

// Splits a series into a hook at its top and single levels out of order below it, so no level is
// reported twice. Rising means 10, 50, 200, 180, 150 give the hook 3, 4 and nothing out of order.
// An equal neighbour counts as going back.
SeriesOrder checkSeriesOrder(const std::vector<double>& means, bool rising) {
    SeriesOrder order;
    const auto beyond = [rising](double later, double earlier) { return rising ? later > earlier : later < earlier; };
    // The hook: from the top down, each level back on the one below it.
    std::size_t hookStart = means.size();
    while (hookStart >= 2 && !beyond(means[hookStart - 1], means[hookStart - 2])) {
        --hookStart;
    }
    // A hook is the top of a series that first went the right way.
    if (hookStart < means.size() && hookStart >= 2) {
        for (std::size_t level = hookStart; level < means.size(); ++level) {
            order.hook.push_back(level);
        }
    } else {
        // A series that goes back all the way down, such as 30, 20, 10 when rising, has no hook;
        // levels 1 and 2 are then reported as out of order.
        hookStart = means.size();
    }
    for (std::size_t level = 1; level < hookStart; ++level) {
        if (!beyond(means[level], means[level - 1])) {
            order.outOfOrder.push_back(level);
        }
    }
    return order;
}

CheckVerdict checkCurveRSquared(double rSquared, const CheckThresholds& thresholds) {
    return rSquared < thresholds.rSquaredBelow ? CheckVerdict::Fail : CheckVerdict::Pass;
}

CheckVerdict checkLevelsFailingRecovery(std::size_t failing, std::size_t levels) {
    // More than a third must fail, in whole numbers to avoid rounding: 3 of 9 passes, 3 of 8
    // fails.
    return 3 * failing > levels ? CheckVerdict::Fail : CheckVerdict::Pass;
}

CheckVerdict checkControl(double concentration, double low, double high) {
    // Both ends of the range are allowed; a concentration that is NaN or infinite fails.
    return std::isfinite(concentration) && concentration >= low && concentration <= high ? CheckVerdict::Pass
                                                                                         : CheckVerdict::Fail;
}

bool plateToBeRepeated(std::size_t failingWells, std::size_t wells, const CheckThresholds& thresholds) {
    // Reaching the fraction exactly is enough. Without the test for wells, an empty plate would
    // compare 0 >= 0 and be repeated.
    return wells > 0 && static_cast<double>(failingWells) >= thresholds.repeatFraction * static_cast<double>(wells);
}

}  // namespace luminex
