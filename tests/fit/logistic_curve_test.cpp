#include "fit/logistic_curve.h"

#include <gtest/gtest.h>

namespace luminex {
namespace {

TEST(LogisticCurve, InverseGivesTheValueBack) {
    const LogisticCurve curve{10.0, 20000.0, 300.0, -1.2, 0.7};
    for (double x : {0.5, 3.0, 40.0, 300.0, 2500.0, 20000.0}) {
        const double y = curveValue(curve, x);
        const CurveInverse inverse = invertCurve(curve, y);
        ASSERT_EQ(inverse.side, CurveSide::Inside) << x;
        EXPECT_NEAR(inverse.concentration / x, 1.0, 1e-12) << x;
    }
}

}  // namespace
}  // namespace luminex
