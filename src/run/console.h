#ifndef LUMINEX_PREP_RUN_CONSOLE_H
#define LUMINEX_PREP_RUN_CONSOLE_H

#include <ostream>

namespace luminex {

// Where a run reports: progress and problems go to `out`, the option
// scanner's diagnostics to `err`. Passing the streams in keeps the whole
// conversion callable in-process (tests, fuzzing) without touching the
// process's own standard streams.
struct Console {
    std::ostream& out;
    std::ostream& err;
};

}  // namespace luminex

#endif
