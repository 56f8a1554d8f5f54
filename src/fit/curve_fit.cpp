#include "fit/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Core>

#include "fit/curve_model.h"
#include "fit/levenberg_marquardt.h"
#include "fit/logistic_shape.h"
#include "fit/parameter_covariance.h"
#include "fit/portable_math.h"
#include "fit/student_quantile.h"

namespace luminex {

namespace {

using Parameters = SolverParameters;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Restarts of the solver from where it stopped, and the relative gain
// below which a restart counts as having gained nothing.
constexpr int kPolishRestarts = 4;
constexpr double kPolished = 1e-10;

// What one search fits: the standards and the curve, all five parameters, or four
// with f held at fixedF (1 for the four-parameter curve).
struct CurveSearch {
    const CurveData* data;
    int parameters;  // 5 or 4
    double fixedF;

    std::size_t size() const { return data->size(); }
    LogisticModel model() const { return LogisticModel(*data, parameters); }
};

// The weighted least-squares a and b for the shape h = exp(-f * plus[i])
// (plus[i] being log(1 + (x_i/c)^d)), with the sum of squares they leave;
// false when the shape does not tell a from b.
bool solveLinear(const CurveSearch& problem, const std::vector<double>& plus, double f, Parameters& theta,
                 double& sumOfSquares) {
    const CurveData& data = *problem.data;
    double sw = 0, sh = 0, shh = 0, sy = 0, shy = 0, syy = 0;
    for (std::size_t i = 0; i < problem.size(); ++i) {
        const double w = data.rootWeight[i] * data.rootWeight[i];
        const double h = shapeOfSoftplus(plus[i], f);
        const double y = data.value[i];
        sw += w;
        sh += w * h;
        shh += w * h * h;
        sy += w * y;
        shy += w * h * y;
        syy += w * y * y;
    }
    // Centred sums, so that a shape nearly constant over the points is
    // recognised rather than divided by rounding noise.
    const double hMean = sh / sw;
    const double yMean = sy / sw;
    const double hVar = shh - sh * hMean;
    const double hyCov = shy - sh * yMean;
    if (!(hVar > 1e-12 * shh))
        return false;
    theta[1] = hyCov / hVar;
    theta[0] = yMean - theta[1] * hMean;
    sumOfSquares = std::max(0.0, (syy - sy * yMean) - theta[1] * hyCov);
    return std::isfinite(theta[0]) && std::isfinite(theta[1]);
}

// A starting point and the sum of squares it leaves.
struct Start {
    Parameters theta;
    double sumOfSquares;
};

// Starting shapes from the data: the midpoint c at several places across the
// standards' range, slopes of both signs (rising and falling, b being kept
// positive) and, for five parameters, asymmetries from 0.03 to 10. a and b
// then follow by linear least squares; shapes that need b <= 0 (the wrong
// direction) are dropped. The best few, by sum of squares, are refined.
std::vector<Start> startingPoints(const CurveSearch& problem) {
    const std::vector<double>& logConcentration = problem.data->logConcentration;
    const auto [lowIt, highIt] = std::minmax_element(logConcentration.begin(), logConcentration.end());
    const double low = *lowIt;
    const double high = *highIt;
    const double span = high - low;
    const bool five = problem.parameters == 5;
    // Slopes in units of the log of concentration per log of concentration
    // over the standards' span: a curve whose transition takes the span.
    const double slopeUnit = 6.0 / span;
    const std::vector<double> slopes = {-6.0, -3.0, -1.5, -0.6, -0.25, 0.25, 0.6, 1.5, 3.0, 6.0};
    std::vector<double> asymmetries = {problem.fixedF};
    if (five)
        asymmetries = {0.03, 0.1, 0.3, 1.0, 3.0, 10.0};
    constexpr int kMidpoints = 5;

    const LogisticModel model = problem.model();
    std::vector<Start> starts;
    std::vector<double> plus(problem.size());
    for (int k = 0; k < kMidpoints; ++k) {
        const double logC = low + span * (0.5 + k) / kMidpoints;
        for (double slope : slopes) {
            const double d = slope * slopeUnit;
            for (std::size_t i = 0; i < problem.size(); ++i) {
                plus[i] = softplus(d * (logConcentration[i] - logC));
            }
            for (double asymmetry : asymmetries) {
                Parameters theta;
                theta << 0.0, 0.0, logC, d, portableLog(asymmetry);
                double sumOfSquares = 0;
                if (solveLinear(problem, plus, asymmetry, theta, sumOfSquares) && model.admissible(theta)) {
                    starts.push_back({theta, sumOfSquares});
                }
            }
        }
    }
    return starts;
}

bool lessCost(const Start& x, const Start& y) { return x.sumOfSquares < y.sumOfSquares; }

std::size_t distinctLevels(const std::vector<CurvePoint>& points) {
    std::vector<double> levels;
    levels.reserve(points.size());
    for (const CurvePoint& point : points)
        levels.push_back(point.concentration);
    std::sort(levels.begin(), levels.end());
    return static_cast<std::size_t>(std::unique(levels.begin(), levels.end()) - levels.begin());
}

// The lowest sum of squares from the starts, refined and then polished:
// where the solver stalled on a long valley (its sum settling, or its steps
// used up, before the gradient vanished), it is restarted from where it
// stopped (fresh damping and scaling) until a restart gains nothing, so
// that the fit ends at the valley's own minimum. False when no start led to
// a finite curve with b > 0, c > 0, f > 0 and d != 0.
bool solve(const CurveSearch& problem, SolverResult& best) {
    std::vector<Start> starts = startingPoints(problem);
    const std::size_t refined = std::min<std::size_t>(starts.size(), problem.parameters == 5 ? 4 : 3);
    std::stable_sort(starts.begin(), starts.end(), lessCost);
    const LogisticModel model = problem.model();
    const auto usable = [](const SolverResult& solution) {
        if (!std::isfinite(solution.sumOfSquares) || !solution.theta.allFinite())
            return false;
        const LogisticCurve curve = toCurve(solution.theta);
        return curve.c > 0.0 && std::isfinite(curve.c) && curve.f > 0.0 && std::isfinite(curve.f) && curve.b > 0.0 &&
               curve.d != 0.0;
    };
    bool found = false;
    for (std::size_t k = 0; k < refined; ++k) {
        // A start that used up its iterations still counts: on a valley
        // that runs off to infinity it is where the sum of squares went
        // lowest, as the instrument's own coefficients are on such curves.
        const SolverResult solution = levenbergMarquardt(model, starts[k].theta);
        if (usable(solution) && (!found || solution.sumOfSquares < best.sumOfSquares)) {
            best = solution;
            found = true;
        }
    }
    for (int restart = 0; found && stalled(best.stop) && restart < kPolishRestarts; ++restart) {
        const SolverResult polished = levenbergMarquardt(model, best.theta);
        if (!usable(polished) || !(polished.sumOfSquares < best.sumOfSquares))
            break;
        const bool gained = best.sumOfSquares - polished.sumOfSquares > kPolished * best.sumOfSquares;
        best = polished;
        if (!gained)
            break;
    }
    return found;
}

// A five-parameter curve that ran off: a parameter not finite, the
// asymmetry past its bounds, or a covariance that cannot be estimated.
bool ranOff(const LogisticCurve& curve, const std::array<double, 25>& covariance) {
    return !std::isfinite(curve.a) || !std::isfinite(curve.b) || !std::isfinite(curve.c) || !std::isfinite(curve.d) ||
           !(curve.f >= kLowestAsymmetry) || !(curve.f <= kHighestAsymmetry) || std::isnan(covariance[0]);
}

// The fifth parameter adds nothing when the four-parameter curve's sum of
// squares is not significantly higher: the F statistic of the nested
// models, (S4 - S5) / (S5 / (n - 5)), at most the 95% quantile of F(1, n - 5),
// which is Student's t 97.5% quantile squared.
bool fifthParameterAddsNothing(double fourSum, double fiveSum, std::size_t points) {
    if (points <= 5)
        return true;
    const double t = studentQuantile975(points - 5);
    return !(fourSum - fiveSum > t * t * fiveSum / static_cast<double>(points - 5));
}

}  // namespace

CurveFit fitCurve(const std::vector<CurvePoint>& points, CurveModel model, CurveWeights weights) {
    CurveFit fit{};
    fit.points = points.size();
    fit.levels = distinctLevels(points);
    fit.model = model;
    fit.weights = weights;
    fit.resolution = CurveResolution::None;
    fit.covariance.fill(0.0);
    const int parameters = model == CurveModel::FiveParameter ? 5 : 4;
    fit.parameters = static_cast<std::size_t>(parameters);
    if (fit.levels == 0) {
        fit.outcome = FitOutcome::NoPoints;
        return fit;
    }
    if (fit.levels < static_cast<std::size_t>(parameters)) {
        fit.outcome = FitOutcome::TooFewLevels;
        return fit;
    }
    if (fit.points <= static_cast<std::size_t>(parameters)) {
        fit.outcome = FitOutcome::TooFewPoints;
        return fit;
    }
    const auto [lowIt, highIt] = std::minmax_element(
        points.begin(), points.end(), [](const CurvePoint& x, const CurvePoint& y) { return x.value < y.value; });
    if (!(highIt->value > 0.0) || highIt->value < 1.5 * lowIt->value) {
        fit.outcome = FitOutcome::NoDynamicRange;
        return fit;
    }

    const CurveData data = curveData(points, weights);
    CurveSearch problem{&data, parameters, 1.0};
    SolverResult best{Parameters::Zero(), kNaN, SolverStop::NotFinite, 0};
    if (!solve(problem, best)) {
        fit.outcome = FitOutcome::NotConverged;
        return fit;
    }
    double sumOfSquares = weightedSumOfSquares(toCurve(best.theta), points, weights);
    fit.covariance = parameterCovariance(problem.model(), best.theta, sumOfSquares);
    if (parameters == 5 && ranOff(toCurve(best.theta), fit.covariance)) {
        // The five-parameter optimum runs off (or does not pin its
        // parameters down). The 4PL where the fifth parameter adds nothing;
        // else f held where the fit took it, or at the bound it ran past,
        // and the other four fitted. A candidate whose covariance can be
        // estimated is preferred, so that its values have intervals.
        fit.unresolved = toCurve(best.theta);
        fit.unresolvedSumOfSquares = best.sumOfSquares;
        CurveSearch four = problem;
        four.parameters = 4;
        SolverResult fourBest{Parameters::Zero(), kNaN, SolverStop::NotFinite, 0};
        const bool fourAdequate =
            solve(four, fourBest) && fifthParameterAddsNothing(fourBest.sumOfSquares, best.sumOfSquares, points.size());
        CurveSearch held = four;
        held.fixedF = std::min(std::max(fit.unresolved.f, kLowestAsymmetry), kHighestAsymmetry);
        SolverResult heldBest{Parameters::Zero(), kNaN, SolverStop::NotFinite, 0};
        const bool heldFound = solve(held, heldBest);
        const auto estimable = [](const CurveSearch& candidate, const SolverResult& solution) {
            return !std::isnan(parameterCovariance(candidate.model(), solution.theta, solution.sumOfSquares)[0]);
        };
        const bool fourEstimable = fourAdequate && estimable(four, fourBest);
        const bool heldEstimable = heldFound && estimable(held, heldBest);
        if (fourEstimable || (fourAdequate && !heldEstimable)) {
            fit.resolution = CurveResolution::FourParameter;
            problem = four;
            best = fourBest;
        } else if (heldFound) {
            fit.resolution = CurveResolution::HeldAsymmetry;
            problem = held;
            best = heldBest;
        }
        fit.parameters = static_cast<std::size_t>(problem.parameters);
        sumOfSquares = weightedSumOfSquares(toCurve(best.theta), points, weights);
        fit.covariance = parameterCovariance(problem.model(), best.theta, sumOfSquares);
    }

    const LogisticCurve curve = toCurve(best.theta);
    if (!std::isfinite(sumOfSquares)) {
        fit.covariance.fill(0.0);
        fit.outcome = FitOutcome::NotConverged;
        return fit;
    }
    fit.outcome = FitOutcome::Fitted;
    fit.curve = curve;
    fit.weightedSumOfSquares = sumOfSquares;
    fit.rSquared = curveRSquared(curve, points, weights).value_or(kNaN);
    fit.stop = best.stop;
    fit.iterations = best.iterations;
    return fit;
}

}  // namespace luminex
