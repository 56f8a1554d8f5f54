// The study run on a file system held in memory, as the web page runs it
// (with its progress heard): the same console and the same files, byte for
// byte, as the recorded case of the program run on a disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/study_program.h"
#include "io/memory_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCase =
    fs::path(LUMINEX_PREP_E2E_FOLDER) / "study-cases" / "study_every_rule_against_an_earlier_guide_set";

// Every file under `folder` on the disk, by its path from `base` with "/".
void filesUnder(const fs::path& folder, const fs::path& base, std::map<std::string, std::string>& files) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(base).generic_string()] = readFile(entry.path());
        }
    }
}

// Every file under `folder` in memory, as above.
void filesUnder(const MemoryFileSystem& memory, const std::string& folder, std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    ASSERT_TRUE(memory.listFolder(folder, names).ok()) << folder;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (const std::string* bytes = memory.bytesOf(path)) {
            files[path] = *bytes;
        } else {
            filesUnder(memory, path, files);
        }
    }
}

TEST(StudyInMemory, WritesWhatTheProgramWritesOnADisk) {
    MemoryFileSystem memory;
    std::map<std::string, std::string> inputs;
    filesUnder(kCase / "in", kCase / "in", inputs);
    for (const auto& [path, bytes] : inputs) {
        memory.put(path, bytes);
    }
    // One plate after another: the memory's file system is for one thread,
    // so the case's own --jobs is left out.
    std::vector<std::string> arguments{"luminex-prep-study", "--jobs=1"};
    std::istringstream args(readFile(kCase / "args"));
    for (std::string line; std::getline(args, line);) {
        if (line == "-j") {
            std::getline(args, line);
            continue;
        }
        arguments.push_back(line);
    }
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    std::vector<std::string> steps;
    const StudyProgress progress = [&steps](const StudyStep& step) {
        const char* kinds[] = {"reading", "running", "tables"};
        steps.push_back(std::string(kinds[static_cast<int>(step.kind)]) + " " + std::to_string(step.number) + "/" +
                        std::to_string(step.count) + " " + step.name);
    };
    const int status = luminexPrepStudyMain(arguments, console, memory, progress);

    // Each export read, in the order found (numbers in names by value); each
    // plate that was imported run, in run order (plate11's file is no
    // export); then the study's tables.
    std::vector<std::string> expectedSteps;
    for (int k = 1; k <= 11; ++k) {
        expectedSteps.push_back("reading " + std::to_string(k) + "/11 exports/plate" + std::to_string(k) + ".csv");
    }
    for (int p = 1; p <= 10; ++p) {
        expectedSteps.push_back("running " + std::to_string(p) + "/11 plate" + std::to_string(p));
    }
    expectedSteps.push_back("tables 0/0 ");
    EXPECT_EQ(steps, expectedSteps);

    EXPECT_EQ(std::to_string(status) + "\n", readFile(kCase / "expected" / "status"));
    EXPECT_EQ(out.str(), readFile(kCase / "expected" / "stdout"));
    EXPECT_EQ(err.str(), readFile(kCase / "expected" / "stderr"));
    std::map<std::string, std::string> expected;
    filesUnder(kCase / "expected" / "files", kCase / "expected" / "files", expected);
    std::map<std::string, std::string> written;
    filesUnder(memory, "study", written);
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [path, bytes] : expected) {
        const auto found = written.find(path);
        ASSERT_NE(found, written.end()) << path;
        EXPECT_EQ(found->second, bytes) << path;
    }
}

}  // namespace
}  // namespace luminex::testing
