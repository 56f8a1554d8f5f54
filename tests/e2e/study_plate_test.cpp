// A study's plate against the three programs run by hand in a folder of its
// own: the same files, byte for byte, and the same console but for the
// program's name, so that running a study changes nothing of a plate's work.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/tool_runner.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExport = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports" / "flexmap3d_quan_native.csv";

std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readFile(entry.path());
    }
    return files;
}

std::vector<std::string> sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(StudyPlate, HoldsTheFilesOfTheThreeProgramsRunInItsFolder) {
    const std::vector<std::string> importOptions{"--statistic", "Net MFI", "--controls", "control (\\d+)"};
    TempDir byHand;
    fs::create_directories(byHand / "exports");
    fs::copy_file(kExport, byHand / "exports" / "plate.csv");
    std::vector<std::string> importArguments = importOptions;
    importArguments.push_back("exports/plate.csv");
    const ToolResult imported = runTool(Program::Importer, byHand.path(), importArguments);
    const ToolResult converted = runTool(Program::Converter, byHand.path(), {});
    const ToolResult fitted = runTool(Program::Fitter, byHand.path(), {});
    fs::remove_all(byHand / "exports");

    TempDir study;
    fs::create_directories(study / "exports");
    fs::copy_file(kExport, study / "exports" / "plate.csv");
    std::vector<std::string> studyArguments = importOptions;
    studyArguments.push_back("exports");
    const ToolResult studied = runTool(Program::Study, study.path(), studyArguments);
    ASSERT_EQ(studied.status, 2) << studied.err;  // the plate's own checks fail, as its fit says

    // The plate's folder is named by the export's Batch, as plate.txt gives it.
    std::map<std::string, std::string> plate = filesIn(study / "study" / "plates" / "plate 3");
    const std::map<std::string, std::string> logs{{"import.log", imported.out + imported.err},
                                                  {"convert.log", converted.out + converted.err},
                                                  {"fit.log", fitted.out + fitted.err}};
    for (const auto& [name, console] : logs) {
        ASSERT_EQ(plate.count(name), 1u) << name;
        if (!testingWindowsBuild()) {
            // The log interleaves the two streams as they were written, which
            // two captures cannot show: the same lines, in any order.
            EXPECT_EQ(sortedLines(plate[name]), sortedLines(console)) << name;
        }
        plate.erase(name);
    }
    EXPECT_EQ(plate, filesIn(byHand.path()));
}

}  // namespace
}  // namespace luminex::testing
