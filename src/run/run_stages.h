#ifndef LUMINEX_PREP_RUN_RUN_STAGES_H
#define LUMINEX_PREP_RUN_RUN_STAGES_H

#include <cstddef>

#include "report/reporter.h"

namespace luminex {

// A driver's stage: reads what the earlier stages put into the job, adds
// its own part, and returns false to refuse the run (having explained why
// through `report`).
template <typename Job>
using Stage = bool (*)(Job& job, const Reporter& report);

// Runs `stages` in order on `job` until one refuses. True when every stage
// ran to its end.
template <typename Job, std::size_t Count>
bool runStages(const Stage<Job> (&stages)[Count], Job& job, const Reporter& report) {
    for (const Stage<Job> stage : stages) {
        if (!stage(job, report)) {
            return false;
        }
    }
    return true;
}

}  // namespace luminex

#endif
