#ifndef LUMINEX_PREP_RUN_CONVERT_RUN_H
#define LUMINEX_PREP_RUN_CONVERT_RUN_H

#include <string>

#include "platform/env.h"
#include "report/console.h"
#include "report/exit_status.h"
#include "run/convert_settings.h"

namespace luminex {

// How a conversion ended: Done, NeedsAPerson (ran to its end, but a problem
// was reported) or Refused (an input could not be read, or was refused;
// nothing was written), and whether it refused an input file that could not
// be read, after which the entry shows the usage text.
struct ConversionOutcome {
    ExitStatus status;
    bool inputUnreadable = false;
};

// One conversion: reads both input files, checks and assembles the tables,
// writes the per-analyte files into settings.outputFolder through `files`.
// It never ends the process itself.
// What may run at once: runs on different output folders, with file
// systems and consoles of their own, may run on different threads (the
// temporary-name generator is thread-safe); two runs on one folder would
// replace each other's files.
ConversionOutcome runConversion(const RunSettings& settings, const std::string& programName, Console& console,
                                const FileSystem& files);

}  // namespace luminex

#endif
