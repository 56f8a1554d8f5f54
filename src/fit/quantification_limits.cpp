/*
 * Judges how far a fitted curve can be trusted along its standards. Each standard's signal is
 * turned back into a concentration and compared with the expected one; the replicates of a level
 * are then judged together, and the longest unbroken run of passing levels gives the limits.
 */
#include "fit/quantification_limits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace luminex {

bool recoveryPercent(const LogisticCurve& curve, const CurvePoint& standard, double& percent) {
    const CurveInverse inverse = invertCurve(curve, standard.value);
    if (inverse.side != CurveSide::Inside) {
        return false;
    }
    // A signal that reads back as 90 where 100 was expected gives 90%.
    percent = 100.0 * inverse.concentration / standard.concentration;
    return true;
}

namespace {

// Whether the replicates [first, last) of one level meet the rule.
bool levelMeets(const LogisticCurve& curve, const std::vector<CurvePoint>& sorted, std::size_t first, std::size_t last,
                const QuantificationRule& rule) {
    double recoverySum = 0.0;
    double concentrationSum = 0.0;
    std::vector<double> concentrations;
    for (std::size_t at = first; at < last; ++at) {
        double percent = 0.0;
        if (!recoveryPercent(curve, sorted[at], percent)) {
            return false;
        }
        recoverySum += percent;
        // Turns the recovery back into the concentration, sparing a second inversion of the curve:
        // 90% of 100 is 90.
        concentrations.push_back(percent * sorted[at].concentration / 100.0);
        concentrationSum += concentrations.back();
    }
    const double count = static_cast<double>(last - first);
    const double meanRecovery = recoverySum / count;
    // Written as a negated range test so that a NaN mean fails too.
    if (!(meanRecovery >= rule.recovery.low && meanRecovery <= rule.recovery.high)) {
        return false;
    }
    // A single replicate has no spread, and count - 1 below would be zero.
    if (concentrations.size() < 2) {
        return true;
    }
    const double mean = concentrationSum / count;
    double squares = 0.0;
    for (const double concentration : concentrations) {
        squares += (concentration - mean) * (concentration - mean);
    }
    // Concentrations 90 and 110 have mean 100 and squares 200, so the CV is about 14.1% and passes
    // a bound of 20.
    return 100.0 * std::sqrt(squares / (count - 1.0)) / mean <= rule.cvPercent;
}

}  // namespace

QuantificationLimits quantificationLimits(const LogisticCurve& curve, const std::vector<CurvePoint>& standards,
                                          const QuantificationRule& rule) {
    std::vector<CurvePoint> sorted = standards;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CurvePoint& x, const CurvePoint& y) { return x.concentration < y.concentration; });
    QuantificationLimits limits{false, 0.0, 0.0};
    std::size_t bestLength = 0;
    std::size_t runLength = 0;
    double runLower = 0.0;
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first;
        while (last < sorted.size() && sorted[last].concentration == sorted[first].concentration) {
            ++last;
        }
        if (levelMeets(curve, sorted, first, last, rule)) {
            if (runLength == 0) {
                runLower = sorted[first].concentration;
            }
            ++runLength;
            // Strictly longer only: of two runs as long, the lower stays.
            if (runLength > bestLength) {
                bestLength = runLength;
                limits = {true, runLower, sorted[first].concentration};
            }
        } else {
            // A failing level ends the run. If the third of five levels fails, levels 1-2 and 4-5
            // tie and the limits stay at 1-2.
            runLength = 0;
        }
        first = last;
    }
    return limits;
}

}  // namespace luminex
