#include "fit/results_workbook.h"

#include <initializer_list>
#include <set>
#include <utility>

#include "fit/results_tables.h"
#include "io/workbook_writer.h"

namespace luminex {

ResultsWorkbook resultsWorkbook(const std::vector<AnalyteResult>& analytes,
                                const std::vector<std::vector<SampleResult>>& samples, const PlateWells& wells,
                                const std::string& qcTable, const std::string& curvesTable,
                                const PlateDescription& plate) {
    // Workbooks are made one at a time, whichever thread asks (the study
    // fits its plates at once): the writer takes the process's turn.
    ResultsWorkbook result;
    WorkbookWriter book("results.xlsx");
    if (!book.started()) {
        result.reason = "the workbook could not be started (out of memory, or no temporary folder)";
        return result;
    }

    const std::vector<std::vector<std::string>> wide = wideResultsCells(analytes, samples);
    std::set<std::string> analyteColumns(wide.front().begin() + 3, wide.front().end());
    WorkbookSheet& results = book.addSheet("Results", analyteColumns);
    results.header(wide.front());
    for (std::size_t at = 1; at < wide.size(); ++at) {
        results.row(wide[at]);
    }

    WorkbookSheet& concentrations = book.addSheet("Concentrations", {"Replicate", "Value", "Dilution", "Concentration",
                                                                     "Expected", "Recovery", "Low95", "High95"});
    std::vector<std::string> cells;
    for (const ConcentrationColumn& column : concentrationColumns()) {
        cells.emplace_back(column.header);
    }
    concentrations.header(cells);
    for (const AnalyteResult& analyte : analytes) {
        for (std::size_t value = 0; value < analyte.values.size(); ++value) {
            const ConcentrationRow row{analyte, value, wells};
            cells.clear();
            for (const ConcentrationColumn& column : concentrationColumns()) {
                cells.emplace_back();
                column.cell(row, cells.back());
            }
            concentrations.row(cells);
        }
    }

    WorkbookSheet& checks = book.addSheet("QC", {"Value"});
    checks.table(qcTable);
    WorkbookSheet& curves =
        book.addSheet("Curves", {"A", "B", "C", "D", "F", "R2", "Standards", "LLOQ", "ULOQ", "Background"});
    curves.table(curvesTable);
    WorkbookSheet& plateSheet = book.addSheet("Plate", {});
    plateSheet.header({"Field", "Value"});
    if (plate.present) {
        // plate.txt's rows, in its order.
        for (const auto& [field, value] :
             std::initializer_list<std::pair<const char*, const std::string*>>{{"Plate", &plate.plate},
                                                                               {"Export", &plate.exportFile},
                                                                               {"Format", &plate.format},
                                                                               {"Instrument", &plate.instrument},
                                                                               {"Serial", &plate.serial},
                                                                               {"Software", &plate.software},
                                                                               {"Run", &plate.run},
                                                                               {"Operator", &plate.operatorName},
                                                                               {"Statistic", &plate.statistic},
                                                                               {"Wells", &plate.wells},
                                                                               {"Analytes", &plate.analytes}}) {
            plateSheet.row({field, *value});
        }
    }

    result.shortened = book.shortened();
    if (!book.finish(result.bytes, result.reason)) {
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace luminex
