#ifndef LUMINEX_PREP_FIT_LOGISTIC_SHAPE_H
#define LUMINEX_PREP_FIT_LOGISTIC_SHAPE_H

#include "fit/portable_math.h"

namespace luminex {

// The logistic curve's shape, written once: the curve in its own parameters
// (logistic_curve.h) and the model the solver moves (curve_model.h) both
// take their values and derivatives from here, so that they round alike.
// Inline because the solver evaluates them at every point of every step; a
// file that includes this header must be compiled as the fit's sources are
// (no fused multiply-add), or its results differ in the last bit between
// builds. Pure.

// log(1 + e^s), without overflow for large s.
inline double softplus(double s) { return s > 0 ? s + portableLog1p(portableExp(-s)) : portableLog1p(portableExp(s)); }

// 1 / (1 + e^-s), the derivative of softplus, without overflow.
inline double logistic(double s) {
    if (s >= 0)
        return 1.0 / (1.0 + portableExp(-s));
    const double e = portableExp(s);
    return e / (1.0 + e);
}

// h = (1 + e^s)^-f from plus = softplus(s), for callers that need plus
// itself too (the Jacobian) or reuse it for several f.
inline double shapeOfSoftplus(double plus, double f) { return portableExp(-f * plus); }

// h = (1 + e^s)^-f, computed on the log scale so that steep or extreme
// curves, whose e^s overflows, still give their values. With s = d log(x/c)
// the curve is a + b h.
inline double logisticShape(double s, double f) { return shapeOfSoftplus(softplus(s), f); }

}  // namespace luminex

#endif
