#include "cli/study_program.h"

#include <new>

#include "cli/study_options.h"
#include "io/stale_temporaries.h"
#include "report/reporter.h"
#include "study/study_run.h"

namespace luminex {

int luminexPrepStudyMain(const std::vector<std::string>& arguments, Console& console, const FileSystem& files,
                         const StudyProgress& progress) {
    const std::string programName = arguments.empty() ? "luminex-prep-study" : arguments[0];
    int status = kStudyRefused;
    try {
        StudySettings settings;
        const StudyOptionScan scan = scanStudyOptions(arguments, settings, console);
        status = scan.exitStatus;
        if (scan.startStudy) {
            // As the other programs do in their output folder: the study's
            // own tables are replaced there, so a study killed while writing
            // them leaves its temporary files there (each plate's folder is
            // swept as its import begins).
            const StaleTemporaries stale = removeStaleTemporaries(files, settings.outputFolder);
            if (!stale.empty()) {
                Reporter(console, programName).explain(describeStaleTemporaries(stale));
            }
            status = runStudy(settings, programName, console, files, progress);
        }
    } catch (const std::bad_alloc&) {
        Reporter(console, programName).explain("out of memory: the study is too large for this computer");
        status = kStudyRefused;
    }
    if (!finishConsole(console, programName) && status == kStudyDone) {
        status = kStudyNeedsAPerson;
    }
    return status;
}

}  // namespace luminex
