/*
 * Writes one calibration file per analyte with a line per standard: ID, name, expected value, then
 * the measured replicates. The leads and each standard's partner row are settled once;
 * writeAnalyteFiles then calls the lambda for a batch of analytes at a time, and both sets of
 * cursors keep their positions from one batch to the next.
 */
#include <vector>

#include "assay/id_index.h"
#include "output/analyte_batches.h"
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
    LineParts leads;
    leads.reserveRows(standards.rows());
    for (const Row& standard : standards) {
        partner.push_back(measureRows.find(standard.id()));
        leads.addFields({standard.id(), standard.field(kNameColumn)});
    }
    ColumnCursors expected(standards.rowList());
    ColumnCursors measured(standardMeasures.replicates());
    const std::size_t budget = batchBudget(standards.rowList()) + batchBudget(standardMeasures.replicates());

    return writeAnalyteFiles(
        analytes, "_calibration.txt", leads, budget, out,
        [&](std::size_t firstAnalyte, std::size_t count, LineParts* tails) {
            const std::size_t firstColumn = kFirstAnalyteColumn + firstAnalyte;
            for (std::size_t row = 0; row < standards.rows(); ++row) {
                expected.prefetch(row + 16);
                // Columns rise with the slot and from pass to pass, which suits cursors that move
                // right: with firstAnalyte 1 and count 2, the slots read columns
                // kFirstAnalyteColumn + 1 and + 2.
                for (std::size_t slot = 0; slot < count; ++slot) {
                    const std::size_t column = firstColumn + slot;
                    ByteBuffer& line = tails[slot].bytes();
                    line.append(expected.field(row, column));
                    line.append('\t');
                    // A standard without measurements still gets its tab, line end and endRow(),
                    // which keeps tail r beside lead r.
                    if (partner[row] != IdIndex::kMissing) {
                        appendMergedCell(line, standardMeasures, measured, partner[row], column);
                    }
                    line.append("\r\n");
                    tails[slot].endRow();
                }
            }
        });
}

}  // namespace luminex
