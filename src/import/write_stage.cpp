// The stage that writes the tables: all of them, or none.
#include "import/import_stages.h"
#include "import/table_set.h"

namespace luminex {

bool writeTablesStage(ImportJob& job, const Reporter& report) {
    const ImportSettings& settings = job.settings;
    job.fiPath = pathInFolder(settings.outputFolder, settings.fiFileName);
    job.concPath = pathInFolder(settings.outputFolder, settings.concFileName);
    std::vector<std::string> paths{job.fiPath, job.concPath};
    if (job.imported.hasDilutions) {
        job.dilutionsPath = pathInFolder(settings.outputFolder, kDilutionTableName);
        paths.push_back(job.dilutionsPath);
    }
    if (!settings.force) {
        bool present = false;
        for (const std::string& path : paths) {
            if (job.files.exists(path)) {
                report.explain(path, "is there already (perhaps edited by hand); give --force to replace it");
                present = true;
            }
        }
        if (present) {
            return false;
        }
    }
    ByteBuffer fi;
    ByteBuffer concentrations;
    ByteBuffer dilutions;
    writeFiTable(fi, job.imported);
    writeConcentrationTable(concentrations, job.imported);
    std::vector<PendingTable> tables{{settings.fiFileName, &fi}, {settings.concFileName, &concentrations}};
    if (job.imported.hasDilutions) {
        writeDilutionTable(dilutions, job.imported);
        tables.push_back({kDilutionTableName, &dilutions});
    }
    return writeTablesTogether(job.files, settings.outputFolder, tables, report);
}

}  // namespace luminex
