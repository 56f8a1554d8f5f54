#ifndef LUMINEX_PREP_FIT_LOGISTIC_CURVE_H
#define LUMINEX_PREP_FIT_LOGISTIC_CURVE_H

namespace luminex {

// The instrument's five-parameter logistic curve,
//   y = a + b / (1 + (x / c)^d)^f,
// with x a concentration and y a measured value. A four-parameter curve has
// f = 1. With d > 0 the curve runs from a + b at x -> 0 to a at x -> infinity;
// with d < 0 the other way round. Curves that fitCurve returns have c > 0,
// f > 0, d != 0 and, as the instrument's, b > 0: a is the asymptote of the
// lower values, and d < 0 makes a rising curve, d > 0 a falling one.
struct LogisticCurve {
    double a;
    double b;
    double c;
    double d;
    double f;
};

// The curve's value at a concentration. REQUIRES: concentration > 0, c > 0, f > 0.
double curveValue(const LogisticCurve& curve, double concentration);

// Where a value lies relative to the curve: within its range (then it has a
// concentration), or at or beyond the asymptote the curve approaches as the
// concentration goes to zero (BeyondLowConcentrations) or to infinity
// (BeyondHighConcentrations).
enum class CurveSide { Inside, BeyondLowConcentrations, BeyondHighConcentrations };

struct CurveInverse {
    CurveSide side;
    double concentration;  // > 0 and finite when side is Inside, else 0
};

// The concentration at which the curve takes the value, computed in closed
// form: curveValue(curve, result.concentration) gives the value back to a
// few units in the last place wherever the curve is not flat to double
// precision. A value so close to an asymptote that its concentration
// underflows to 0 or overflows to infinity counts as beyond that asymptote.
// REQUIRES: c > 0, f > 0, b != 0, d != 0, value finite.
CurveInverse invertCurve(const LogisticCurve& curve, double value);

}  // namespace luminex

#endif
