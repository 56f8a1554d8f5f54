/*
 * Carries one import from command line to exit status: the scan fills the settings, leftover
 * temporaries in the output folder are cleared, and the import runs with those settings. Running
 * out of memory becomes a refusal, and the console is finished on every path that reaches the end.
 */
#include "cli/import_program.h"

#include <new>

#include "cli/import_options.h"
#include "io/stale_temporaries.h"
#include "report/reporter.h"
#include "run/import_run.h"

namespace luminex {

int luminexPrepImportMain(const std::vector<std::string>& arguments, Console& console, const FileSystem& files) {
    const std::string programName = arguments.empty() ? "luminex-prep-import" : arguments[0];
    int status = kImportRefused;
    try {
        ImportSettings settings;
        const ImportOptionScan scan = scanImportOptions(arguments, settings, console);
        status = scan.exitStatus;
        if (scan.startImport) {
            // This has to follow the scan, which may change the output folder, and precede the
            // import.
            const StaleTemporaries stale = removeStaleTemporaries(files, settings.outputFolder);
            if (!stale.empty()) {
                Reporter(console, programName).explain(describeStaleTemporaries(stale));
            }
            status = runImport(settings, programName, console, files);
        }
    } catch (const std::bad_alloc&) {
        Reporter(console, programName).explain("out of memory: the export is too large for this computer");
        status = kImportRefused;
    }
    // Lost messages only lower a done import; a refusal keeps its own status.
    if (!finishConsole(console, programName) && status == kImportDone) {
        status = kImportNeedsAPerson;
    }
    return status;
}

}  // namespace luminex
