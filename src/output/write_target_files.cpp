/*
 * Builds the rows of the per-analyte target files in two parts. The leading fields, the same for
 * every analyte, are gathered once in `leads`; the callback given to writeAnalyteFiles() then
 * fills one `tails` entry per analyte of a batch with that analyte's cells.
 */
#include "output/analyte_batches.h"
#include "run/assay_data_parser.h"

namespace luminex {

int AssayDataParser::writeTargetFiles(const AnalyteNames& analytes, const MergedTable& targets,
                                      std::ostream& out) const {
    LineParts leads;
    leads.reserveRows(targets.rows());
    constexpr std::size_t kAhead = 8;
    for (std::size_t row = 0; row < targets.rows(); ++row) {
        // Adding to `row` avoids `rows() - kAhead`, which would wrap around below 8 rows. With 20
        // rows, row 11 prefetches row 19 and later rows nothing.
        if (row + kAhead < targets.rows()) {
            // Two scattered lines per target: its first well and its sample.
            __builtin_prefetch(targets[row + kAhead].first.text().data());
            __builtin_prefetch(targets[row + kAhead].column2.data());
        }
        const MergedTable::MergedRow& target = targets[row];
        leads.addFields({target.first.id(), target.first.field(kNameColumn), target.column2});
    }
    ColumnCursors measured(targets.replicates());
    const std::size_t budget = batchBudget(targets.replicates());

    return writeAnalyteFiles(analytes, "_target.txt", leads, budget, out,
                             [&](std::size_t firstAnalyte, std::size_t count, LineParts* tails) {
                                 const std::size_t firstColumn = kFirstAnalyteColumn + firstAnalyte;
                                 // Rows run in the same order as for `leads`, so row n of each
                                 // tail belongs to the target of lead n.
                                 for (std::size_t row = 0; row < targets.rows(); ++row) {
                                     for (std::size_t slot = 0; slot < count; ++slot) {
                                         ByteBuffer& line = tails[slot].bytes();
                                         appendMergedCell(line, targets, measured, row, firstColumn + slot);
                                         line.append("\r\n");
                                         tails[slot].endRow();
                                     }
                                 }
                             });
}

}  // namespace luminex
