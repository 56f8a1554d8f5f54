// Whole runs of the executables over the fixture folders: the converter's
// in cases/ (and, for a Windows build, cases-windows/ as well), the
// importer's in import-cases/, the fitter's in fit-cases/, the study's in
// study-cases/. Each case folder
// holds:
//   args             the arguments, one per line (absent: none)
//   export           (importer) the name of an instrument export in exports/,
//                    copied into the work folder under that name
//   in/              files copied into an empty work folder before the run
//                    (with the folders they are in)
//   expected/stdout, expected/stderr (absent: empty), expected/status
//   expected/files/  every file the run creates or replaces, byte for byte,
//                    in the folders the run puts them in;
//                    the work folder must hold nothing else, and the files of
//                    in/ that are not listed there must come out unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/tool_runner.h"
#include "report/exit_status.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesFolder = fs::path(LUMINEX_PREP_E2E_FOLDER) / "cases";
// Cases of names and paths that only Windows treats so.
const fs::path kWindowsCasesFolder = fs::path(LUMINEX_PREP_E2E_FOLDER) / "cases-windows";
const fs::path kImportCasesFolder = fs::path(LUMINEX_PREP_E2E_FOLDER) / "import-cases";
const fs::path kFitCasesFolder = fs::path(LUMINEX_PREP_E2E_FOLDER) / "fit-cases";
const fs::path kStudyCasesFolder = fs::path(LUMINEX_PREP_E2E_FOLDER) / "study-cases";
const fs::path kExportsFolder = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports";

std::vector<std::string> caseNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readIfPresent(const fs::path& path) { return fs::exists(path) ? readFile(path) : std::string(); }

std::vector<std::string> argumentsOf(const fs::path& caseFolder) {
    std::vector<std::string> arguments;
    const std::string text = readIfPresent(caseFolder / "args");
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        arguments.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return arguments;
}

// Every file under `folder`, by its path inside it ("plates/P1/fi.txt").
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files[entry.path().lexically_relative(folder).generic_string()] = readFile(entry.path());
            }
        }
    }
    return files;
}

void runCase(Program program, const fs::path& caseFolder) {
    std::map<std::string, std::string> inputs = filesIn(caseFolder / "in");
    if (fs::exists(caseFolder / "export")) {
        std::string name = readFile(caseFolder / "export");
        name.erase(name.find_last_not_of("\r\n") + 1);
        inputs[name] = readFile(kExportsFolder / name);
    }
    TempDir work;
    for (const auto& [name, bytes] : inputs) {
        fs::create_directories((work / name).parent_path());
        writeFile(work / name, bytes);
    }

    const ToolResult result = runTool(program, work.path(), argumentsOf(caseFolder));

    // Windows words the system's reasons its own way, so its standard error
    // is only shown alongside a failure.
    SCOPED_TRACE(testingWindowsBuild() ? "standard error: " + result.err : std::string("native build"));
    EXPECT_EQ(result.out, readFile(caseFolder / "expected" / "stdout"));
    if (!testingWindowsBuild()) {
        EXPECT_EQ(result.err, readIfPresent(caseFolder / "expected" / "stderr"));
    }
    const int expectedStatus = std::stoi(readFile(caseFolder / "expected" / "status"));
    EXPECT_TRUE(isDocumentedExitCode(expectedStatus)) << "the case expects an undocumented status";
    EXPECT_EQ(result.status, expectedStatus);

    std::map<std::string, std::string> expectedFiles = inputs;
    for (const auto& [name, bytes] : filesIn(caseFolder / "expected" / "files")) {
        expectedFiles[name] = bytes;
    }
    const std::map<std::string, std::string> actualFiles = filesIn(work.path());
    for (const auto& [name, bytes] : expectedFiles) {
        const auto actual = actualFiles.find(name);
        if (actual == actualFiles.end()) {
            ADD_FAILURE() << "missing file " << name;
        } else {
            EXPECT_EQ(actual->second, bytes) << "in file " << name;
        }
    }
    for (const auto& [name, bytes] : actualFiles) {
        EXPECT_TRUE(expectedFiles.count(name) == 1) << "unexpected file " << name;
    }
}

class FixtureCase : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureCase, MatchesItsExpectedConsoleStatusAndFiles) { runCase(Program::Converter, kCasesFolder / GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, FixtureCase, ::testing::ValuesIn(caseNames(kCasesFolder)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

class WindowsFixtureCase : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowsFixtureCase, MatchesItsExpectedConsoleStatusAndFiles) {
    runCase(Program::Converter, kWindowsCasesFolder / GetParam());
}

INSTANTIATE_TEST_SUITE_P(WindowsCases, WindowsFixtureCase,
                         ::testing::ValuesIn(testingWindowsBuild() ? caseNames(kWindowsCasesFolder)
                                                                   : std::vector<std::string>{}),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowsFixtureCase);

class ImportFixtureCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ImportFixtureCase, MatchesItsExpectedConsoleStatusAndFiles) {
    runCase(Program::Importer, kImportCasesFolder / GetParam());
}

INSTANTIATE_TEST_SUITE_P(ImportCases, ImportFixtureCase, ::testing::ValuesIn(caseNames(kImportCasesFolder)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

class FitFixtureCase : public ::testing::TestWithParam<std::string> {};

TEST_P(FitFixtureCase, MatchesItsExpectedConsoleStatusAndFiles) {
    runCase(Program::Fitter, kFitCasesFolder / GetParam());
}

// The same expected files for every build: the files hold every number to
// its last digit, and the fit takes its exp, log and pow from its own copy
// rather than from each C library.
INSTANTIATE_TEST_SUITE_P(FitCases, FitFixtureCase, ::testing::ValuesIn(caseNames(kFitCasesFolder)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

class StudyFixtureCase : public ::testing::TestWithParam<std::string> {};

TEST_P(StudyFixtureCase, MatchesItsExpectedConsoleStatusAndFiles) {
    runCase(Program::Study, kStudyCasesFolder / GetParam());
}

INSTANTIATE_TEST_SUITE_P(StudyCases, StudyFixtureCase, ::testing::ValuesIn(caseNames(kStudyCasesFolder)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace luminex::testing
