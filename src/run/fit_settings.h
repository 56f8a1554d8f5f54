#ifndef LUMINEX_PREP_RUN_FIT_SETTINGS_H
#define LUMINEX_PREP_RUN_FIT_SETTINGS_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "report/exit_status.h"

namespace luminex {

// What the command line of luminex-prep-fit sets.
struct FitSettings {
    std::string inputFolder;   // where the per-analyte files are; empty: the current directory
    std::string outputFolder;  // where the results go; empty: the input folder
    bool outputFolderGiven = false;
    std::vector<std::string> analytes;  // empty: every analyte in the folder
    FitChoices choices;
    std::string dilutionsFile;  // empty: dilutions.txt in the input folder, if there
    std::string curvesFile;     // empty: fit the curves
};

// Exit statuses of a fit.
constexpr int kFitDone = exitCode(ExitStatus::Done);
constexpr int kFitUsage = exitCode(ExitStatus::Usage);
constexpr int kFitNeedsAPerson = exitCode(ExitStatus::NeedsAPerson);  // written, but a person must look
constexpr int kFitRefused = exitCode(ExitStatus::Refused);            // refused, or a result not written

}  // namespace luminex

#endif
