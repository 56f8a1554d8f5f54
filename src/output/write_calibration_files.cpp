#include <vector>

#include "assay/id_index.h"
#include "output/analyte_file.h"
#include "output/line_leads.h"
#include "run/assay_data_parser.h"

namespace luminex {

int AssayDataParser::writeCalibrationFiles(const AnalyteNames& analytes, const Table& standards,
                                           const MergedTable& standardMeasures, std::ostream& out) const {
    // Each standard is paired with the measurements of its own ID, so a
    // standard without wells cannot shift later standards' measurements.
    IdIndex measureRows(standardMeasures.rows());
    for (std::size_t row = 0; row < standardMeasures.rows(); ++row) {
        measureRows.insertFirst(standardMeasures.id(row), static_cast<std::uint32_t>(row));
    }
    std::vector<std::uint32_t> partner;
    partner.reserve(standards.rows());
    LineLeads leads(standards.rows());
    for (const Row& standard : standards) {
        partner.push_back(measureRows.find(standard.id()));
        leads.add({standard.id(), standard.field(kNameColumn)});
    }

    ColumnCursors expected(standards.rowList());
    ColumnCursors measured(standardMeasures.replicates());
    OutputFile file;
    for (std::size_t analyte = 0; analyte < analytes.size(); ++analyte) {
        const std::string& name = analytes[analyte];
        if (!openAnalyteFile(file, name, "_calibration.txt", out)) {
            return 1;
        }
        const std::size_t column = kFirstAnalyteColumn + analyte;
        for (std::size_t row = 0; row < standards.rows(); ++row) {
            file.append(leads[row]);
            expected.prefetch(row + 16);
            file.append(expected.field(row, column));
            file.append('\t');
            if (partner[row] != IdIndex::kMissing) {
                appendMergedCell(file, standardMeasures, measured, partner[row], column);
            }
            file.append("\r\n");
        }
        if (!finishAnalyteFile(file, name, out)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace luminex
