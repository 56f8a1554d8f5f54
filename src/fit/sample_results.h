#ifndef LUMINEX_PREP_FIT_SAMPLE_RESULTS_H
#define LUMINEX_PREP_FIT_SAMPLE_RESULTS_H

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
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
// replicates' concentrations), CV, n, Low95, High95, Flag, QC. Written as
// the results are made: the header line, then each analyte's rows, where
// `samples` are sampleResults(analyte), appended to `lines`. Tab-separated,
// CR LF. REQUIRES: file.isOpen()
void writeSampleResultsHeader(OutputFile& file);
void writeSampleResultsRows(std::string& lines, const AnalyteResult& analyte, const std::vector<SampleResult>& samples);

// results_wide.txt: Role, ID and Name, then one column per analyte (in the
// order given) holding the sample's concentration or nothing; one row per
// target and control, in the order they first appear. A sample whose ID a
// file lists twice has one row per listing. Gathered analyte by analyte;
// it keeps each sample's names and one number per analyte that has a
// concentration for it, not the analytes' results.
class WideResults {
public:
    explicit WideResults(std::vector<std::string> analytes);
    // Adds the column `column` (indexing the names given), from
    // sampleResults(analyte). Each column is added once, in order.
    void add(std::size_t column, const AnalyteResult& analyte, const std::vector<SampleResult>& samples);
    // The rows, the header first.
    std::size_t rowCount() const { return rows_.size() + 1; }
    // One row as cells (a number's cell is its text with 17 significant
    // digits), for writers of other formats. REQUIRES: row < rowCount()
    void cells(std::size_t row, std::vector<std::string>& cells) const;
    // The whole table, tab-separated, CR LF. REQUIRES: file.isOpen()
    void write(OutputFile& file) const;

private:
    struct Cell {
        std::size_t column;
        double concentration;
    };
    struct Row {
        MeasurementRole role;
        std::string id;
        std::string name;
        std::vector<Cell> cells;  // by column, only those with a concentration
    };
    std::vector<std::string> analytes_;
    std::vector<Row> rows_;
    // A sample is its role, its ID and which listing of that ID it is.
    std::map<std::tuple<int, std::string, std::size_t>, std::size_t> rowOf_;
};

}  // namespace luminex

#endif
