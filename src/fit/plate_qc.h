#ifndef LUMINEX_PREP_FIT_PLATE_QC_H
#define LUMINEX_PREP_FIT_PLATE_QC_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/analyte_files.h"
#include "fit/analyte_units.h"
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

// How qc.txt's Unit names a reading when the plate's statistic is not
// known, and a concentration when its analyte has no unit.
constexpr const char* kStatisticUnknown = "FI";
constexpr const char* kConcentrationUnitUnknown = "concentration";

// The Unit cell of a finding: `statistic` is the plate's (plate.txt's
// Statistic, empty when not known), `concentrationUnit` the analyte's (empty
// when not known). The text lives as long as its arguments.
const char* unitText(CheckUnit unit, const std::string& statistic, const std::string& concentrationUnit);

// A finding's value for people: 4 significant digits and its unit ("183.3%",
// "48 beads", "-7.75 Net MFI"); empty where it has no value.
std::string findingValueForReading(const CheckFinding& finding, const std::string& statistic,
                                   const std::string& concentrationUnit);

// qc.txt: a header "Analyte Check ID Name Well Value Unit Threshold
// Verdict", then one row per finding, analyte by analyte. Value is a number
// or empty, Unit what it counts (see unitText). Tab-separated, CR LF.
void writeQcTable(ByteBuffer& out, const std::vector<AnalyteResult>& analytes, const std::string& statistic,
                  const AnalyteUnits& units);
// The same in its parts, for a table written as the results are made: the
// header line, and the rows of one analyte.
void writeQcHeader(ByteBuffer& out);
void writeQcRows(ByteBuffer& out, const AnalyteResult& analyte, const std::string& statistic,
                 const AnalyteUnits& units);

// "fail" or "warn".
const char* verdictText(CheckVerdict verdict);

}  // namespace luminex

#endif
