#ifndef LUMINEX_PREP_CLI_FIT_OPTIONS_H
#define LUMINEX_PREP_CLI_FIT_OPTIONS_H

#include <ostream>
#include <string>
#include <vector>

#include "cli/long_options.h"
#include "report/console.h"
#include "run/fit_settings.h"

namespace luminex {

struct FitOptionScan {
    bool startFit;  // false: the process ends with exitStatus
    int exitStatus;
};

// Scans the command line (argument 0 the program name) GNU-style, as the
// importer does: long options as --name=value or --name value, short ones
// grouped or with their value attached, options and analyte names in any
// order, "--" ending the options. --help and --version print their texts
// (status 0); a usage error is explained on console.err (status 1).
FitOptionScan scanFitOptions(const std::vector<std::string>& arguments, FitSettings& settings, Console& console);

void printFitHelp(std::ostream& out, const std::string& programName);
void printFitVersion(std::ostream& out);

// The fitter's options that say how one plate is fitted and checked: the study takes them for every plate
// and passes them on. The table lives as long as the program.
OptionTable plateFitOptions();

}  // namespace luminex

#endif
