#ifndef LUMINEX_PREP_CLI_STUDY_OPTIONS_H
#define LUMINEX_PREP_CLI_STUDY_OPTIONS_H

#include <ostream>
#include <string>
#include <vector>

#include "report/console.h"
#include "study/study_settings.h"

namespace luminex {

struct StudyOptionScan {
    bool startStudy;  // false: the process ends with exitStatus
    int exitStatus;
};

// Scans the command line (argument 0 the program name) GNU-style, as the
// importer does. The study's own options set `settings`; the importer's
// options for a plate's design and reading, and the fitter's for the model
// and the checks, are checked by those programs' own scanners and apply to
// every plate. Operands are the exports or folders of exports. --help and
// --version print their texts (status 0); a usage error is explained on
// console.err (status 1).
StudyOptionScan scanStudyOptions(const std::vector<std::string>& arguments, StudySettings& settings, Console& console);

void printStudyHelp(std::ostream& out, const std::string& programName);
void printStudyVersion(std::ostream& out);

}  // namespace luminex

#endif
