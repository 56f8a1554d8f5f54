// No run leaves its temporary files behind: a run ended by a signal removes
// them before it ends, and a later run removes those of a run that was
// killed outright.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/tool_runner.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> temporaryEntries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const std::string& name : entriesOf(folder)) {
        if (name.rfind(".luminex-prep-", 0) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

// A plate whose files take a while to write: 100 analytes (two passes of
// files at once) and `targets` target wells.
void writeLargePlate(const TempDir& work, int targets) {
    std::string header = "ID\tName\tDescription";
    std::string cells;
    for (int analyte = 1; analyte <= 100; ++analyte) {
        header += "\tAnalyte" + std::to_string(analyte);
        cells += "\t" + std::to_string(1000 + analyte);
    }
    std::string descriptions;
    std::string wells;
    for (int target = 1; target <= targets; ++target) {
        const std::string id = "X" + std::to_string(target);
        descriptions += id + "\tUnk\tDonor\n";
        wells += id + "\tUnk\tA1" + cells + "\n";
    }
    writeFile(work / "fi.txt",
              "run\n\n" + header + "\n" + descriptions + "\n" + header + "\nB\nS1\tStd1\tA1" + cells + "\n" + wells);
    writeFile(work / "exp_conc.txt", "run\n\n" + header + "\nU\nS1\tStd1\t" + cells + "\n\n" + header + "\n");
}

struct SignalCase {
    const char* name;
    int signalNumber;
};

class EndedBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, RemovesItsTemporaryFilesAndEndsByTheSignal) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "POSIX signals";
    }
    TempDir work;
    writeLargePlate(work, 50000);
    ToolLimits limits;
    limits.signalWhileWriting = GetParam().signalNumber;
    const ToolResult result = runTool(work.path(), {}, limits);
    EXPECT_EQ(result.status, kKilledBySignal + GetParam().signalNumber) << result.err;
    EXPECT_EQ(temporaryEntries(work.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(TerminalAndSystemSignals, EndedBySignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// The id of a process that has ended.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(LeftBehind, ALaterRunRemovesTheTemporaryFilesOfEndedRunsOnly) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "process ids of this system";
    }
    TempDir work;
    writeLargePlate(work, 1);
    const std::string ended = ".luminex-prep-" + std::to_string(endedProcessId()) + "-abc123";
    // This test's own process is running; a kept earlier file is never a
    // leftover, whoever kept it.
    const std::string running = ".luminex-prep-" + std::to_string(::getpid()) + "-def456";
    const std::string earlier = ended + ".earlier";
    for (const std::string& name : {ended, running, earlier}) {
        writeFile(work / name, "partial");
    }
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "luminex-prep: removed 1 temporary file left by a run that ended before it finished "
              "writing: " +
                  ended + "; kept " + earlier +
                  ": a run that ended while replacing files left the earlier copy of one of them there\n");
    std::vector<std::string> kept{earlier, running};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(temporaryEntries(work.path()), kept);
}

// A replacement that a kill cut short after moving curves.txt aside and
// putting its new file in place, and report.html (a name with no earlier
// file), but before qc.txt: every program's next run in that folder (the
// study's, when it is the study's output folder) puts the earlier set back
// before anything else, and says so.
TEST(LeftBehind, EveryProgramsNextRunMendsAReplacementAKillCutShort) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "process ids of this system";
    }
    struct Case {
        Program program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {{Program::Converter, {}},
                          {Program::Importer, {"missing.csv"}},
                          {Program::Fitter, {}},
                          {Program::Study, {"-o", ".", "missing.csv"}}};
    for (const Case& c : cases) {
        TempDir work;
        writeLargePlate(work, 1);
        const std::string ended = ".luminex-prep-" + std::to_string(endedProcessId()) + "-";
        writeFile(work / "curves.txt", "new curves\n");
        writeFile(work / (ended + "aaaaaa.earlier"), "earlier curves\n");
        writeFile(work / "report.html", "new report\n");
        writeFile(work / "qc.txt", "earlier qc\n");
        writeFile(work / (ended + "dddddd"), "new qc\n");
        writeFile(work / (ended + "jjjjjj.replacing"),
                  "luminex-prep: these files are being replaced together\n"
                  "curves.txt\t" +
                      ended + "bbbbbb\t" + ended + "aaaaaa.earlier\nreport.html\t" + ended + "eeeeee\t\nqc.txt\t" +
                      ended + "dddddd\t" + ended + "cccccc.earlier\nend\n");
        const ToolResult result = runTool(c.program, work.path(), c.arguments);
        const std::string said = std::string(nameOf(c.program)) +
                                 ": mended the files a run left half replaced when it ended: put back the earlier "
                                 "curves.txt; removed the new report.html, which had no earlier file\n";
        EXPECT_EQ(result.err.substr(0, said.size()), said) << result.err;
        EXPECT_EQ(readFile(work / "curves.txt"), "earlier curves\n");
        EXPECT_EQ(readFile(work / "qc.txt"), "earlier qc\n");
        EXPECT_FALSE(fs::exists(work / "report.html"));
        EXPECT_EQ(temporaryEntries(work.path()), std::vector<std::string>{}) << nameOf(c.program);
    }
}

}  // namespace
}  // namespace luminex::testing
