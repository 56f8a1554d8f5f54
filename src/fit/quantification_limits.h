#ifndef LUMINEX_PREP_FIT_QUANTIFICATION_LIMITS_H
#define LUMINEX_PREP_FIT_QUANTIFICATION_LIMITS_H

#include <vector>

#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"

namespace luminex {

// Recoveries (100 * back-fitted / expected concentration) accepted as
// quantifiable, in percent, both ends included.
struct RecoveryRange {
    double low = 70.0;
    double high = 130.0;
};

// A standard's recovery: 100 * invertCurve(value) / expected. A value
// beyond the asymptote of low concentrations recovers 0%, one beyond the
// asymptote of high concentrations +infinity. REQUIRES: as invertCurve, and
// expected > 0.
double recoveryPercent(const LogisticCurve& curve, const CurvePoint& standard);

struct QuantificationLimits {
    bool found;    // false when no level's mean recovery is within the range
    double lower;  // LLOQ: the lowest such level's concentration
    double upper;  // ULOQ: the highest such level's concentration
};

// The limits of quantification: the lowest and the highest standard level
// (distinct concentration) whose mean recovery over its replicates (every
// point with that concentration) lies within the range. Levels between them
// need not be within it. REQUIRES: as recoveryPercent for every standard.
QuantificationLimits quantificationLimits(const LogisticCurve& curve, const std::vector<CurvePoint>& standards,
                                          RecoveryRange range);

}  // namespace luminex

#endif
