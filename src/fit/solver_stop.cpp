/*
 * Sorts the solver's stop reasons into those worth a restart and gives each a fixed text; neither
 * function keeps any state.
 */
#include "fit/solver_stop.h"

namespace luminex {

bool stalled(SolverStop stop) { return stop == SolverStop::Settled || stop == SolverStop::IterationLimit; }

const char* solverStopText(SolverStop stop) {
    switch (stop) {
        case SolverStop::Gradient:
            return "gradient vanished";
        case SolverStop::Step:
            return "step vanished";
        case SolverStop::Cost:
            return "sum of squares stopped falling";
        case SolverStop::NoDescent:
            return "no step lowers the sum of squares";
        case SolverStop::Settled:
            return "sum of squares settled";
        case SolverStop::IterationLimit:
            return "iteration limit";
        case SolverStop::Singular:
            return "singular Jacobian";
        case SolverStop::NotFinite:
            // Leaves the switch instead of returning, so the text below also serves a value
            // outside the enumeration and the result is never null.
            break;
    }
    return "start not finite";
}

}  // namespace luminex
