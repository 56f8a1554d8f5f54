/*
 * Walks each standard's row cell by cell beside the analyte list, collects the analytes whose cell
 * is not a plain number, and gives one explanation for the row. The standards are only read, and a
 * bad row changes nothing but the returned status.
 */
#include "convert/assay/expected_concentrations.h"

#include <cstddef>
#include <string>
#include <vector>

#include "tables/row.h"

namespace luminex {

int reportUnusableConcentrations(const StandardTable& standards, const AnalyteNames& analytes, const Reporter& report) {
    int status = 0;
    std::vector<std::string> unusable;  // each as it is named in the explanation
    for (std::size_t row = 0; row < standards.rows(); ++row) {
        unusable.clear();
        std::size_t column = 0;
        // Cells past the row's end were trimmed away and are empty.
        standards[row].forEachField([&](std::string_view cell) {
            // Counts every cell, also those before the first analyte, because the loop below takes
            // the row's width from it.
            const std::size_t at = column++;
            if (at >= kFirstAnalyteColumn && at - kFirstAnalyteColumn < analytes.size() && !isPlainNumber(cell)) {
                unusable.push_back(quoted(analytes[at - kFirstAnalyteColumn]) +
                                   (cell.empty() ? " (empty)" : " (" + quoted(cell) + ")"));
            }
        });
        // Adds the analytes the row is too short to reach: with two analyte cells and four
        // analytes, it starts at 2 and adds the last two. A row ending before the analyte columns
        // starts at 0, since the unsigned subtraction would wrap.
        for (std::size_t analyte = column > kFirstAnalyteColumn ? column - kFirstAnalyteColumn : 0;
             analyte < analytes.size(); ++analyte) {
            unusable.push_back(quoted(analytes[analyte]) + " (empty)");
        }
        if (unusable.empty()) {
            continue;
        }
        std::string list;
        for (std::size_t at = 0; at < unusable.size(); ++at) {
            list += at == 0 ? "" : at + 1 == unusable.size() ? " and " : ", ";
            list += unusable[at];
        }
        report.explain(standards.listings().fileName(), standards.lineOf(row),
                       "the expected concentration of the standard " + quoted(standards[row].id()) +
                           " is not a number for " + list + "; its calibration lines hold the cell as it is");
        status = -1;
    }
    return status;
}

}  // namespace luminex
