// The converter as a WebAssembly module for the web page. The page's worker
// puts the two input files into the module's in-memory file system, calls
// luminex_prep_web_run with the command line, and reads back the console
// (standard output and standard error arrive line by line through the
// module's print and printErr) and the files the run wrote.
#include <string>
#include <vector>

#include "cli/program.h"
#include "cli/standard_console.h"
#include "platform/env.h"

// Runs the whole program on `argc` arguments (argument 0 the program's
// name), exactly as the command line would, and returns its exit status
// (255 for a refused input).
extern "C" int luminex_prep_web_run(int argc, char** argv) {
    luminex::prepareProcess();
    luminex::StandardConsole console;
    return luminex::luminexPrepMain(std::vector<std::string>(argv, argv + argc), console.console());
}
