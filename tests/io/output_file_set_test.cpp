// A set of output files is committed as one: every earlier file stays until
// all the new ones are in place, and a failure at any step leaves every
// name as it was or says which name holds which file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/output_file_set.h"
#include "support/fault_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const std::string kEarlierTable = "the earlier table\n";

class OutputSet : public ::testing::Test {
protected:
    // Commits "table.txt" (which holds an earlier file) and "companion.txt"
    // (which does not) through `files`.
    OutputSetCommit commitBoth(const FileSystem& files) {
        OutputFileSet set(files);
        for (const char* name : {"table.txt", "companion.txt"}) {
            OutputFile* file = nullptr;
            const Status opened = set.open(folder.path().string(), name, file);
            EXPECT_TRUE(opened.ok()) << opened.reason();
            if (file != nullptr) {
                file->append(std::string("new ") + name);
            }
        }
        return set.commit();
    }

    std::string path(const char* name) const { return (folder / name).string(); }

    void SetUp() override { writeFile(folder / "table.txt", kEarlierTable); }

    TempDir folder;
};

TEST_F(OutputSet, PutsEveryFileInPlaceAndKeepsNoCopy) {
    const OutputSetCommit result = commitBoth(systemFileSystem());
    ASSERT_TRUE(result.ok()) << result.status.reason();
    EXPECT_EQ(readFile(folder / "table.txt"), "new table.txt");
    EXPECT_EQ(readFile(folder / "companion.txt"), "new companion.txt");
    EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"companion.txt", "table.txt"}));
    EXPECT_EQ(explainOutputSetCommit(result), "");
}

// Each step that can fail, on either file: every name is then as before.
struct StepCase {
    const char* title;
    FileOperation operation;
    const char* file;
};

class OutputSetStep : public OutputSet, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OutputSetStep, FailingLeavesEveryNameAsItWas) {
    FaultFileSystem files;
    files.failOn(GetParam().operation, GetParam().file, "No space left on device", 0, 1);
    const OutputSetCommit result = commitBoth(files);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedPath, path(GetParam().file));
    EXPECT_EQ(result.status.reason(), "No space left on device");
    EXPECT_TRUE(result.newFiles.empty());
    EXPECT_TRUE(result.earlierFilesKeptAs.empty());
    EXPECT_EQ(readFile(folder / "table.txt"), kEarlierTable);
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"table.txt"});
    EXPECT_EQ(explainOutputSetCommit(result),
              "not written: No space left on device; no file was replaced: each is as it was before");
}

INSTANTIATE_TEST_SUITE_P(EachStep, OutputSetStep,
                         ::testing::Values(StepCase{"write_first", FileOperation::Write, "table.txt"},
                                           StepCase{"close_second", FileOperation::Close, "companion.txt"},
                                           StepCase{"replace_first", FileOperation::Replace, "table.txt"},
                                           // The first file is in place by then, and is put back.
                                           StepCase{"replace_second", FileOperation::Replace, "companion.txt"}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.title); });

// The steps that make the set durable fail like any other: the journal's
// write, a file's sync, and each sync of the folder (after the journal is
// in place, after the earlier files went aside, after the new ones took
// their names). Every name is then as before, and nothing is left.
TEST_F(OutputSet, AFailedSyncOrJournalLeavesEveryNameAsItWas) {
    struct Case {
        const char* what;
        FileOperation operation;
        const char* file;
        int skip;
        const char* said;
    };
    const Case cases[] = {
        {"the journal's write", FileOperation::Write, "replacing", 0,
         "not written: the record of the replacement could not be written (Input/output error); no file was "
         "replaced: each is as it was before"},
        {"a file's sync", FileOperation::Sync, "companion.txt", 0,
         "not written: Input/output error; no file was replaced: each is as it was before"},
        {"the folder's sync after the journal", FileOperation::SyncFolder, "*", 0,
         "not written: the record of the replacement could not be written (Input/output error); no file was "
         "replaced: each is as it was before"},
        {"the folder's sync after moving aside", FileOperation::SyncFolder, "*", 1,
         "not written: the folder could not be synced to the disk (Input/output error); no file was replaced: each "
         "is as it was before"},
        {"the folder's sync after putting in place", FileOperation::SyncFolder, "*", 2,
         "not written: the folder could not be synced to the disk (Input/output error); no file was replaced: each "
         "is as it was before"},
    };
    for (const Case& c : cases) {
        FaultFileSystem files;
        files.failOn(c.operation, c.file, "Input/output error", c.skip, 1);
        const OutputSetCommit result = commitBoth(files);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(explainOutputSetCommit(result), c.said) << c.what;
        EXPECT_EQ(readFile(folder / "table.txt"), kEarlierTable) << c.what;
        EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"table.txt"}) << c.what;
    }
}

// The last sync, of the journal's mark, fails: the new set is whole, but
// the copies stay until the next run, since a power cut could still bring
// back the unmarked journal, which puts the earlier files back from them.
TEST_F(OutputSet, AMarkThatCannotBeSyncedKeepsTheCopiesForTheNextRun) {
    FaultFileSystem files;
    files.failOn(FileOperation::SyncFolder, "*", "Input/output error", 3, 1);
    const OutputSetCommit result = commitBoth(files);
    ASSERT_TRUE(result.ok()) << result.status.reason();
    EXPECT_EQ(explainOutputSetCommit(result),
              "the folder could not be synced to the disk (Input/output error), so the copies of the earlier files "
              "stay until the next run in this folder removes them");
    EXPECT_EQ(readFile(folder / "table.txt"), "new table.txt");
    EXPECT_EQ(readFile(folder / "companion.txt"), "new companion.txt");
    EXPECT_EQ(entriesOf(folder.path()).size(), 4u);
}

TEST_F(OutputSet, AnEarlierFileThatCannotBePutBackIsNamedWithItsCopy) {
    FaultFileSystem files;
    // Putting the new table in place works; putting the earlier one back,
    // after the companion failed, does not.
    files.failOn(FileOperation::Replace, "table.txt", "Permission denied", 1, 1);
    files.failOn(FileOperation::Replace, "companion.txt", "No space left on device");
    const OutputSetCommit result = commitBoth(files);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedPath, path("companion.txt"));
    EXPECT_EQ(result.newFiles, std::vector<std::string>{path("table.txt")});
    ASSERT_EQ(result.earlierFilesKeptAs.size(), 1u);
    EXPECT_EQ(result.earlierFilesKeptAs[0].first, path("table.txt"));
    EXPECT_EQ(readFile(result.earlierFilesKeptAs[0].second), kEarlierTable);
    EXPECT_EQ(readFile(folder / "table.txt"), "new table.txt");
    EXPECT_FALSE(fs::exists(folder / "companion.txt"));
    EXPECT_EQ(explainOutputSetCommit(result), "not written: No space left on device; " + path("table.txt") +
                                                  " holds the new file; the earlier " + path("table.txt") +
                                                  " is kept as " + result.earlierFilesKeptAs[0].second +
                                                  "; the next run in this folder tries again to put the earlier "
                                                  "files back");
    EXPECT_TRUE(result.mendedLater);
}

TEST_F(OutputSet, AbandoningTouchesNoName) {
    {
        OutputFileSet set(systemFileSystem());
        OutputFile* file = nullptr;
        ASSERT_TRUE(set.open(folder.path().string(), "table.txt", file).ok());
        file->append("never committed");
    }
    EXPECT_EQ(readFile(folder / "table.txt"), kEarlierTable);
    EXPECT_EQ(entriesOf(folder.path()), std::vector<std::string>{"table.txt"});
}

}  // namespace
}  // namespace luminex::testing
