// The stage that keeps what the plate's checks read: the bead counts and the
// controls' ranges as tables, and the instrument's own warnings.
#include "import/design_stages.h"
#include "import/plate_check_tables.h"

namespace luminex {

namespace {

constexpr const char* kCountsTableName = "counts.txt";
constexpr const char* kControlsTableName = "controls.txt";

}  // namespace

bool collectCheckTablesStage(ImportJob& job, const Reporter& /*report*/) {
    if (const ExportBlock* block = job.exportFile.block(kInstrumentWarningsBlock)) {
        for (InstrumentWarning& warning : instrumentWarningsOf(*block)) {
            job.exportWarnings.push_back({warning.line, std::move(warning.text)});
        }
    }
    if (const ExportBlock* counts = job.exportFile.block(kCountBlock)) {
        writeCountTable(job.countsTable, job.imported, *counts);
        job.checkTables.push_back({kCountsTableName, &job.countsTable});
    }
    const std::vector<ControlRange> ranges = controlRangesOf(job.exportFile, job.imported);
    if (!ranges.empty()) {
        writeControlTable(job.controlsTable, ranges);
        job.checkTables.push_back({kControlsTableName, &job.controlsTable});
    }
    return true;
}

bool writeCheckTablesStage(ImportJob& job, const Reporter& report) {
    for (const auto& [name, bytes] : job.checkTables) {
        OutputFile file(job.files);
        const SystemStatus opened = file.open(job.settings.outputFolder, name);
        if (opened.ok()) {
            file.append(bytes->view());
        }
        const SystemStatus written = opened.ok() ? file.commit() : opened;
        if (!written.ok()) {
            report.explain(pathInFolder(job.settings.outputFolder, name), "cannot write it: " + written.reason());
            return false;
        }
        job.writtenCheckTables.push_back(pathInFolder(job.settings.outputFolder, name));
    }
    return true;
}

}  // namespace luminex
