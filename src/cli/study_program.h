#ifndef LUMINEX_PREP_CLI_STUDY_PROGRAM_H
#define LUMINEX_PREP_CLI_STUDY_PROGRAM_H

#include <string>
#include <vector>

#include "io/windows_name_rules.h"
#include "platform/env.h"
#include "report/console.h"
#include "study/study_progress.h"

namespace luminex {

// The whole luminex-prep-study program: options, then the study, through
// `files`. `arguments` is the command line, argument 0 the program's name.
// Returns the exit status (0, 1, 2 or 255). Callable in-process any number
// of times; the plates' runs on its threads share no state but the file
// system and the process-wide table of temporary files, which is safe to
// change from several threads. `progress`, when set, hears each step of
// the study as it begins (see StudyStep), from those threads.
int luminexPrepStudyMain(const std::vector<std::string>& arguments, Console& console,
                         const FileSystem& files = programFileSystem(), const StudyProgress& progress = {});

}  // namespace luminex

#endif
