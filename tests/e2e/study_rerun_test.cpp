// A study run again in its output folder: without --force it writes over no
// earlier study; with it the new study replaces the earlier one as a whole,
// its plates/ folder included, so that no plate of the earlier study stays
// beside the new tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/tool_runner.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExport = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports" / "flexmap3d_quan_native.csv";

// Every entry under `folder` by its path from there; a folder's bytes are
// empty.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        found[entry.path().lexically_relative(folder).generic_string()] =
            entry.is_regular_file() ? readFile(entry.path()) : std::string();
    }
    return found;
}

TEST(StudyRerun, WritesOverNoEarlierStudyWithoutForceAndReplacesItWholeWithIt) {
    TempDir work;
    fs::copy_file(kExport, work / "plate.csv");
    // --nmfi at a dilution the plate has no standard at: its warning names
    // the plate's folder where it ends up, not where it was staged.
    const ToolResult first = runTool(Program::Study, work.path(), {"--nmfi", "1:7", "plate.csv"});
    ASSERT_EQ(first.status, 2) << first.err;  // the plate's own checks fail, as its fit says
    EXPECT_NE(first.err.find((fs::path("study") / "plates" / "plate 3" / "concentrations.txt").string() +
                             ": warning: no standard at the dilution 1:7"),
              std::string::npos)
        << first.err;
    EXPECT_EQ(first.err.find(".luminex-prep-"), std::string::npos) << first.err;
    const std::map<std::string, std::string> written = treeOf(work / "study");
    ASSERT_EQ(written.count("plates/plate 3/fi.txt"), 1u);

    const ToolResult refused = runTool(Program::Study, work.path(), {"--nmfi", "1:7", "plate.csv"});
    EXPECT_EQ(refused.status, 255);
    EXPECT_NE(refused.err.find(std::string(": ") + (fs::path("study") / "study.txt").string() +
                               ": is there already, from an earlier study; give --force to replace that study "
                               "as a whole\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(treeOf(work / "study"), written);

    // A plate folder only the earlier study had goes with it.
    fs::create_directories(work / "study" / "plates" / "earlier plate");
    writeFile(work / "study" / "plates" / "earlier plate" / "fi.txt", "earlier\n");
    const ToolResult forced = runTool(Program::Study, work.path(), {"--force", "--nmfi", "1:7", "plate.csv"});
    EXPECT_EQ(forced.status, 2) << forced.err;
    EXPECT_EQ(forced.out, first.out);
    EXPECT_EQ(treeOf(work / "study"), written);
}

}  // namespace
}  // namespace luminex::testing
