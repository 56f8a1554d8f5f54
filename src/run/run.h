#ifndef LUMINEX_PREP_RUN_RUN_H
#define LUMINEX_PREP_RUN_RUN_H

#include <string>

#include "platform/env.h"
#include "run/console.h"
#include "run/run_settings.h"

namespace luminex {

// Exit statuses of a run.
constexpr int kRunSucceeded = 0;
constexpr int kRunRefusedInput = -1;  // an input could not be read, or was refused
constexpr int kRunIncomplete = 2;     // ran to its end, but a problem was reported

// One conversion: reads both input files, checks and assembles the tables,
// writes the per-analyte files into the current directory through `files`.
// Returns the exit status; it never ends the process itself.
int runConversion(const RunSettings& settings, const std::string& programName, Console& console,
                  const FileSystem& files);

}  // namespace luminex

#endif
