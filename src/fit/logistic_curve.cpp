#include "fit/logistic_curve.h"

#include <cmath>

namespace luminex {

double curveValue(const LogisticCurve& curve, double concentration) {
    // pow overflowing to infinity or underflowing to 0 gives the asymptote.
    const double z = std::pow(concentration / curve.c, curve.d);
    return curve.a + curve.b * std::pow(1.0 + z, -curve.f);
}

CurveInverse invertCurve(const LogisticCurve& curve, double value) {
    // u = 1 / (1 + (x/c)^d)^f runs over (0, 1): towards 1 as x -> 0 when d > 0.
    const double u = (value - curve.a) / curve.b;
    const bool risingU = curve.d < 0;  // u grows with x
    if (!(u > 0.0)) {
        return {risingU ? CurveSide::BeyondLowConcentrations : CurveSide::BeyondHighConcentrations, 0.0};
    }
    if (!(u < 1.0)) {
        return {risingU ? CurveSide::BeyondHighConcentrations : CurveSide::BeyondLowConcentrations, 0.0};
    }
    // (x/c)^d = u^(-1/f) - 1, written with expm1 so that u near 1 keeps its digits.
    const double t = std::expm1(-std::log(u) / curve.f);
    const double x = curve.c * std::exp(std::log(t) / curve.d);
    if (!(x > 0.0)) return {CurveSide::BeyondLowConcentrations, 0.0};
    if (!std::isfinite(x)) return {CurveSide::BeyondHighConcentrations, 0.0};
    return {CurveSide::Inside, x};
}

}  // namespace luminex
