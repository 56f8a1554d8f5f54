// The stage that writes the tables: all of them, or none.
#include "import/import_stages.h"
#include "io/output_file_set.h"

#include <algorithm>

#include "import/plate_check_tables.h"

namespace luminex {

// Settles the names first, then looks for files in the way, opens every output, fills them and
// commits them together. Each false return has explained its reason to `report`, and the paths set
// in `job` name written tables only when the result is true.
bool writeTablesStage(ImportJob& job, const Reporter& report) {
    const ImportSettings& settings = job.settings;
    const std::string& folder = settings.outputFolder;
    // The order here is the order of writing below: files[at] belongs to names[at], with the FI
    // table at 0, the concentration table at 1, then the dilution table if there is one, then the
    // check tables.
    std::vector<std::string> names{settings.fiFileName, settings.concFileName};
    if (job.imported.hasDilutions) {
        names.emplace_back(kDilutionTableName);
        job.dilutionsPath = pathInFolder(folder, kDilutionTableName);
    }
    for (const auto& [name, bytes] : job.checkTables) {
        names.emplace_back(name);
    }
    job.fiPath = pathInFolder(folder, settings.fiFileName);
    job.concPath = pathInFolder(folder, settings.concFileName);
    // A dilution, count or control table of an earlier import, beside the
    // tables of an export without that block, would give this plate's
    // samples another plate's.
    std::vector<std::string> stale;
    for (const char* optional : kOptionalTableNames) {
        const std::string path = pathInFolder(folder, optional);
        // A table that this import writes is left out, since opening it under its own name already
        // replaces it.
        if (std::find(names.begin(), names.end(), optional) == names.end() && job.files.exists(path)) {
            stale.push_back(path);
        }
    }
    // Every file in the way is explained before the return, so one run tells the user about them
    // all.
    if (!settings.force) {
        bool present = false;
        for (const std::string& name : names) {
            const std::string path = pathInFolder(folder, name);
            if (job.files.exists(path)) {
                report.explain(path, "is there already (perhaps edited by hand); give --force to replace it");
                present = true;
            }
        }
        for (const std::string& path : stale) {
            report.explain(path,
                           "is there already, but this export has no block to replace it with; give --force to "
                           "remove it");
            present = true;
        }
        if (present) {
            return false;
        }
    }
    OutputFileSet set(job.files);
    // Emptied with the replacement, not after it, so that no moment holds
    // the new tables beside an earlier import's.
    for (const char* optional : kOptionalTableNames) {
        // `stale` holds whole paths, but removeWith takes folder and name, so the names are walked
        // again and matched by path.
        if (std::find(stale.begin(), stale.end(), pathInFolder(folder, optional)) != stale.end()) {
            set.removeWith(folder, optional);
        }
    }
    std::vector<OutputFile*> files(names.size(), nullptr);
    for (std::size_t at = 0; at < names.size(); ++at) {
        const Status opened = set.open(folder, names[at], files[at]);
        if (!opened.ok()) {
            report.explain(pathInFolder(folder, names[at]),
                           "not written: " + opened.reason() + "; no file was replaced: each is as it was before");
            return false;
        }
    }
    writeFiTable(*files[0], job.imported);
    writeConcentrationTable(*files[1], job.imported);
    // The check tables start at 3 when there are dilutions, else at 2; they are walked in the same
    // order as when their names were added.
    std::size_t next = 2;
    if (job.imported.hasDilutions) {
        writeDilutionTable(*files[next++], job.imported);
    }
    for (const auto& [name, bytes] : job.checkTables) {
        files[next]->append(bytes->view());
        job.writtenCheckTables.push_back(pathInFolder(folder, names[next++]));
    }
    const OutputSetCommit result = set.commit();
    if (!result.ok()) {
        report.explain(result.failedPath, explainOutputSetCommit(result));
        return false;
    }
    // A commit that succeeded can still have something to explain; that becomes a warning and does
    // not fail the stage.
    if (!explainOutputSetCommit(result).empty()) {
        job.exportWarnings.push_back({0, "warning: the tables are written, but " + explainOutputSetCommit(result)});
    }
    job.removedTables = result.removed;
    return true;
}

}  // namespace luminex
