/*
 * Prepares the process, then returns luminexPrepMain's result as the exit code.
 */
#include "cli/convert_program.h"
#include "cli/standard_console.h"
#include "platform/env.h"

int main(int argc, char* argv[]) {
    luminex::prepareProcess();
    luminex::StandardConsole console;
    return luminex::luminexPrepMain(luminex::processArguments(argc, argv), console.console());
}
