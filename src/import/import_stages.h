#ifndef LUMINEX_PREP_IMPORT_IMPORT_STAGES_H
#define LUMINEX_PREP_IMPORT_IMPORT_STAGES_H

#include <ostream>

#include "import/import_job.h"
#include "report/reporter.h"

namespace luminex {

// The stages of an import, in the order they run. Each reads what the
// earlier ones put into the job and adds its own part. A stage that
// refuses the import explains why through `report` and returns false;
// nothing has been written then. Warnings go into the job's lists, to be
// reported once the tables are written.
using ImportStage = bool (*)(ImportJob& job, const Reporter& report);

// Reads the export and its chosen per-well block.
bool readExportStage(ImportJob& job, const Reporter& report);
// Renames analytes as asked, and refuses names the converter cannot write.
bool checkAnalytesStage(ImportJob& job, const Reporter& report);
// Reads the roles file, if one is given.
bool readRolesStage(ImportJob& job, const Reporter& report);
// Gives every sample its ID and finds the standards, in level order.
bool assignIdsStage(ImportJob& job, const Reporter& report);
// Takes every sample's dilution and every analyte's unit from the export.
bool readWellFactsStage(ImportJob& job, const Reporter& report);
// Takes the expected concentrations: from a concentrations file, else the
// export's own block.
bool readConcentrationsStage(ImportJob& job, const Reporter& report);
// Warns of cells and samples a person should look at.
bool checkCellsStage(ImportJob& job, const Reporter& report);
// Writes the tables, all of them or none.
bool writeTablesStage(ImportJob& job, const Reporter& report);

// Explains the warnings of every file. True when there were any.
bool reportWarnings(const ImportJob& job, const Reporter& report);
// The summary of what was read and written, for standard output.
void printSummary(std::ostream& out, const ImportJob& job);

}  // namespace luminex

#endif
