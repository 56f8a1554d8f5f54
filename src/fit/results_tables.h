#ifndef LUMINEX_PREP_FIT_RESULTS_TABLES_H
#define LUMINEX_PREP_FIT_RESULTS_TABLES_H

#include <cstddef>
#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/plate_wells.h"
#include "io/output_file.h"

namespace luminex {

// The two result tables, each a list of columns: a header and how one
// row's cell is written. A new column (a QC check, a plate) is one more
// entry, and the text file and the report both follow it. Numbers are
// written with 17 significant digits; a cell that does not apply is empty.

// curves.txt: one row per analyte.
struct CurveColumn {
    const char* header;
    void (*cell)(const AnalyteResult& analyte, const FitChoices& choices, std::string& out);
};
const std::vector<CurveColumn>& curveColumns();

// concentrations.txt: one row per replicate value of every standard,
// target and control. Value holds the replicate's cell where it reads as a
// number, Text the cell where it does not; Well is the replicate's well in
// the plate's FI file, empty where that is not known.
struct ConcentrationRow {
    const AnalyteResult& analyte;
    std::size_t value;  // indexes AnalyteResult::values
    const PlateWells& wells;
};
struct ConcentrationColumn {
    const char* header;
    void (*cell)(const ConcentrationRow& row, std::string& out);
};
const std::vector<ConcentrationColumn>& concentrationColumns();

// "standard", "target" or "control", as the tables' Role column says.
const char* roleText(MeasurementRole role);

// The tables are written a row at a time, analyte by analyte, as the
// results are made: tab-separated, a header line, CR LF line ends (as the
// converter's files).
// curves.txt's header line, and the row of one analyte, each with its line
// end, appended to `line`.
void writeCurvesHeader(std::string& line);
void writeCurvesRow(std::string& line, const AnalyteResult& analyte, const FitChoices& choices);
// concentrations.txt's header line (REQUIRES: file.isOpen()), and the rows
// of one analyte's values appended to `lines`. `wells` must outlive the
// call; without the FI file it is empty.
void writeConcentrationsHeader(OutputFile& file);
void writeConcentrationsRows(std::string& lines, const AnalyteResult& analyte, const PlateWells& wells);

}  // namespace luminex

#endif
