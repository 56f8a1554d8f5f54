#ifndef LUMINEX_PREP_FIT_RESULTS_WORKBOOK_H
#define LUMINEX_PREP_FIT_RESULTS_WORKBOOK_H

#include <string>
#include <vector>

#include "fit/analyte_analysis.h"
#include "fit/plate_description.h"
#include "fit/plate_wells.h"
#include "fit/sample_results.h"

namespace luminex {

// results.xlsx: the sheets Results (results_wide.txt), Concentrations
// (concentrations.txt), QC (qc.txt), Curves (curves.txt) and Plate
// (plate.txt's fields, when there is one), each the table's header and rows, with the cells of
// the columns that hold numbers written as numbers and every other cell as
// text. The same results give the same bytes on every build: the document's
// dates are fixed, and the zip's entries are dated 1980-01-01.
struct ResultsWorkbook {
    bool written = false;  // false: `reason` says why there is no workbook
    std::string bytes;     // the .xlsx file when written
    std::string reason;
    // Sheets cut at the spreadsheet's last row, each said for a person.
    std::vector<std::string> shortened;
};

// Builds the workbook in memory (its library keeps each sheet in a temporary
// file of the system's until the zip is assembled). `qcTable` and
// `curvesTable` are qc.txt's and curves.txt's bytes. Safe to call from
// several threads: the calls take turns (the library holds process-wide
// state).
ResultsWorkbook resultsWorkbook(const std::vector<AnalyteResult>& analytes,
                                const std::vector<std::vector<SampleResult>>& samples, const PlateWells& wells,
                                const std::string& qcTable, const std::string& curvesTable,
                                const PlateDescription& plate);

}  // namespace luminex

#endif
