#ifndef LUMINEX_PREP_CONVERT_OUTPUT_PER_ANALYTE_FILES_H
#define LUMINEX_PREP_CONVERT_OUTPUT_PER_ANALYTE_FILES_H

#include <string>

#include "convert/assay/analyte_names.h"
#include "convert/assay/merged_table.h"
#include "convert/assay/standard_table.h"
#include "platform/env.h"
#include "report/reporter.h"

namespace luminex {

// One "<analyte>_calibration.txt" / "<analyte>_target.txt" per analyte in
// `folder` (empty: the current directory), each written whole or not at all. An analyte whose
// file cannot be made is reported and the others are still written. 0, or 1
// when a file could not be made. The tables must stay valid during the call.
int writeCalibrationFiles(const AnalyteNames& analytes, const StandardTable& standards,
                          const MergedTable& standardMeasures, const std::string& folder, const FileSystem& files,
                          const Reporter& report);
int writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets, const std::string& folder,
                     const FileSystem& files, const Reporter& report);

}  // namespace luminex

#endif
