#ifndef LUMINEX_PREP_RUN_RUN_H
#define LUMINEX_PREP_RUN_RUN_H

#include "cli/run_settings.h"
#include "run/console.h"

namespace luminex {

// Exit statuses of a run.
constexpr int kRunSucceeded = 0;
constexpr int kRunRefusedInput = -1;    // an input could not be read, or its headers disagree
constexpr int kRunIncomplete = 2;       // ran to its end, but a stage reported an error

// One conversion: reads both input files, checks and assembles the tables,
// writes the per-analyte files into the current directory. Returns the exit
// status; it never ends the process itself.
int runConversion(const RunSettings& settings, const char* programName, Console& console);

}  // namespace luminex

#endif
