#ifndef LUMINEX_PREP_RUN_RUN_H
#define LUMINEX_PREP_RUN_RUN_H

#include <string>

#include "platform/env.h"
#include "report/console.h"
#include "run/run_settings.h"

namespace luminex {

// Exit statuses of a run.
constexpr int kRunSucceeded = 0;
constexpr int kRunRefusedInput = -1;  // an input could not be read, or was refused
constexpr int kRunIncomplete = 2;     // ran to its end, but a problem was reported

// How a conversion ended: its status, and whether it refused an input file
// that could not be read, after which the entry shows the usage text.
struct ConversionOutcome {
    int status;
    bool inputUnreadable = false;
};

// One conversion: reads both input files, checks and assembles the tables,
// writes the per-analyte files into the current directory through `files`.
// It never ends the process itself. One run at a time per process: the
// temporary names of the output files come from one process-wide sequence.
ConversionOutcome runConversion(const RunSettings& settings, const std::string& programName, Console& console,
                                const FileSystem& files);

}  // namespace luminex

#endif
