// The import's handling of where the tables go: another folder, other names,
// and tables that are already there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/import_program.h"
#include "platform/env.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExport = fs::path(LUMINEX_PREP_E2E_FOLDER) / "exports" / "flexmap3d_quan_native.csv";

// Runs the import in this process and returns its exit status. The program's name goes first, as
// in a real command line, so the arguments start at the second entry.
int import(const std::vector<std::string>& arguments, CapturedConsole& console) {
    std::vector<std::string> commandLine{"luminex-prep-import"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return luminexPrepImportMain(commandLine, console.console);
}

class ImportRun : public ::testing::Test {
protected:
    // Written by a relative name, which lands in the temporary folder because the members below
    // are constructed before SetUp runs.
    void SetUp() override { writeFile("plate.csv", readFile(kExport)); }

    // The order of these two matters: inFolder needs the path of folder, and being declared last
    // it is destroyed first, before the folder itself.
    TempDir folder;
    WorkingDirectory inFolder{folder.path()};
};

TEST_F(ImportRun, WritesIntoAnotherFolderUnderOtherNames) {
    fs::create_directory("tables");
    CapturedConsole console;
    // The options mix both spellings, --fi=name and --conc name.
    ASSERT_EQ(import({"-o", "tables", "--fi=plate3_fi.txt", "--conc", "plate3_conc.txt", "plate.csv"}, console), 0)
        << console.err.str();
    // The curves table keeps its own name, as only the other two were renamed.
    EXPECT_EQ(entriesOf("tables"),
              (std::vector<std::string>{"instrument_curves.txt", "plate3_conc.txt", "plate3_fi.txt"}));
    EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"plate.csv", "tables"}));
    const std::string wrote =
        "Wrote " + pathInFolder("tables", "plate3_fi.txt") + " and " + pathInFolder("tables", "plate3_conc.txt") + "\n";
    EXPECT_NE(console.out.str().find(wrote), std::string::npos) << console.out.str();
}

TEST_F(ImportRun, RefusesToReplaceTablesUnlessForcedAndThenReplacesBoth) {
    // Only one of the two tables exists beforehand. The refusal must still hold back the other, so
    // that no new fi.txt ends up beside an old exp_conc.txt.
    writeFile("exp_conc.txt", "edited by hand\r\n");
    CapturedConsole refused;
    EXPECT_EQ(import({"plate.csv"}, refused), 255);
    EXPECT_EQ(refused.err.str(),
              "luminex-prep-import: exp_conc.txt: is there already (perhaps edited by hand); give --force to "
              "replace it\n");
    EXPECT_EQ(readFile("exp_conc.txt"), "edited by hand\r\n");
    EXPECT_FALSE(fs::exists("fi.txt"));

    // A second console, so that its text holds nothing of the refused run.
    CapturedConsole forced;
    EXPECT_EQ(import({"--force", "plate.csv"}, forced), 0) << forced.err.str();
    EXPECT_NE(readFile("exp_conc.txt"), "edited by hand\r\n");
    EXPECT_TRUE(fs::exists("fi.txt"));
}

TEST_F(ImportRun, WritesNothingIntoAFolderThatIsNotThere) {
    CapturedConsole console;
    EXPECT_EQ(import({"-o", "missing", "plate.csv"}, console), 255);
    // The message is compared up to the colon only, because the reason after it depends on the
    // system.
    const std::string refusal = "luminex-prep-import: " + pathInFolder("missing", "fi.txt") + ": cannot write it: ";
    EXPECT_NE(console.err.str().find(refusal), std::string::npos) << console.err.str();
    // Neither the missing folder was created nor a table left in the current one.
    EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"plate.csv"}));
}

}  // namespace
}  // namespace luminex::testing
