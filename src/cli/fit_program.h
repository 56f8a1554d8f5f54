#ifndef LUMINEX_PREP_CLI_FIT_PROGRAM_H
#define LUMINEX_PREP_CLI_FIT_PROGRAM_H

#include <string>
#include <vector>

#include "io/windows_name_rules.h"
#include "platform/env.h"
#include "report/console.h"

namespace luminex {

// The whole luminex-prep-fit program: options, then the fit, through
// `files`. `arguments` is the command line, argument 0 the program's name.
// Returns the exit status (0, 1, 2 or 255). Callable in-process any number
// of times (tests, the web page); one call at a time per process, since
// output files draw their temporary names from one process-wide sequence.
int luminexPrepFitMain(const std::vector<std::string>& arguments, Console& console,
                       const FileSystem& files = programFileSystem());

}  // namespace luminex

#endif
