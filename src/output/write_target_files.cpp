#include "output/analyte_file.h"
#include "output/line_leads.h"
#include "run/assay_data_parser.h"

namespace luminex {

int AssayDataParser::writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets,
                                      std::ostream& out) const {
    LineLeads leads(targets.rows());
    for (std::size_t row = 0; row < targets.rows(); ++row) {
        const MergedTable::MergedRow& target = targets[row];
        leads.add({target.first.id(), target.first.field(kNameColumn), target.column2});
    }
    ColumnCursors measured(targets.replicates());
    OutputFile file;
    for (std::size_t analyte = 0; analyte < analytes.size(); ++analyte) {
        const std::string& name = analytes[analyte];
        if (!openAnalyteFile(file, name, "_target.txt", out)) {
            return 1;
        }
        const std::size_t column = kFirstAnalyteColumn + analyte;
        for (std::size_t row = 0; row < targets.rows(); ++row) {
            file.append(leads[row]);
            appendMergedCell(file, targets, measured, row, column);
            file.append("\r\n");
        }
        if (!finishAnalyteFile(file, name, out)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace luminex
