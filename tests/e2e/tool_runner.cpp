#include "e2e/tool_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace luminex::testing {

namespace {

bool limit(int resource, std::size_t bytes) {
    const struct rlimit value = {bytes, bytes};
    return bytes == 0 || ::setrlimit(resource, &value) == 0;
}

// In the child: standard output as asked for. False on a failure.
bool redirectOutput(const std::string& standardOutput, const std::string& capture) {
    if (standardOutput == "closed") {
        return ::close(STDOUT_FILENO) == 0;
    }
    const std::string& path = standardOutput.empty() ? capture : standardOutput;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    return fd >= 0 && ::dup2(fd, STDOUT_FILENO) >= 0;
}

}  // namespace

ToolResult runTool(const std::filesystem::path& workDirectory, const std::vector<std::string>& arguments,
                   const ToolLimits& limits) {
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
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errFd < 0 || ::dup2(errFd, STDERR_FILENO) < 0 || ::chdir(workDirectory.c_str()) != 0 ||
            !limit(RLIMIT_AS, limits.addressSpace) || !limit(RLIMIT_FSIZE, limits.fileSize) ||
            !redirectOutput(limits.standardOutput, outPath)) {
            ::_exit(127);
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
    result.out = limits.standardOutput.empty() ? readFile(outPath) : "";
    result.err = readFile(errPath);
    return result;
}

}  // namespace luminex::testing
