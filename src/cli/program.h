#ifndef LUMINEX_PREP_CLI_PROGRAM_H
#define LUMINEX_PREP_CLI_PROGRAM_H

#include <string>
#include <vector>

#include "platform/env.h"
#include "report/console.h"

namespace luminex {

// The whole program: options, then the run, through `files`. `arguments`
// is the command line, argument 0 the program's name. Returns the run's
// status (-1 for a refused input); only the caller ends the process.
// Callable in-process any number of times (tests, fuzzing, the web page).
int luminexPrepMain(const std::vector<std::string>& arguments, Console& console,
                    const FileSystem& files = systemFileSystem());

// The process exit status for a run's status: -1 becomes 255, which every
// system reports alike.
int processExitStatus(int runStatus);

}  // namespace luminex

#endif
