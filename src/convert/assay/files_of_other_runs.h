#ifndef LUMINEX_PREP_CONVERT_ASSAY_FILES_OF_OTHER_RUNS_H
#define LUMINEX_PREP_CONVERT_ASSAY_FILES_OF_OTHER_RUNS_H

#include <string>
#include <vector>

#include "convert/assay/analyte_names.h"
#include "platform/env.h"
#include "report/reporter.h"

namespace luminex {

// After writing: notes in one explanation the calibration and target files
// of `folder` (empty: the current directory) that are not this run's, that
// is whose names, as a case-insensitive file system compares them, are not
// those of an analyte of `analytes`, and that are none of `inputs`, the
// run's input files. They come from an earlier run, maybe of
// another plate (a 3-analyte plate leaves its third analyte's files behind a
// later 2-analyte one), and a person should not mix them up with this run's.
// Nothing is removed, and a folder that cannot be listed gets no note.
void noteFilesOfOtherRuns(const AnalyteNames& analytes, const std::vector<std::string>& inputs,
                          const std::string& folder, const FileSystem& files, const Reporter& report);

}  // namespace luminex

#endif
