#ifndef LUMINEX_PREP_FIT_PLATE_QC_H
#define LUMINEX_PREP_FIT_PLATE_QC_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/analyte_files.h"
#include "fit/plate_checks.h"
#include "fit/plate_wells.h"
#include "io/byte_buffer.h"

namespace luminex {

// The controls of one analyte, as a file of rows like a target file's: one
// row per control ID of the plate (an ID that is neither a standard's S,
// a target's X nor a background's B), in plate order, with its wells'
// values in the analyte's column. Empty when the plate's FI file is not
// known or lacks the analyte.
AnalyteFile controlsOf(const PlateWells& wells, const std::string& analyte, const std::string& fiPath);

// Runs the plate's checks on one analyte's results and fills
// `result.checks`: the bead count of each value's well, the replicate %CV
// of each sample, the standards' recovery, the background wells, the order
// of the standards' levels and the high-dose hook, the controls against
// their ranges, and the plate rule. Checks whose tables are missing are
// left out. REQUIRES: `result` as analyzeAnalyte made it.
void checkAnalyte(AnalyteResult& result, const PlateWells& wells, const std::vector<ControlRangeRow>& ranges,
                  const CheckThresholds& thresholds);

// True when any check of any analyte failed.
bool anyCheckFailed(const std::vector<AnalyteResult>& analytes);

// qc.txt: a header "Analyte Check ID Name Well Value Threshold Verdict",
// then one row per finding, analyte by analyte. Tab-separated, CR LF.
void writeQcTable(ByteBuffer& out, const std::vector<AnalyteResult>& analytes);

// "fail" or "warn".
const char* verdictText(CheckVerdict verdict);

}  // namespace luminex

#endif
