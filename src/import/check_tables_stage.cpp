// The stage that keeps what the plate's checks read: the bead counts, the
// controls' ranges and the plate's facts as tables, and the instrument's
// own warnings.
#include "import/design_stages.h"
#include "import/instrument_curves.h"
#include "import/plate_check_tables.h"

namespace luminex {

bool collectCheckTablesStage(ImportJob& job, const Reporter& /*report*/) {
    if (const ExportBlock* block = job.exportFile.block(kInstrumentWarningsBlock)) {
        // A plate of weak wells gives a line per well and region: the first
        // few are named, the rest counted.
        CellWarnings warnings(job.exportWarnings);
        CellWarnings notes(job.exportWarnings, "note");
        for (InstrumentWarning& warning : instrumentWarningsOf(*block)) {
            (warning.note ? notes : warnings).add(warning.line, std::move(warning.text));
        }
        warnings.finish("lines of the instrument's Warnings/Errors block marked as errors");
        notes.finish("warnings of the instrument's Warnings/Errors block");
    }
    if (const ExportBlock* counts = job.exportFile.block(kCountBlock)) {
        writeCountTable(job.countsTable, job.imported, *counts);
        job.checkTables.push_back({kCountTableName, &job.countsTable});
    }
    if (!job.exportFile.curves.empty()) {
        writeInstrumentCurves(job.curvesTable, job.exportFile.curves);
        job.checkTables.push_back({kInstrumentCurvesFile, &job.curvesTable});
    }
    const std::vector<ControlRange> ranges = controlRangesOf(job.exportFile, job.imported);
    if (!ranges.empty()) {
        writeControlTable(job.controlsTable, ranges);
        job.checkTables.push_back({kControlTableName, &job.controlsTable});
    }
    job.plateFacts = plateFactsOf(job.exportFile, job.settings.exportFile, job.plate.block->name(),
                                  job.plate.wells.size(), job.plate.analytes.size());
    writePlateTable(job.plateTable, job.plateFacts);
    job.checkTables.push_back({kPlateTableName, &job.plateTable});
    return true;
}

}  // namespace luminex
