#include "output/analyte_batches.h"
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
    const std::size_t budget = batchBudget(targets.replicates());

    return writeAnalyteFiles(analytes, "_target.txt", budget, out,
                             [&](std::size_t firstAnalyte, std::size_t count, LineBuffer* files) {
                                 const std::size_t firstColumn = kFirstAnalyteColumn + firstAnalyte;
                                 for (std::size_t row = 0; row < targets.rows(); ++row) {
                                     const std::string_view lead = leads[row];
                                     for (std::size_t slot = 0; slot < count; ++slot) {
                                         files[slot].append(lead);
                                         appendMergedCell(files[slot], targets, measured, row, firstColumn + slot);
                                         files[slot].append("\r\n");
                                     }
                                 }
                             });
}

}  // namespace luminex
