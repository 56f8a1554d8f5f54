#include "e2e/tool_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/test_support.h"

namespace luminex::testing {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const std::string kWindowsBin = environment("LUMINEX_PREP_E2E_WINDOWS_BIN");

// What Wine shows as argument 0: the .exe's full Windows path.
std::string windowsPathOf(const std::string& path) {
    std::string windows = "Z:" + std::filesystem::absolute(path).lexically_normal().string();
    for (char& c : windows) {
        c = c == '/' ? '\\' : c;
    }
    return windows;
}

std::string windowsExeOf(Program program) {
    return (std::filesystem::absolute(kWindowsBin) / (std::string(nameOf(program)) + ".exe")).string();
}

std::string readAsUnix(const std::string& text, Program program) {
    std::string asUnix;
    const std::string shownName = windowsPathOf(windowsExeOf(program));
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, shownName.size(), shownName) == 0) {
            asUnix += nameOf(program);
            at += shownName.size() - 1;
        } else if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            asUnix += text[at];
        }
    }
    return asUnix;
}

bool holdsTemporaryFile(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().rfind(".luminex-prep-", 0) == 0) {
            return true;
        }
    }
    return false;
}

// In the parent: waits until `child` has a temporary file in `folder`, then
// sends it `signalNumber`; gives up when the child ends first.
void signalWhileWriting(pid_t child, const std::filesystem::path& folder, int signalNumber) {
    for (;;) {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
            return;  // it ended before writing
        }
        if (holdsTemporaryFile(folder)) {
            ::kill(child, signalNumber);
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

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

ToolResult runOnce(Program program, const std::filesystem::path& workDirectory,
                   const std::vector<std::string>& arguments, const ToolLimits& limits) {
    // The captured streams live outside the work folder, whose contents the
    // tests compare file by file.
    TempDir captures;
    const std::string outPath = (captures / "stdout").string();
    const std::string errPath = (captures / "stderr").string();

    std::vector<std::string> argumentStorage{nameOf(program)};
    std::string executable = program == Program::Converter  ? LUMINEX_PREP_EXECUTABLE
                             : program == Program::Importer ? LUMINEX_PREP_IMPORT_EXECUTABLE
                             : program == Program::Fitter   ? LUMINEX_PREP_FIT_EXECUTABLE
                                                            : LUMINEX_PREP_STUDY_EXECUTABLE;
    if (testingWindowsBuild()) {
        const std::string wine = environment("LUMINEX_PREP_E2E_WINE");
        executable = wine.empty() ? "/usr/lib/wine/wine64" : wine;
        argumentStorage = {executable, windowsExeOf(program)};
    }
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
        if (testingWindowsBuild()) {
            // Wine turns the arguments into UTF-16 by the locale's encoding.
            ::setenv("LANG", "C.UTF-8", 1);
            ::setenv("WINEDEBUG", "-all", 1);
        }
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    int waitStatus = 0;
    ToolResult result{"", "", -1};
    if (child > 0 && limits.signalWhileWriting != 0) {
        signalWhileWriting(child, workDirectory, limits.signalWhileWriting);
    }
    if (child < 0 || ::waitpid(child, &waitStatus, 0) != child) {
        return result;
    }
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kKilledBySignal + WTERMSIG(waitStatus);
    result.out = limits.standardOutput.empty() ? readFile(outPath) : "";
    result.err = readFile(errPath);
    if (testingWindowsBuild()) {
        result.out = readAsUnix(result.out, program);
        result.err = readAsUnix(result.err, program);
    }
    return result;
}

// Wine's loader reports its own failures (no server to connect to, a prefix
// being set up) as "wine: ..." or "wine client error: ..." and exits before
// the program has run; the programs under test never begin a line so. On a
// loaded machine it may also end in status 1 without a word, which no
// program under test does: each says why it ends in 1.
bool wineCouldNotStart(const ToolResult& result) {
    return testingWindowsBuild() && result.out.empty() &&
           (result.err.compare(0, 4, "wine") == 0 || (result.err.empty() && result.status == 1));
}

}  // namespace

const char* nameOf(Program program) {
    return program == Program::Converter  ? "luminex-prep"
           : program == Program::Importer ? "luminex-prep-import"
           : program == Program::Fitter   ? "luminex-prep-fit"
                                          : "luminex-prep-study";
}

bool testingWindowsBuild() { return !kWindowsBin.empty(); }

ToolResult runTool(Program program, const std::filesystem::path& workDirectory,
                   const std::vector<std::string>& arguments, const ToolLimits& limits) {
    ToolResult result = runOnce(program, workDirectory, arguments, limits);
    for (int attempt = 1; attempt < 4 && wineCouldNotStart(result); ++attempt) {
        result = runOnce(program, workDirectory, arguments, limits);
    }
    return result;
}

}  // namespace luminex::testing
