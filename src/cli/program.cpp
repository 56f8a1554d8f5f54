#include "cli/program.h"

#include <new>

#include "cli/help_texts.h"
#include "cli/option_scan.h"
#include "report/reporter.h"
#include "run/run.h"

namespace luminex {

int luminexPrepMain(const std::vector<std::string>& arguments, Console& console, const FileSystem& files) {
    const std::string programName = arguments.empty() ? "luminex-prep" : arguments[0];
    int status = kRunRefusedInput;
    try {
        RunSettings settings;
        const OptionScanResult scan = scanOptions(arguments, settings, console);
        status = scan.exitStatus;
        if (scan.startRun) {
            const ConversionOutcome outcome = runConversion(settings, programName, console, files);
            if (outcome.inputUnreadable) {
                printUsage(console.out, programName.c_str());
            }
            status = outcome.status;
        }
    } catch (const std::bad_alloc&) {
        // A study too large for the machine: the run's tables are released
        // by now, so there is memory again to say what happened.
        console.out << "*******ERROR: out of memory, please check......." << '\n';
        status = kRunRefusedInput;
    }
    if (!finishConsole(console, programName) && status == kRunSucceeded) {
        status = kRunIncomplete;
    }
    return status;
}

int processExitStatus(int runStatus) { return runStatus < 0 ? 255 : runStatus; }

}  // namespace luminex
