#ifndef LUMINEX_PREP_FIT_SAMPLE_RESULTS_H
#define LUMINEX_PREP_FIT_SAMPLE_RESULTS_H

#include <cstddef>
#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/plate_wells.h"
#include "io/output_file.h"

namespace luminex {

// One sample (a row of a calibration or target file, or a control) of one
// analyte, its replicates taken together.
struct SampleResult {
    MeasurementRole role = MeasurementRole::Target;
    std::size_t row = 0;       // in its file, as MeasuredValue::row
    std::string wells;         // its replicates' wells, comma-separated; empty where not known
    bool hasDilution = false;  // targets and controls
    double dilution = 1.0;
    std::size_t n = 0;           // replicates with a concentration
    double concentration = 0.0;  // their mean, when n > 0
    bool hasCv = false;          // n >= 2 and a positive mean
    double cvPercent = 0.0;      // of the replicates' concentrations
    bool hasInterval = false;    // from the fit, at the mean of those replicates' readings, n of them averaged
    double low = 0.0;
    double high = 0.0;
    std::string flags;   // the replicates' flags, each once, in the order of ValueFlag, comma-separated
    std::string checks;  // the checks its replicates fail, each once, comma-separated
};

// The samples of one analyte, standards first, each file in row order.
// REQUIRES: `analyte` as analyzeAnalyte and checkAnalyte made it.
std::vector<SampleResult> sampleResults(const AnalyteResult& analyte, const PlateWells& wells);

// results.txt: one row per sample and analyte, analyte by analyte: Analyte,
// Role, ID, Name, Wells, Dilution, Concentration (the mean of its
// replicates' concentrations), CV, n, Low95, High95, Flag, QC.
// `samples[i]` are sampleResults(analytes[i]). Tab-separated, CR LF.
void writeSampleResultsTable(OutputFile& file, const std::vector<AnalyteResult>& analytes,
                             const std::vector<std::vector<SampleResult>>& samples);

// results_wide.txt: Role, ID and Name, then one column per analyte (in the
// order of `analytes`) holding the sample's concentration or nothing; one
// row per target and control, in the order they first appear. A sample
// whose ID a file lists twice has one row per listing.
void writeWideResultsTable(OutputFile& file, const std::vector<AnalyteResult>& analytes,
                           const std::vector<std::vector<SampleResult>>& samples);

// The wide table as cells, header first, for writers of other formats; a
// number's cell is its text with 17 significant digits.
std::vector<std::vector<std::string>> wideResultsCells(const std::vector<AnalyteResult>& analytes,
                                                       const std::vector<std::vector<SampleResult>>& samples);

}  // namespace luminex

#endif
