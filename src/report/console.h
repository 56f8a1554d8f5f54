#ifndef LUMINEX_PREP_REPORT_CONSOLE_H
#define LUMINEX_PREP_REPORT_CONSOLE_H

#include <ostream>

#include "platform/env.h"

namespace luminex {

// Where a run reports: the progress and problem lines go to `out`, the
// explanations and the option scanner's diagnostics to `err`. Passing the
// streams in keeps the whole conversion callable in-process (tests, fuzzing,
// the web page) without touching the process's own standard streams.
struct Console {
    std::ostream& out;
    std::ostream& err;
    // Why writing to `out` failed, where the caller can tell (the process's
    // own console); null otherwise. Must outlive the run.
    const Status* outFailure = nullptr;
};

}  // namespace luminex

#endif
