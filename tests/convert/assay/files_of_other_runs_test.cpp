/*
 * Fills a temporary folder with files named like a run's output and checks which of them the note
 * lists. A file is listed when its name ends like an output file and the analyte before that
 * ending is not one of this run's.
 */
#include "convert/assay/files_of_other_runs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace luminex {
namespace {

TEST(FilesOfOtherRuns, AreNamedInOneNoteAndLeftAsTheyAre) {
    testing::TempDir folder;
    // "il-6_target.txt" belongs to IL-6 despite its case, and "fi.txt" and the ".old" file lack
    // the ending. That leaves four names.
    for (const char* name : {"IL-6_calibration.txt", "il-6_target.txt", "IL-10_target.txt", "IL-10_calibration.txt",
                             "IL-1b_target.txt", "fi.txt", "IL-6_calibration.txt.old", "_target.txt"}) {
        testing::writeFile(folder / name, "earlier");
    }
    // A folder is not counted, although its name has the ending.
    std::filesystem::create_directory(folder / "archive_calibration.txt");
    testing::CapturedConsole console;
    // The run's own input keeps its name out of the note.
    testing::writeFile(folder / "plate7_target.txt", "input");
    noteFilesOfOtherRuns({"IL-6", "TNF-a"}, {(folder / "plate7_target.txt").string()}, folder.path().string(),
                         systemFileSystem(), console.report);
    EXPECT_EQ(console.out.str(), "");
    EXPECT_EQ(console.err.str(),
              "luminex-prep: " + folder.path().string() +
                  ": note: this folder also holds 4 files of analytes this run does not have, from an earlier run, "
                  "maybe of another plate: \"IL-10_calibration.txt\", \"IL-10_target.txt\", \"IL-1b_target.txt\" and "
                  "\"_target.txt\"; they are left as they are\n");
    EXPECT_EQ(testing::readFile(folder / "IL-10_target.txt"), "earlier");

    testing::CapturedConsole quiet;
    // With no inputs given, "plate7" has to be an analyte to keep its file out, and the empty name
    // accounts for "_target.txt".
    noteFilesOfOtherRuns({"IL-6", "IL-10", "IL-1b", "", "plate7"}, {}, folder.path().string(), systemFileSystem(),
                         quiet.report);
    EXPECT_EQ(quiet.err.str(), "");
}

}  // namespace
}  // namespace luminex
