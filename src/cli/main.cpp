/*
 * Runs the converter on the process's standard streams and turns its status into an exit status.
 */
#include "cli/program.h"
#include "cli/standard_console.h"
#include "platform/env.h"

int main(int argc, char* argv[]) {
    luminex::prepareProcess();
    luminex::StandardConsole console;
    const int status = luminex::luminexPrepMain(luminex::processArguments(argc, argv), console.console());
    return luminex::processExitStatus(status);
}
