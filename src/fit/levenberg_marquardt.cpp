/*
 * Minimises a sum of squares by trying one damped step per pass of the loop. An accepted step
 * replaces theta, the cost and the residuals together and calls for a new Jacobian; a refused one
 * changes only the damping, so the next pass solves the same linear model with a shorter step.
 * Because theta and cost change only on acceptance, each return hands back the lowest point
 * accepted so far.
 */
#include "fit/levenberg_marquardt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <Eigen/QR>

#include "fit/portable_math.h"

namespace luminex {

SolverResult levenbergMarquardt(const LeastSquaresProblem& problem, SolverParameters theta,
                                const SolverSettings& settings) {
    using Matrix = Eigen::MatrixXd;
    using Vector = Eigen::VectorXd;
    const Eigen::Index n = problem.residualCount();
    const Eigen::Index p = problem.parameterCount();
    Vector r(n), trialR(n);
    Matrix j(n, p);
    Matrix stacked(n + p, p);
    Vector rhs(n + p);
    Vector scale = Vector::Zero(p);
    Eigen::HouseholderQR<Matrix> qr(n + p, p);

    double cost = problem.residuals(theta, r);
    if (!std::isfinite(cost))
        return {theta, std::numeric_limits<double>::quiet_NaN(), SolverStop::NotFinite, 0};
    double lambda = -1.0;
    double growth = 2.0;
    bool fresh = true;
    // The sum of squares after each accepted step, to see it settle.
    std::vector<double> history(static_cast<std::size_t>(std::max(settings.settleSteps, 1)));
    const int settleSteps = static_cast<int>(history.size());
    int accepted = 0;
    int iteration = 0;
    for (; iteration < settings.maxIterations; ++iteration) {
        if (fresh) {
            problem.jacobian(theta, j);
            // The scale never shrinks, so a column that vanishes after the first Jacobian keeps
            // its earlier weight. std::max also drops a NaN norm, which is why j itself is tested
            // below.
            for (Eigen::Index k = 0; k < p; ++k)
                scale[k] = std::max(scale[k], j.col(k).norm());
            if (!j.allFinite() || (scale.array() == 0.0).any())
                return {theta, cost, SolverStop::Singular, iteration};
            const Vector gradient = j.transpose() * r;
            // Every column of J is nearly orthogonal to r: a stationary point.
            const double rNorm = std::sqrt(cost);
            // The zero test comes first because the ratio would otherwise divide by rNorm = 0.
            if (rNorm == 0.0 || (gradient.array().abs() / (scale.array() * rNorm)).maxCoeff() < 1e-12)
                return {theta, cost, SolverStop::Gradient, iteration};
            if (lambda < 0)
                lambda = 1e-3;
            fresh = false;
        }
        stacked.topRows(n) = j;
        stacked.bottomRows(p).setZero();
        // With lambda and every scale positive, these rows give the stacked matrix full column
        // rank even where J has lost it.
        stacked.bottomRows(p).diagonal() = std::sqrt(lambda) * scale;
        rhs.head(n) = -r;
        rhs.tail(p).setZero();
        qr.compute(stacked);
        const Vector delta = qr.solve(rhs);
        SolverParameters trial = theta;
        trial.head(p) += delta;
        const double trialCost = problem.residuals(trial, trialR);
        // The fall in the sum if the residuals were exactly linear, r + J delta; rho compares the
        // real fall with it.
        const double predicted = cost - (r + j * delta).squaredNorm();
        const double stepSize = (scale.array() * delta.array()).matrix().norm();
        const double size = (scale.array() * theta.head(p).array()).matrix().norm();
        if (std::isfinite(trialCost) && trialCost < cost && predicted > 0 && problem.admissible(trial)) {
            const double rho = (cost - trialCost) / predicted;
            const double relativeGain = (cost - trialCost) / cost;
            theta = trial;
            cost = trialCost;
            r.swap(trialR);
            // A step as good as predicted (rho = 1) cuts lambda to a third, rho = 0.5 leaves it
            // alone, and rho = 0.1 multiplies it by 1 + 0.512.
            lambda *= std::max(1.0 / 3.0, 1.0 - portablePow(2.0 * rho - 1.0, 3.0));
            growth = 2.0;
            fresh = true;
            if (relativeGain < 1e-15)
                return {theta, cost, SolverStop::Cost, iteration + 1};
            if (stepSize <= 1e-15 * (size + 1e-15))
                return {theta, cost, SolverStop::Step, iteration + 1};
            // A minimum approached only as parameters run off to infinity
            // leaves a sum of squares that stops changing: that point is
            // where the solver stops.
            double& before = history[static_cast<std::size_t>(accepted % settleSteps)];
            // The slot still holds the sum from settleSteps accepted steps ago, so it must be read
            // before it is overwritten. With 30, the 31st accepted step is the first compared,
            // against the 1st.
            if (accepted >= settleSteps && before - cost <= settings.settledShare * cost)
                return {theta, cost, SolverStop::Settled, iteration + 1};
            before = cost;
            ++accepted;
        } else {
            // Refusals in a row multiply lambda by 2, 4, 8: from 0.001 to 0.002, 0.008, 0.064.
            lambda *= growth;
            growth *= 2.0;
            // No step, however short, lowers the sum: a minimum to the
            // precision of the arithmetic.
            if (lambda > 1e16)
                return {theta, cost, SolverStop::NoDescent, iteration + 1};
            if (stepSize <= 1e-15 * (size + 1e-15))
                return {theta, cost, SolverStop::Step, iteration + 1};
        }
    }
    return {theta, cost, SolverStop::IterationLimit, iteration};
}

}  // namespace luminex
