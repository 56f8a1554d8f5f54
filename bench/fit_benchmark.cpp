// Google Benchmark of the curve fit: a study of 1,000 analytes, each with 10
// standard levels in duplicate (20 points) and 100 targets, fitted as
// five-parameter curves with 1/y^2 weights, then every target back-calculated
// with its 95% interval. The curves are generated here, from a fixed seed:
// rising five-parameter curves like the instrument's, 3-fold dilution series
// and 5% multiplicative noise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fit/concentration_interval.h"
#include "fit/curve_fit.h"
#include "fit/logistic_curve.h"

namespace {

using luminex::CurvePoint;

// A small generator of its own (SplitMix64), so that the study is the same
// on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    double uniform() {  // in [0, 1)
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    double normal() {  // Box-Muller
        const double u = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * uniform());
    }

private:
    std::uint64_t state_;
};

struct Analyte {
    std::vector<CurvePoint> standards;
    std::vector<double> targets;
};

std::vector<Analyte> generateStudy(std::size_t analytes) {
    Random random(20261223);
    std::vector<Analyte> study(analytes);
    for (Analyte& analyte : study) {
        const luminex::LogisticCurve truth{random.between(5, 50), random.between(5000, 30000), random.between(50, 2000),
                                           random.between(-2.0, -0.8), random.between(0.5, 2.0)};
        const double top = truth.c * random.between(10, 100);
        for (int level = 0; level < 10; ++level) {
            const double concentration = top / std::pow(3.0, level);
            for (int replicate = 0; replicate < 2; ++replicate) {
                const double value = luminex::curveValue(truth, concentration) * (1.0 + 0.05 * random.normal());
                analyte.standards.push_back({concentration, value});
            }
        }
        for (int target = 0; target < 100; ++target) {
            analyte.targets.push_back(truth.a * 1.5 + random.uniform() * truth.b * 0.9);
        }
    }
    return study;
}

void fitStudy(benchmark::State& state) {
    const std::vector<Analyte> study = generateStudy(1000);
    std::size_t unfitted = 0;
    std::size_t resolved = 0;  // five-parameter optima that ran off, in the last pass
    for (auto _ : state) {
        resolved = 0;
        double sum = 0;
        for (const Analyte& analyte : study) {
            const luminex::CurveFit fit = luminex::fitCurve(analyte.standards, luminex::CurveModel::FiveParameter,
                                                            luminex::CurveWeights::InverseSquare);
            if (fit.outcome != luminex::FitOutcome::Fitted) {
                ++unfitted;
                continue;
            }
            resolved += fit.resolution != luminex::CurveResolution::None ? 1 : 0;
            if (state.range(0) == 0)
                continue;
            for (double value : analyte.targets) {
                const luminex::CurveInverse inverse = luminex::invertCurve(fit.curve, value);
                const luminex::ConcentrationInterval interval = luminex::concentrationInterval(fit, value, 1);
                sum += inverse.concentration + interval.low;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["unfitted"] = static_cast<double>(unfitted);
    state.counters["resolved"] = static_cast<double>(resolved);
}
BENCHMARK(fitStudy)->ArgName("targets")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
