#ifndef LUMINEX_PREP_CLI_IMPORT_PROGRAM_H
#define LUMINEX_PREP_CLI_IMPORT_PROGRAM_H

#include <string>
#include <vector>

#include "io/windows_name_rules.h"
#include "platform/env.h"
#include "report/console.h"

namespace luminex {

// The whole luminex-prep-import program: options, then the import, through
// `files`. `arguments` is the command line, argument 0 the program's name.
// Returns the exit status (0, 1, 2 or 255; see report/exit_status.h).
// Callable in-process any number of times (tests, fuzzing). What may run at
// once: its option scanner keeps no process-wide state and the temporary
// names are drawn thread-safely, so calls with consoles and file systems of
// their own may run on different threads; two runs that write into one
// folder at once would replace each other's files.
int luminexPrepImportMain(const std::vector<std::string>& arguments, Console& console,
                          const FileSystem& files = programFileSystem());

}  // namespace luminex

#endif
