#include "fit/quantification_limits.h"

namespace luminex {

double recoveryPercent(const LogisticCurve&, const CurvePoint&) { return 0.0; }

QuantificationLimits quantificationLimits(const LogisticCurve&, const std::vector<CurvePoint>&, RecoveryRange) {
    return {false, 0.0, 0.0};
}

}  // namespace luminex
