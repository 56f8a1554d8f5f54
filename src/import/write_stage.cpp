// The stage that writes the tables.
#include "import/import_stages.h"

namespace luminex {

bool writeTablesStage(ImportJob& job, const Reporter& report) {
    const ImportSettings& settings = job.settings;
    job.fiPath = pathInFolder(settings.outputFolder, settings.fiFileName);
    job.concPath = pathInFolder(settings.outputFolder, settings.concFileName);
    if (!settings.force) {
        bool present = false;
        for (const std::string& path : {job.fiPath, job.concPath}) {
            if (job.files.exists(path)) {
                report.explain(path, "is there already (perhaps edited by hand); give --force to replace it");
                present = true;
            }
        }
        if (present) {
            return false;
        }
    }
    OutputFile fiFile(job.files);
    OutputFile concFile(job.files);
    for (const auto& [file, name] : {std::pair{&fiFile, &settings.fiFileName}, {&concFile, &settings.concFileName}}) {
        const SystemStatus opened = file->open(settings.outputFolder, *name);
        if (!opened.ok()) {
            report.explain(pathInFolder(settings.outputFolder, *name), "cannot write it: " + opened.reason());
            return false;
        }
    }
    writeFiTable(fiFile, job.imported);
    writeConcentrationTable(concFile, job.imported);
    const SystemStatus fiWritten = fiFile.commit();
    const SystemStatus concWritten = fiWritten.ok() ? concFile.commit() : SystemStatus();
    if (!fiWritten.ok() || !concWritten.ok()) {
        const std::string& failed = fiWritten.ok() ? job.concPath : job.fiPath;
        report.explain(failed, "cannot write it: " + (fiWritten.ok() ? concWritten : fiWritten).reason() +
                                   (fiWritten.ok() ? "; " + job.fiPath + " was written" : ""));
        return false;
    }
    return true;
}

}  // namespace luminex
