/*
 * Judges each standard level by averaging the recoveries of its replicates through the fitted
 * curve, then takes the lowest and highest level whose mean is accepted.
 */
#include "fit/quantification_limits.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace luminex {

double recoveryPercent(const LogisticCurve& curve, const CurvePoint& standard) {
    const CurveInverse inverse = invertCurve(curve, standard.value);
    switch (inverse.side) {
        case CurveSide::Inside:
            return 100.0 * inverse.concentration / standard.concentration;
        case CurveSide::BeyondLowConcentrations:
            return 0.0;
        case CurveSide::BeyondHighConcentrations:
            break;
    }
    // One replicate beyond this asymptote makes its level's mean infinite, so the level fails any
    // finite upper bound.
    return std::numeric_limits<double>::infinity();
}

QuantificationLimits quantificationLimits(const LogisticCurve& curve, const std::vector<CurvePoint>& standards,
                                          RecoveryRange range) {
    std::vector<CurvePoint> sorted = standards;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CurvePoint& x, const CurvePoint& y) { return x.concentration < y.concentration; });
    QuantificationLimits limits{false, 0.0, 0.0};
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first;
        double sum = 0.0;
        // Sorting put equal concentrations side by side, so this run is one level; it holds at
        // least its first point, which keeps the division below from zero.
        while (last < sorted.size() && sorted[last].concentration == sorted[first].concentration) {
            sum += recoveryPercent(curve, sorted[last]);
            ++last;
        }
        const double mean = sum / static_cast<double>(last - first);
        if (mean >= range.low && mean <= range.high) {
            // Levels ascend: with means 60, 95, 140 and 110 at 1, 4, 16 and 64, and a range of 70
            // to 130, the limits become 4 and 64.
            if (!limits.found)
                limits.lower = sorted[first].concentration;
            limits.found = true;
            limits.upper = sorted[first].concentration;
        }
        first = last;
    }
    return limits;
}

}  // namespace luminex
