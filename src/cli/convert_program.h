#ifndef LUMINEX_PREP_CLI_CONVERT_PROGRAM_H
#define LUMINEX_PREP_CLI_CONVERT_PROGRAM_H

#include <string>
#include <vector>

#include "io/windows_name_rules.h"
#include "platform/env.h"
#include "report/console.h"
#include "run/convert_settings.h"

namespace luminex {

// The whole program: options, then the run, through `files`. `arguments`
// is the command line, argument 0 the program's name. Returns the process
// exit code of the run's ExitStatus (0, 1, 2 or 255; see
// report/exit_status.h); only the caller ends the process.
//
// What may run at once: callable in-process any number of times (tests,
// fuzzing, the web page), but one call at a time per process: the option
// scanner uses getopt's process-wide state.
int luminexPrepMain(const std::vector<std::string>& arguments, Console& console,
                    const FileSystem& files = programFileSystem());

// The same, starting from `defaults` instead of the built-in settings: the
// command line then changes only what its options name. This is how an
// in-process caller sets what the command line cannot, such as
// `defaults.outputFolder`, the folder the files are written into (the
// fuzzers and the web page give each run a folder of its own instead of
// changing the current directory).
int luminexPrepMain(const std::vector<std::string>& arguments, const RunSettings& defaults, Console& console,
                    const FileSystem& files = programFileSystem());

}  // namespace luminex

#endif
