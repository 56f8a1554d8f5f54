/*
 * Runs an import as an ordered list of stages over one shared ImportJob and stops at the first
 * that refuses, before any summary is printed.
 */
#include "run/import_run.h"

#include "import/design_stages.h"
#include "import/import_stages.h"
#include "report/reporter.h"
#include "run/run_stages.h"

namespace luminex {

int runImport(const ImportSettings& settings, const std::string& programName, Console& console,
              const FileSystem& files) {
    const Reporter report(console, programName);
    ImportJob job(settings, files);
    static const ImportStage kStages[] = {
        readExportStage,    checkAnalytesStage,      applyLayoutStage,
        readRolesStage,     applyNamePatternsStage,  assignIdsStage,
        readWellFactsStage, readConcentrationsStage, deriveSeriesConcentrationsStage,
        checkCellsStage,    collectCheckTablesStage, writeTablesStage,
    };
    if (!runStages(kStages, job, report)) {
        return kImportRefused;
    }
    // The warnings are reported before the summary, and the result is kept because warnings alone
    // decide between kImportDone and kImportNeedsAPerson.
    const bool warned = reportWarnings(job, report);
    printSummary(console.out, job);
    return warned ? kImportNeedsAPerson : kImportDone;
}

}  // namespace luminex
