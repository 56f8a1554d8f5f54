#ifndef LUMINEX_PREP_TESTS_E2E_TOOL_RUNNER_H
#define LUMINEX_PREP_TESTS_E2E_TOOL_RUNNER_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace luminex::testing {

struct ToolResult {
    std::string out;
    std::string err;
    // The exit status (0 to 255), or 1000 plus the signal number when the
    // process was killed, so a crash never passes for an exit status.
    int status;
};

constexpr int kKilledBySignal = 1000;

// How the child process is set up, beyond its arguments.
struct ToolLimits {
    std::size_t addressSpace = 0;  // bytes; 0: no limit
    std::size_t fileSize = 0;      // bytes any file may grow to; 0: no limit
    // Where standard output goes: "" captures it; "closed" starts the
    // process without it; any other text is a file to open.
    std::string standardOutput;
    // A signal sent to the process as soon as a temporary output file
    // (".luminex-prep-...") appears in the work folder; 0: none. Not under
    // Wine.
    int signalWhileWriting = 0;
};

// The programs under test.
enum class Program { Converter, Importer, Fitter, Study };

// The name a program is run under (its argument 0).
const char* nameOf(Program program);

// True when the programs under test are a Windows build, run under Wine:
// LUMINEX_PREP_E2E_WINDOWS_BIN names the folder of the .exe files (and
// LUMINEX_PREP_E2E_WINE the wine loader, /usr/lib/wine/wine64 if unset).
// Their standard output then has "\r\n" read as "\n" and their full path as
// argument 0 read as their name; their standard error holds Windows' own
// wording of reasons.
bool testingWindowsBuild();

// Runs the real executable of `program` in `workDirectory` with the given
// arguments, argument 0 being its name, and collects what it printed. Under
// Wine, a run that Wine's loader gave up on before the program started is
// made again, three times at most.
ToolResult runTool(Program program, const std::filesystem::path& workDirectory,
                   const std::vector<std::string>& arguments, const ToolLimits& limits = {});

// The same for the converter.
inline ToolResult runTool(const std::filesystem::path& workDirectory, const std::vector<std::string>& arguments,
                          const ToolLimits& limits = {}) {
    return runTool(Program::Converter, workDirectory, arguments, limits);
}

}  // namespace luminex::testing

#endif
