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

// What a standard level must meet to be quantifiable: its mean recovery
// within `recovery`, and the %CV of its replicates' back-calculated
// concentrations (sample standard deviation over mean) at most cvPercent.
struct QuantificationRule {
    RecoveryRange recovery;
    double cvPercent = 20.0;
};

// A standard's recovery, 100 * invertCurve(value) / expected, into
// `percent`; false (percent untouched) for a value at or beyond an
// asymptote, which has no concentration and so no recovery. REQUIRES: as
// invertCurve, and expected > 0.
bool recoveryPercent(const LogisticCurve& curve, const CurvePoint& standard, double& percent);

struct QuantificationLimits {
    bool found;    // false when no level meets the rule
    double lower;  // LLOQ: the lowest level of the run
    double upper;  // ULOQ: the highest level of the run
};

// The limits of quantification: the longest run of consecutive standard
// levels (distinct concentrations, in order) each of which meets the rule
// over its replicates (every point with that concentration), the run at
// lower concentrations where two are as long. A level with a replicate at
// or beyond an asymptote (either one) fails, as does one whose replicates'
// CV is above the bound; a level of one replicate is judged by its
// recovery alone. Every level inside [lower, upper] meets the rule.
// REQUIRES: as recoveryPercent for every standard.
QuantificationLimits quantificationLimits(const LogisticCurve& curve, const std::vector<CurvePoint>& standards,
                                          const QuantificationRule& rule);

}  // namespace luminex

#endif
