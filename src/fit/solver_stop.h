#ifndef LUMINEX_PREP_FIT_SOLVER_STOP_H
#define LUMINEX_PREP_FIT_SOLVER_STOP_H

namespace luminex {

// Why the solver stopped. The first four are convergence to a minimum to
// the precision of the arithmetic; Settled and IterationLimit leave it on a
// long valley (its floor perhaps at infinity), not at a minimum; the last
// two are no minimum at all.
enum class SolverStop {
    Gradient,        // every column of J is orthogonal to r within 1e-12 (or r is 0): a stationary point
    Step,            // the step shrank below 1e-15 of the parameters' scaled size
    Cost,            // an accepted step lowered the sum of squares by less than 1e-15 of it
    NoDescent,       // the damping passed 1e16 with no step lowering the sum of squares
    Settled,         // the sum of squares fell by at most settledShare over settleSteps accepted steps
    IterationLimit,  // maxIterations steps were tried
    Singular,        // the Jacobian is not finite, or a parameter has never moved a residual (a zero column)
    NotFinite,       // the start's residuals are not finite
};

// True for the stops on a long valley, from which a restart may go further.
bool stalled(SolverStop stop);

// A short English name for the stop, as "iteration limit". Never null; static storage.
const char* solverStopText(SolverStop stop);

}  // namespace luminex

#endif
