/*
 * Prepares the process first, then returns the study program's status as the exit status.
 */
#include "cli/standard_console.h"
#include "cli/study_program.h"
#include "platform/env.h"

int main(int argc, char* argv[]) {
    luminex::prepareProcess();
    luminex::StandardConsole console;
    return luminex::luminexPrepStudyMain(luminex::processArguments(argc, argv), console.console());
}
