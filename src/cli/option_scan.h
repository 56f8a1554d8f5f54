#ifndef LUMINEX_PREP_CLI_OPTION_SCAN_H
#define LUMINEX_PREP_CLI_OPTION_SCAN_H

#include "cli/run_settings.h"
#include "run/console.h"

namespace luminex {

struct OptionScanResult {
    bool startRun;   // false: the process ends with exitStatus
    int exitStatus;
};

// Scans the command line into `settings`. Help, version and option errors
// are fully handled here (texts printed) and end the process with the status
// returned. Arguments after the options are ignored.
OptionScanResult scanOptions(int argc, char* argv[], RunSettings& settings, Console& console);

// The whole program: options, then the run. Returns the process's exit
// status; only the caller ends the process.
int luminexPrepMain(int argc, char* argv[], Console& console);

}  // namespace luminex

#endif
