#ifndef LUMINEX_PREP_CLI_IMPORT_OPTIONS_H
#define LUMINEX_PREP_CLI_IMPORT_OPTIONS_H

#include <ostream>
#include <string>
#include <vector>

#include "cli/long_options.h"
#include "import/import_settings.h"
#include "report/console.h"

namespace luminex {

struct ImportOptionScan {
    bool startImport;  // false: the process ends with exitStatus
    int exitStatus;
};

// Scans the command line (argument 0 the program name) GNU-style: long
// options as --name=value or --name value, short ones grouped or with their
// value attached, options and the one export file in any order, "--" ending
// the options. --help and --version print their texts (status 0); a usage
// error is explained on console.err (status 1).
ImportOptionScan scanImportOptions(const std::vector<std::string>& arguments, ImportSettings& settings,
                                   Console& console);

void printImportHelp(std::ostream& out, const std::string& programName);
void printImportVersion(std::ostream& out);

// The importer's options that say how one plate is read: the study takes them for every plate
// and passes them on. The table lives as long as the program.
OptionTable plateImportOptions();

}  // namespace luminex

#endif
