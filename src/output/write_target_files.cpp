#include "output/analyte_file.h"
#include "run/assay_data_parser.h"

namespace luminex {

int AssayDataParser::writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets,
                                      std::ostream& out) const {
    ColumnCursors measured(targets.replicates());
    OutputFile file;
    for (std::size_t analyte = 0; analyte < analytes.size(); ++analyte) {
        const std::string& name = analytes[analyte];
        if (!openAnalyteFile(file, name, "_target.txt", out)) {
            return 1;
        }
        const std::size_t column = kFirstAnalyteColumn + analyte;
        measured.advanceTo(column);
        for (std::size_t row = 0; row < targets.rows(); ++row) {
            const MergedTable::MergedRow& target = targets[row];
            file.append(target.first.id());
            file.append('\t');
            file.append(target.first.field(kNameColumn));
            file.append('\t');
            file.append(target.column2);
            file.append('\t');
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
