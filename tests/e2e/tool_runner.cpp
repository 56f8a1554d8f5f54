#include "e2e/tool_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/test_support.h"

namespace luminex::testing {

ToolResult runTool(const std::filesystem::path& workDirectory, const std::vector<std::string>& arguments,
                   std::size_t addressSpaceLimit) {
    // The captured streams live outside the work folder, whose contents the
    // tests compare file by file.
    TempDir captures;
    const std::string outPath = (captures / "stdout").string();
    const std::string errPath = (captures / "stderr").string();

    std::vector<std::string> argumentStorage{"luminex-prep"};
    argumentStorage.insert(argumentStorage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentStorage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0 ||
            ::chdir(workDirectory.c_str()) != 0) {
            ::_exit(127);
        }
        if (addressSpaceLimit != 0) {
            const struct rlimit limit = {addressSpaceLimit, addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) {
                ::_exit(127);
            }
        }
        ::execv(LUMINEX_PREP_EXECUTABLE, argv.data());
        ::_exit(127);
    }
    int waitStatus = 0;
    ToolResult result{"", "", -1};
    if (child < 0 || ::waitpid(child, &waitStatus, 0) != child) {
        return result;
    }
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kKilledBySignal + WTERMSIG(waitStatus);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace luminex::testing
