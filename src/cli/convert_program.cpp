/*
 * Takes the converter from its arguments to its exit code: options are scanned, leftover
 * temporaries removed, the conversion run and the console finished, in that order. A status is
 * carried through these steps, and each may replace it. Running out of memory is caught here and
 * becomes a refusal.
 */
#include "cli/convert_program.h"

#include <new>

#include "cli/convert_help_texts.h"
#include "cli/convert_options.h"
#include "io/recording_file_system.h"
#include "io/stale_temporaries.h"
#include "report/exit_status.h"
#include "report/reporter.h"
#include "run/convert_run.h"

namespace luminex {

int luminexPrepMain(const std::vector<std::string>& arguments, Console& console, const FileSystem& files) {
    return luminexPrepMain(arguments, RunSettings(), console, files);
}

int luminexPrepMain(const std::vector<std::string>& arguments, const RunSettings& defaults, Console& console,
                    const FileSystem& files) {
    const std::string programName = arguments.empty() ? "luminex-prep" : arguments[0];
    // Declared outside the try block so that the handler can still ask whether writing had begun
    // and which files were replaced.
    const RecordingFileSystem recorded(files);
    ExitStatus status = ExitStatus::Refused;
    try {
        RunSettings settings = defaults;
        const OptionScanResult scan = scanOptions(arguments, settings, console);
        // This stands only when no run starts; otherwise the outcome of the conversion overwrites
        // it.
        status = scan.exitStatus == 0 ? ExitStatus::Done : ExitStatus::Usage;
        if (scan.startRun) {
            // The clean-up uses `files` directly, so the recorder sees only what the conversion
            // does.
            const StaleTemporaries stale = removeStaleTemporaries(files, settings.outputFolder);
            if (!stale.empty()) {
                Reporter(console, programName).explain(describeStaleTemporaries(stale));
            }
            const ConversionOutcome outcome = runConversion(settings, programName, console, recorded);
            if (outcome.inputUnreadable) {
                printUsage(console.out, programName.c_str());
            }
            status = outcome.status;
        }
    } catch (const std::bad_alloc&) {
        // A study too large for the machine: the run's tables are released
        // by now, so there is memory again to say what happened.
        console.out << "*******ERROR: out of memory, please check......." << '\n';
        if (recorded.startedWriting()) {
            Reporter(console, programName)
                .explain("out of memory while writing the files: " + describeReplacedFiles(recorded));
        }
        status = ExitStatus::Refused;
    }
    // Placed after the handler so that lost messages are noticed on every path, including help,
    // usage errors and lack of memory.
    if (!finishConsole(console, programName)) {
        status = afterLostMessages(status);
    }
    return exitCode(status);
}

}  // namespace luminex
