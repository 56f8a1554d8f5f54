#include "fit/levenberg_marquardt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace luminex {
namespace {

// A small problem written as functions, its Jacobian by hand.
struct Written final : LeastSquaresProblem {
    Eigen::Index n;
    Eigen::Index p;
    std::function<void(const SolverParameters&, Eigen::VectorXd&)> r;
    std::function<void(const SolverParameters&, Eigen::MatrixXd&)> j;
    std::function<bool(const SolverParameters&)> allowed = [](const SolverParameters&) { return true; };

    Eigen::Index residualCount() const override { return n; }
    Eigen::Index parameterCount() const override { return p; }
    double residuals(const SolverParameters& theta, Eigen::VectorXd& out) const override {
        r(theta, out);
        return out.squaredNorm();
    }
    void jacobian(const SolverParameters& theta, Eigen::MatrixXd& out) const override { j(theta, out); }
    bool admissible(const SolverParameters& theta) const override { return allowed(theta); }
};

SolverParameters at(double x0, double x1 = 0.0) {
    SolverParameters theta = SolverParameters::Zero();
    theta[0] = x0;
    theta[1] = x1;
    return theta;
}

// The line y = x0 + x1 t through three points that it cannot meet exactly.
Written line() {
    Written problem;
    problem.n = 3;
    problem.p = 2;
    problem.r = [](const SolverParameters& x, Eigen::VectorXd& r) {
        r << x[0] - 1.0, x[0] + x[1] - 2.0, x[0] + 2 * x[1] - 4.0;
    };
    problem.j = [](const SolverParameters&, Eigen::MatrixXd& j) { j << 1, 0, 1, 1, 1, 2; };
    return problem;
}

// Rosenbrock's valley as residuals (10 (x1 - x0^2), 1 - x0): its floor bends.
Written rosenbrock() {
    Written problem;
    problem.n = 2;
    problem.p = 2;
    problem.r = [](const SolverParameters& x, Eigen::VectorXd& r) { r << 10 * (x[1] - x[0] * x[0]), 1 - x[0]; };
    problem.j = [](const SolverParameters& x, Eigen::MatrixXd& j) { j << -20 * x[0], 10, -1, 0; };
    return problem;
}

// (1 / (1 + x0), 1): the sum of squares falls towards 1 as x0 runs off to infinity.
Written floorAtInfinity() {
    Written problem;
    problem.n = 2;
    problem.p = 1;
    problem.r = [](const SolverParameters& x, Eigen::VectorXd& r) { r << 1 / (1 + x[0]), 1; };
    problem.j = [](const SolverParameters& x, Eigen::MatrixXd& j) { j << -1 / ((1 + x[0]) * (1 + x[0])), 0; };
    return problem;
}

struct StopCase {
    std::string name;
    std::function<Written()> problem;
    SolverParameters start;
    SolverSettings settings;
    SolverStop stop;
    int iterations;  // -1: any
};

std::vector<StopCase> stopCases() {
    SolverSettings few;
    few.maxIterations = 3;
    SolverSettings quickToSettle;
    quickToSettle.settleSteps = 3;
    quickToSettle.settledShare = 0.5;
    return {
        // Converged: near the minimum the sum of squares no longer tells
        // the trial points apart, and the damped steps shrink to nothing.
        {"linear", line, at(0, 0), {}, SolverStop::Step, -1},
        {"rosenbrock", rosenbrock, at(-1.2, 1), {}, SolverStop::Step, -1},
        // A few units in the last place of a large sum still fall.
        {"tiny gain on a large sum",
         [] {
             Written problem;
             problem.n = 2;
             problem.p = 1;
             problem.r = [](const SolverParameters& x, Eigen::VectorXd& r) { r << 1e4, x[0] - 1; };
             problem.j = [](const SolverParameters&, Eigen::MatrixXd& j) { j << 0, 1; };
             return problem;
         },
         at(1 + 3e-4),
         {},
         SolverStop::Cost,
         1},
        {"rosenbrock three steps", rosenbrock, at(-1.2, 1), few, SolverStop::IterationLimit, 3},
        {"floor at infinity", floorAtInfinity, at(0), quickToSettle, SolverStop::Settled, -1},
        // Without settling it runs on until the slope, relative to the
        // largest it has seen, is nothing.
        {"floor at infinity, unsettled", floorAtInfinity, at(0), {}, SolverStop::Gradient, -1},
        {"every step refused",
         [] {
             Written problem = line();
             problem.allowed = [](const SolverParameters& x) { return x[0] == 0.0 && x[1] == 0.0; };
             return problem;
         },
         at(0, 0),
         {},
         SolverStop::NoDescent,
         -1},
        {"a parameter moving nothing",
         [] {
             Written problem = line();
             problem.j = [](const SolverParameters&, Eigen::MatrixXd& j) { j << 1, 0, 1, 0, 1, 0; };
             return problem;
         },
         at(0, 0),
         {},
         SolverStop::Singular,
         0},
        {"start not finite",
         [] {
             Written problem = floorAtInfinity();
             return problem;
         },
         at(-1),
         {},
         SolverStop::NotFinite,
         0},
    };
}

class SolverStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(SolverStops, SaysWhyItStopped) {
    const StopCase& stopCase = GetParam();
    const Written problem = stopCase.problem();
    const SolverResult result = levenbergMarquardt(problem, stopCase.start, stopCase.settings);
    EXPECT_EQ(result.stop, stopCase.stop) << solverStopText(result.stop);
    if (stopCase.iterations >= 0) {
        EXPECT_EQ(result.iterations, stopCase.iterations);
    }
    EXPECT_LE(result.iterations, stopCase.settings.maxIterations);
    if (result.stop == SolverStop::NotFinite) {
        EXPECT_TRUE(std::isnan(result.sumOfSquares));
        return;
    }
    // Wherever it stopped, the result is a point it reached, with its own sum of squares.
    Eigen::VectorXd r(problem.n);
    EXPECT_EQ(result.sumOfSquares, problem.residuals(result.theta, r));
    EXPECT_TRUE(problem.admissible(result.theta));
    EXPECT_EQ(result.theta.tail(kMaxSolverParameters - problem.p),
              stopCase.start.tail(kMaxSolverParameters - problem.p));
}

INSTANTIATE_TEST_SUITE_P(Table, SolverStops, ::testing::ValuesIn(stopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(Solver, ReachesTheMinimum) {
    // The line's least-squares fit: x0 = 5/6, x1 = 3/2.
    const Written straight = line();
    const SolverResult fitted = levenbergMarquardt(straight, at(0, 0));
    // To the square root of the arithmetic's precision, all that a sum of
    // squares resolves.
    EXPECT_NEAR(fitted.theta[0], 5.0 / 6.0, 1e-8);
    EXPECT_NEAR(fitted.theta[1], 1.5, 1e-8);
    const Written valley = rosenbrock();
    const SolverResult floor = levenbergMarquardt(valley, at(-1.2, 1));
    EXPECT_NEAR(floor.theta[0], 1.0, 1e-8);
    EXPECT_NEAR(floor.theta[1], 1.0, 1e-8);
    EXPECT_FALSE(stalled(floor.stop));
}

}  // namespace
}  // namespace luminex
