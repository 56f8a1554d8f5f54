#include "fit/logistic_curve.h"

#include <cmath>

#include "fit/logistic_shape.h"
#include "fit/portable_math.h"

namespace luminex {

namespace {

// log(e^v - 1) for v > 0, without overflow for large v.
double logExpMinusOne(double v) { return v > 30 ? v + portableLog1p(-portableExp(-v)) : portableLog(portableExpm1(v)); }

}  // namespace

double curveValue(const LogisticCurve& curve, double concentration) {
    return curve.a + curve.b * logisticShape(curve.d * portableLog(concentration / curve.c), curve.f);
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
    // d log(x/c) = log(u^(-1/f) - 1), kept on the log scale (u near 1 keeps
    // its digits through expm1; u near 0 does not overflow).
    const double logT = logExpMinusOne(-portableLog(u) / curve.f);
    const double x = curve.c * portableExp(logT / curve.d);
    if (!(x > 0.0))
        return {CurveSide::BeyondLowConcentrations, 0.0};
    if (!std::isfinite(x))
        return {CurveSide::BeyondHighConcentrations, 0.0};
    return {CurveSide::Inside, x};
}

}  // namespace luminex
