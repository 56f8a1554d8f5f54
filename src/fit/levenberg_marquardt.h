#ifndef LUMINEX_PREP_FIT_LEVENBERG_MARQUARDT_H
#define LUMINEX_PREP_FIT_LEVENBERG_MARQUARDT_H

#include <Eigen/Core>

#include "fit/solver_stop.h"

namespace luminex {

// The solver: Levenberg-Marquardt on a nonlinear least-squares problem of
// at most five parameters, knowing nothing of curves. It says where it
// stopped and why; what a stop means for a fit is the caller's to judge.

constexpr int kMaxSolverParameters = 5;
// The parameters: the first parameterCount() move, the rest are carried
// through unchanged (a parameter held fixed keeps its place).
using SolverParameters = Eigen::Matrix<double, kMaxSolverParameters, 1>;

// What the solver minimises: the sum of squares of residuals r(theta).
// Implementations must be deterministic (the same theta, the same bits).
class LeastSquaresProblem {
public:
    virtual ~LeastSquaresProblem() = default;
    // The number of residuals n (at least 1) and of moving parameters p (1 to 5).
    virtual Eigen::Index residualCount() const = 0;
    virtual Eigen::Index parameterCount() const = 0;
    // Writes the n residuals into r (sized n) and returns their sum of
    // squares; NaN or infinity where theta gives no finite residuals.
    virtual double residuals(const SolverParameters& theta, Eigen::VectorXd& r) const = 0;
    // Writes the n x p Jacobian of the residuals in the moving parameters into j (sized n x p).
    virtual void jacobian(const SolverParameters& theta, Eigen::MatrixXd& j) const = 0;
    // False where theta lies outside the region the problem allows: a step
    // there is refused as if it raised the sum of squares.
    virtual bool admissible(const SolverParameters& theta) const = 0;
};

struct SolverSettings {
    int maxIterations = 1000;    // steps tried, accepted or not
    int settleSteps = 30;        // accepted steps over which the sum must keep falling
    double settledShare = 1e-7;  // by more than this share of itself
};

struct SolverResult {
    SolverParameters theta;  // where it stopped: the start itself for NotFinite
    double sumOfSquares;     // the residuals' sum of squares there; NaN for NotFinite
    SolverStop stop;
    int iterations;  // steps tried, accepted or not
};

// Levenberg-Marquardt from `start` with Marquardt's scaling (the running
// largest column norms of the Jacobian) and Nielsen's update of the
// damping. Each step solves the damped problem [J; sqrt(lambda) D] delta =
// [-r; 0] by a Householder QR of the stacked matrix, never forming J'J,
// whose condition would be the square of J's on flat valleys. A step is
// accepted when it lowers the sum of squares, the linear model predicted a
// fall, and the trial is admissible. Whatever the stop, the result is the
// best point reached. Deterministic; pure apart from calling `problem`
// (which must outlive the call); may run on several threads at once where
// `problem` may.
SolverResult levenbergMarquardt(const LeastSquaresProblem& problem, SolverParameters start,
                                const SolverSettings& settings = SolverSettings());

}  // namespace luminex

#endif
