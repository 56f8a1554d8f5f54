// The stage that writes the tables: all of them, or none.
#include "import/import_stages.h"
#include "io/output_file_set.h"

namespace luminex {

bool writeTablesStage(ImportJob& job, const Reporter& report) {
    const ImportSettings& settings = job.settings;
    const std::string& folder = settings.outputFolder;
    std::vector<std::string> names{settings.fiFileName, settings.concFileName};
    if (job.imported.hasDilutions) {
        names.emplace_back(kDilutionTableName);
        job.dilutionsPath = pathInFolder(folder, kDilutionTableName);
    }
    job.fiPath = pathInFolder(folder, settings.fiFileName);
    job.concPath = pathInFolder(folder, settings.concFileName);
    // A dilution table of an earlier import, beside tables of an export
    // without dilutions, would give this plate's samples another's.
    const std::string staleDilutions =
        job.imported.hasDilutions ? std::string() : pathInFolder(folder, kDilutionTableName);
    const bool stale = !staleDilutions.empty() && job.files.exists(staleDilutions);
    if (!settings.force) {
        bool present = false;
        for (const std::string& name : names) {
            const std::string path = pathInFolder(folder, name);
            if (job.files.exists(path)) {
                report.explain(path, "is there already (perhaps edited by hand); give --force to replace it");
                present = true;
            }
        }
        if (stale) {
            report.explain(staleDilutions,
                           "is there already, but this export has no Dilution Factor block to "
                           "replace it with; give --force to remove it");
            present = true;
        }
        if (present) {
            return false;
        }
    }
    OutputFileSet set(job.files);
    std::vector<OutputFile*> files(names.size(), nullptr);
    for (std::size_t at = 0; at < names.size(); ++at) {
        const SystemStatus opened = set.open(folder, names[at], files[at]);
        if (!opened.ok()) {
            report.explain(pathInFolder(folder, names[at]),
                           "not written: " + opened.reason() + "; no file was replaced: each is as it was before");
            return false;
        }
    }
    writeFiTable(*files[0], job.imported);
    writeConcentrationTable(*files[1], job.imported);
    if (job.imported.hasDilutions) {
        writeDilutionTable(*files[2], job.imported);
    }
    const OutputSetCommit result = set.commit();
    if (!result.ok()) {
        report.explain(result.failedPath, explainOutputSetCommit(result));
        return false;
    }
    if (!result.backupsLeft.empty()) {
        job.exportWarnings.push_back({0, "warning: the tables are written, but " + explainOutputSetCommit(result)});
    }
    if (stale) {
        const SystemStatus removed = job.files.remove(staleDilutions);
        if (removed.ok()) {
            job.removedDilutions = staleDilutions;
        } else {
            job.exportWarnings.push_back({0, "warning: " + staleDilutions +
                                                 ", the dilution table of an earlier import, could not be removed (" +
                                                 removed.reason() + "): remove it by hand"});
        }
    }
    return true;
}

}  // namespace luminex
