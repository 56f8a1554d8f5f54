#ifndef LUMINEX_PREP_RUN_FIT_SETTINGS_H
#define LUMINEX_PREP_RUN_FIT_SETTINGS_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"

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
constexpr int kFitDone = 0;
constexpr int kFitUsage = 1;
constexpr int kFitNeedsAPerson = 2;  // written, but a person must look
constexpr int kFitRefused = 255;     // nothing written

}  // namespace luminex

#endif
