#ifndef LUMINEX_PREP_RUN_FIT_SETTINGS_H
#define LUMINEX_PREP_RUN_FIT_SETTINGS_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/plate_checks.h"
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
    // The plate's checks: their thresholds, the tables they read (empty:
    // fi.txt, counts.txt and controls.txt in the input folder, if there),
    // and whether a failed check makes the run's status 2.
    CheckThresholds thresholds;
    std::string fiFile;
    std::string countsFile;
    std::string controlsFile;
    bool findingsNeedAPerson = true;
    bool writeReport = true;  // false (--no-report): the tables only, no report.html and no pictures
};

// Exit statuses of a fit.
constexpr int kFitDone = exitCode(ExitStatus::Done);
constexpr int kFitUsage = exitCode(ExitStatus::Usage);
constexpr int kFitNeedsAPerson = exitCode(ExitStatus::NeedsAPerson);  // written, but a person must look
constexpr int kFitRefused = exitCode(ExitStatus::Refused);            // refused, or a result not written

}  // namespace luminex

#endif
