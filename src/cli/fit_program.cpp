/*
 * Takes the fitter from its arguments to its exit status: scan the options, clear leftover
 * temporaries from the output folder, run the fit, finish the console. Running out of memory in
 * any of the first three becomes a refusal.
 */
#include "cli/fit_program.h"

#include <new>

#include "cli/fit_options.h"
#include "io/stale_temporaries.h"
#include "report/reporter.h"
#include "run/fit_run.h"

namespace luminex {

int luminexPrepFitMain(const std::vector<std::string>& arguments, Console& console, const FileSystem& files) {
    const std::string programName = arguments.empty() ? "luminex-prep-fit" : arguments[0];
    int status = kFitRefused;
    try {
        FitSettings settings;
        const FitOptionScan scan = scanFitOptions(arguments, settings, console);
        status = scan.exitStatus;
        if (scan.startFit) {
            // Has to follow the scan, which settles the output folder.
            const StaleTemporaries stale = removeStaleTemporaries(files, settings.outputFolder);
            if (!stale.empty()) {
                Reporter(console, programName).explain(describeStaleTemporaries(stale));
            }
            status = runFit(settings, programName, console, files);
        }
    } catch (const std::bad_alloc&) {
        Reporter(console, programName).explain("out of memory: the study is too large for this computer");
        status = kFitRefused;
    }
    // finishConsole stands first in the condition so that it runs whatever the status is. Its
    // failure changes only kFitDone; a refusal or usage error keeps its own status.
    if (!finishConsole(console, programName) && status == kFitDone) {
        status = kFitNeedsAPerson;
    }
    return status;
}

}  // namespace luminex
