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

// Runs the real luminex-prep executable in `workDirectory` with the given
// arguments, argv[0] being "luminex-prep", and collects what it printed.
// A non-zero `addressSpaceLimit` caps the process's memory, in bytes.
ToolResult runTool(const std::filesystem::path& workDirectory, const std::vector<std::string>& arguments,
                   std::size_t addressSpaceLimit = 0);

}  // namespace luminex::testing

#endif
