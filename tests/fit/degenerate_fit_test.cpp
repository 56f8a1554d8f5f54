// No fit that ran off passes as a curve: on simulated plates of many
// shapes, some of whose standards show no asymptote (where the 5PL's
// optimum runs off to F without bound), every fitted curve has finite
// parameters and its asymmetry within bounds; it has a covariance, so that
// its values have intervals, or none of its values gets one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "fit/concentration_interval.h"
#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"

namespace luminex {
namespace {

double uniform(std::mt19937_64& engine) { return static_cast<double>(engine() >> 11) * 0x1p-53; }

double normal(std::mt19937_64& engine) {
    for (;;) {
        const double u = 2 * uniform(engine) - 1;
        const double v = 2 * uniform(engine) - 1;
        const double s = u * u + v * v;
        if (s > 0 && s < 1)
            return u * std::sqrt(-2 * std::log(s) / s);
    }
}

TEST(DegenerateFits, EveryFittedCurveIsFiniteWithinBoundsAndHasACovariance) {
    std::mt19937_64 engine(20270102);
    std::size_t fitted = 0, ranOff = 0, toFour = 0, held = 0, withoutCovariance = 0;
    constexpr std::size_t kPlates = 400;
    for (std::size_t plate = 0; plate < kPlates; ++plate) {
        // Midpoints from well inside the standards to far beyond their top,
        // so that many plates never reach the upper asymptote.
        const LogisticCurve truth{5 + 95 * uniform(engine), 5000 + 25000 * uniform(engine),
                                  std::exp(std::log(30.0) + uniform(engine) * std::log(3000.0)),
                                  -(0.6 + 1.9 * uniform(engine)), std::exp(std::log(0.3) + uniform(engine) * 2.3)};
        std::vector<CurvePoint> points;
        for (int level = 0; level < 8; ++level) {
            const double concentration = 10000 / std::pow(4.0, level);
            for (int replicate = 0; replicate < 2; ++replicate) {
                points.push_back({concentration, curveValue(truth, concentration) * (1 + 0.05 * normal(engine))});
            }
        }
        const CurveFit fit = fitCurve(points, CurveModel::FiveParameter, CurveWeights::InverseSquare);
        if (fit.outcome != FitOutcome::Fitted)
            continue;
        ++fitted;
        const LogisticCurve& curve = fit.curve;
        EXPECT_TRUE(std::isfinite(curve.a) && std::isfinite(curve.b) && std::isfinite(curve.c) &&
                    std::isfinite(curve.d))
            << plate;
        EXPECT_GE(curve.f, kLowestAsymmetry) << plate;
        EXPECT_LE(curve.f, kHighestAsymmetry) << plate;
        if (fit.resolution != CurveResolution::None) {
            ++ranOff;
            (fit.resolution == CurveResolution::FourParameter ? toFour : held) += 1;
            // The resolved curve gives up fit only for the sake of a curve.
            EXPECT_GE(fit.weightedSumOfSquares, fit.unresolvedSumOfSquares * (1 - 1e-9)) << plate;
        }
        if (!hasCovariance(fit)) {
            // Standards that pin no curve down (only its foot, far from the
            // midpoint): the curve stands, its values are flagged "no
            // interval" rather than given a false one.
            ++withoutCovariance;
            EXPECT_FALSE(concentrationInterval(fit, curveValue(curve, 100.0), 1).valid) << plate;
        }
    }
    std::printf(
        "%zu plates, %zu fitted: the 5PL ran off on %zu (resolved: %zu to the 4PL, %zu with F held); "
        "%zu without a covariance\n",
        kPlates, fitted, ranOff, toFour, held, withoutCovariance);
    EXPECT_GT(ranOff, 0u);  // the simulation reaches the case it guards
    EXPECT_LT(withoutCovariance, ranOff / 4);
}

}  // namespace
}  // namespace luminex
