#ifndef LUMINEX_PREP_RUN_FIT_RUN_H
#define LUMINEX_PREP_RUN_FIT_RUN_H

#include <string>

#include "platform/env.h"
#include "report/console.h"
#include "run/fit_settings.h"

namespace luminex {

// One fit: finds the per-analyte files in the input folder (or those of the
// analytes named), reads them with the dilutions and any given curves,
// fits and back-calculates every analyte, and writes curves.txt,
// concentrations.txt, each analyte's <analyte>_curve.svg and report.html
// into the output folder, each whole or not at all. Prints a summary on
// `console.out`; every problem is explained on `console.err` as
// "PROGRAM: FILE:LINE: message". Returns kFitDone (every analyte fitted,
// nothing left out), kFitNeedsAPerson (written, with warnings) or
// kFitRefused (nothing written, or a file could not be written).
int runFit(const FitSettings& settings, const std::string& programName, Console& console, const FileSystem& files);

}  // namespace luminex

#endif
