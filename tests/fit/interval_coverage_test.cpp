// What a 95% interval claims, checked by simulation: plates drawn from known
// curves with the noise the weights assume, fitted, and readings of known
// concentration between the limits of quantification read back. The
// intervals that take the reading's own noise must cover the truth about
// 95% of the time; those of the curve alone fall well short, which is the
// fault this guards against.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fit/concentration_interval.h"
#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"
#include "fit/quantification_limits.h"

namespace luminex {
namespace {

// A standard normal deviate by Marsaglia's polar method, from a generator
// whose sequence the standard fixes, so the figures are the same everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : engine_(seed) {}
    // The top 53 of the 64 bits, scaled by 2^-53, fit a double exactly, so the result lies in [0,
    // 1) and never rounds up to 1.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
    double normal() {
        // Points fall evenly over a square and those outside the unit circle are drawn again, so
        // one deviate takes a varying number of draws. The origin is refused too, since s = 0
        // would reach the logarithm and the division.
        for (;;) {
            const double u = 2 * uniform() - 1;
            const double v = 2 * uniform() - 1;
            const double s = u * u + v * v;
            if (s > 0 && s < 1)
                return u * std::sqrt(-2 * std::log(s) / s);
        }
    }

private:
    std::mt19937_64 engine_;
};

// One simulated assay: truth makes the signals, while model and weights tell the fit what to
// assume about them.
struct Scenario {
    const char* name;
    LogisticCurve truth;
    CurveModel model;
    CurveWeights weights;
    double noise;  // the CV of a reading under 1/y2; its SD without weights
    // How many readings are averaged into each one read back. At least 1, since the sum is divided
    // by it; the standards are in duplicate whatever this says.
    std::size_t replicates;
};

struct Coverage {
    std::size_t readings = 0;
    std::size_t covered = 0;
    std::size_t coveredByTheCurveAlone = 0;
    double rate() const { return static_cast<double>(covered) / static_cast<double>(readings); }
    double curveAloneRate() const {
        return static_cast<double>(coveredByTheCurveAlone) / static_cast<double>(readings);
    }
};

double noisy(const Scenario& scenario, double value, Noise& noise) {
    const double z = noise.normal();
    // Under InverseSquare the scatter grows with the signal: with noise 0.05 and z = 1, 1000
    // becomes 1050. Without weights, noise 150 adds the same 150 at any height.
    return scenario.weights == CurveWeights::InverseSquare ? value * (1 + scenario.noise * z)
                                                           : value + scenario.noise * z;
}

Coverage simulate(const Scenario& scenario, std::size_t plates, std::uint64_t seed) {
    Noise noise(seed);
    Coverage coverage;
    constexpr int kLevels = 10;
    constexpr double kTop = 20000;
    constexpr int kReadingsPerPlate = 20;
    for (std::size_t plate = 0; plate < plates; ++plate) {
        std::vector<CurvePoint> points;
        for (int level = 0; level < kLevels; ++level) {
            // Threefold dilutions from 20000 (6666.7, 2222.2, ...) down to 20000 / 3^9, about
            // 1.016.
            const double concentration = kTop / std::pow(3.0, level);
            for (int replicate = 0; replicate < 2; ++replicate)
                points.push_back({concentration, noisy(scenario, curveValue(scenario.truth, concentration), noise)});
        }
        const CurveFit fit = fitCurve(points, scenario.model, scenario.weights);
        // A plate without a fit or without limits lowers the count of readings, not the coverage;
        // the test's minimum count notices if too many drop out.
        if (fit.outcome != FitOutcome::Fitted)
            continue;
        const QuantificationLimits limits = quantificationLimits(fit.curve, points, QuantificationRule{});
        if (!limits.found)
            continue;
        // Truths are drawn evenly in the logarithm, over a span of 9 ln 3, so each threefold step
        // gets the same share instead of most landing near the top.
        const double low = std::log(kTop / std::pow(3.0, kLevels - 1));
        const double span = std::log(kTop) - low;
        for (int k = 0; k < kReadingsPerPlate; ++k) {
            const double truth = std::exp(low + span * noise.uniform());
            double sum = 0;
            for (std::size_t r = 0; r < scenario.replicates; ++r)
                sum += noisy(scenario, curveValue(scenario.truth, truth), noise);
            const double reading = sum / static_cast<double>(scenario.replicates);
            const CurveInverse inverse = invertCurve(fit.curve, reading);
            // Selection goes by the concentration read back, since a real sample's truth is
            // unknown; a truth just outside the limits can therefore still count.
            if (inverse.side != CurveSide::Inside || inverse.concentration < limits.lower ||
                inverse.concentration > limits.upper)
                continue;
            const ConcentrationInterval interval = concentrationInterval(fit, reading, scenario.replicates);
            // Zero replicates leaves out the reading's own noise. Fit and reading stay the same,
            // so the two intervals differ in nothing else.
            const ConcentrationInterval curveAlone = concentrationInterval(fit, reading, 0);
            if (!interval.valid)
                continue;
            ++coverage.readings;
            // A truth exactly on a bound is covered. Both tallies are divided by the same
            // readings, which keeps the two rates comparable.
            coverage.covered += interval.low <= truth && truth <= interval.high ? 1 : 0;
            coverage.coveredByTheCurveAlone += curveAlone.low <= truth && truth <= curveAlone.high ? 1 : 0;
        }
    }
    return coverage;
}

class IntervalCoverage : public ::testing::TestWithParam<Scenario> {};

TEST_P(IntervalCoverage, CoversTheTrueConcentrationAboutNinetyFivePercentOfTheTime) {
    const Scenario& scenario = GetParam();
    const Coverage coverage = simulate(scenario, 300, 20270102);
    // At most 300 x 20 = 6000 readings can count, so half must survive the skips; stopping here
    // also keeps the rates from being 0/0. Were 3000 readings independent, a 95% rate would have a
    // standard error near 0.4 points, so the band below allows about five either way.
    ASSERT_GE(coverage.readings, 3000u);
    std::printf("%s: %zu readings between LLOQ and ULOQ, covered %.1f%% (by the curve's uncertainty alone %.1f%%)\n",
                scenario.name, coverage.readings, 100 * coverage.rate(), 100 * coverage.curveAloneRate());
    EXPECT_GE(coverage.rate(), 0.93);
    EXPECT_LE(coverage.rate(), 0.97);
    EXPECT_LT(coverage.curveAloneRate(), coverage.rate());
}

// The first two differ only in replicates, which isolates the effect of averaging. The
// four-parameter truths end in 1, so the fitted model can match them. Names become test names and
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Simulated, IntervalCoverage,
                         ::testing::Values(Scenario{"rising5PL1y2Single",
                                                    {20, 20000, 300, -1.3, 0.6},
                                                    CurveModel::FiveParameter,
                                                    CurveWeights::InverseSquare,
                                                    0.05,
                                                    1},
                                           Scenario{"rising5PL1y2Duplicate",
                                                    {20, 20000, 300, -1.3, 0.6},
                                                    CurveModel::FiveParameter,
                                                    CurveWeights::InverseSquare,
                                                    0.05,
                                                    2},
                                           Scenario{"falling4PL1y2Single",
                                                    {150, 18000, 60, 1.1, 1},
                                                    CurveModel::FourParameter,
                                                    CurveWeights::InverseSquare,
                                                    0.04,
                                                    1},
                                           Scenario{"rising4PLUnweightedSingle",
                                                    {40, 30000, 150, -1.0, 1},
                                                    CurveModel::FourParameter,
                                                    CurveWeights::None,
                                                    150,
                                                    1}),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace luminex
