#ifndef LUMINEX_PREP_CLI_CONVERT_OPTIONS_H
#define LUMINEX_PREP_CLI_CONVERT_OPTIONS_H

#include <string>
#include <vector>

#include "report/console.h"
#include "run/convert_settings.h"

namespace luminex {

struct OptionScanResult {
    bool startRun;  // false: the process ends with exitStatus
    int exitStatus;
};

// Scans the command line (argument 0 the program name) into `settings`.
// Help, version and option errors are handled here in full (their texts
// printed), and end the process with the status returned. It resets and
// then uses the process-wide getopt scanner: one call at a time per process.
OptionScanResult scanOptions(const std::vector<std::string>& arguments, RunSettings& settings, Console& console);

}  // namespace luminex

#endif
