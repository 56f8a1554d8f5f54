// Every output file is the whole output of one run or what stood there
// before: each point at which making a file can fail, for both writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "convert/output/plate_fixture.h"
#include "support/fault_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

struct FailureCase {
    // googletest adds the title to the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* title;
    FileOperation operation;
    const char* kind;  // "calibration" or "target"
    // The verb in the error line of run.out: "open" when the temporary file can't be made, "write"
    // when a later step fails.
    const char* message;
};

void PrintTo(const FailureCase& failure, std::ostream* os) { *os << failure.title; }

class FailurePoints : public Plate, public ::testing::WithParamInterface<FailureCase> {};

// One operation on one of the two B files fails. The run must end with status 2, keep the earlier
// text under that name, leave no temporary file and still write the other three files.
TEST_P(FailurePoints, LeaveTheEarlierFileAndNoTemporaryFile) {
    const FailureCase& failure = GetParam();
    const std::string kind = failure.kind;
    const std::string failing = "B_" + kind + ".txt";
    writeFile(failing, kEarlier);
    FaultFileSystem files;
    // The rule names the final file, "B_target.txt" say, even for operations that act on its
    // temporary file.
    files.failOn(failure.operation, failing, "No space left on device");
    const ProgramRun run = runProgram({}, files);
    EXPECT_EQ(files.failures(), 1);

    EXPECT_EQ(run.status, 2);
    EXPECT_NE(
        run.out.find(std::string("*******ERROR: can not ") + failure.message + " file \"B\", please check.......\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "luminex-prep: " + failing +
                           ": not written: No space left on device; the file of that name from before is left as "
                           "it was\n");
    EXPECT_EQ(readFile(failing), kEarlier);
    // A temporary file would show up here, also when the failure came after its creation, at the
    // write, sync, close or rename.
    EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
    EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"A_calibration.txt", "A_target.txt", "B_calibration.txt",
                                                        "B_target.txt", "exp_conc.txt", "fi.txt"}));
    const std::string other = kind == "calibration" ? "B_target.txt" : "B_calibration.txt";
    EXPECT_NE(readFile(other), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    BothWriters, FailurePoints,
    ::testing::Values(FailureCase{"calibration_create", FileOperation::CreateTemporary, "calibration", "open"},
                      FailureCase{"calibration_write", FileOperation::Write, "calibration", "write"},
                      FailureCase{"calibration_sync", FileOperation::Sync, "calibration", "write"},
                      FailureCase{"calibration_close", FileOperation::Close, "calibration", "write"},
                      FailureCase{"calibration_rename", FileOperation::Replace, "calibration", "write"},
                      FailureCase{"target_create", FileOperation::CreateTemporary, "target", "open"},
                      FailureCase{"target_write", FileOperation::Write, "target", "write"},
                      FailureCase{"target_sync", FileOperation::Sync, "target", "write"},
                      FailureCase{"target_close", FileOperation::Close, "target", "write"},
                      FailureCase{"target_rename", FileOperation::Replace, "target", "write"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.title); });

// With nothing there to keep, the message must not claim that an earlier file was left. The exact
// match of run.err also shows that no other file was reported.
TEST_F(Plate, AFailureWithoutAnEarlierFileSaysSo) {
    FaultFileSystem files;
    files.failOn(FileOperation::Write, "A_calibration.txt", "File too large");
    const ProgramRun run = runProgram({}, files);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "luminex-prep: A_calibration.txt: not written: File too large; there is no file of that name\n");
    EXPECT_FALSE(fs::exists("A_calibration.txt"));
    EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
}

// A file in place whose folder could not be synced is the new file, and
// the message says so instead of "not written".
TEST_F(Plate, AFolderThatCannotBeSyncedIsNamedAfterTheFileIsInPlace) {
    FaultFileSystem files;
    // The star ties the fault to no one file, yet the exact match of run.err below allows a single
    // message, for A_calibration.txt, the first file to be put in place.
    files.failOn(FileOperation::SyncFolder, "*", "Input/output error", 0, 1);
    const ProgramRun run = runProgram({}, files);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("*******ERROR: can not write file \"A\", please check.......\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err,
              "luminex-prep: A_calibration.txt: written, but its folder could not be synced to the disk "
              "(Input/output error), so a power cut may yet lose it\n");
    EXPECT_NE(readFile("A_calibration.txt"), "");
    EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
}

// Two faults in a row: the write fails, then the removal of what it left. The message has to carry
// both reasons and the leftover's name, because that file stays in the folder.
TEST_F(Plate, ATemporaryFileThatCannotBeRemovedIsNamed) {
    FaultFileSystem files;
    files.failOn(FileOperation::Write, "A_calibration.txt", "No space left on device");
    files.failOn(FileOperation::Remove, "A_calibration.txt", "Permission denied");
    const ProgramRun run = runProgram({}, files);
    EXPECT_EQ(run.status, 2);
    const std::vector<std::string> left = hiddenEntries();
    // The temporary file's name is not known beforehand, so it is read from the folder. The test
    // must stop here if the list is empty, as left[0] below would read past its end.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(run.err, "luminex-prep: A_calibration.txt: not written: No space left on device; its temporary file " +
                           left[0] +
                           " could not be removed (Permission denied) and is left behind; there is no file of "
                           "that name\n");
}

// Memory that runs out while the files are written: a write that throws
// as an allocation would.
class MemoryRunsOut : public FileSystemWrapper {
public:
    MemoryRunsOut() : FileSystemWrapper(systemFileSystem()) {}
    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override {
        const Status created = FileSystemWrapper::createTemporary(folder, forName, file, path);
        if (forName == "B_target.txt") {
            // A write is given a handle and no name, so the handle made for B_target.txt is kept
            // to recognise its writes. Until then failing_ is kNoFile and the earlier files'
            // writes go through.
            failing_ = file;
        }
        return created;
    }
    Status write(FileHandle file, const char* bytes, std::size_t count) const override {
        if (file == failing_) {
            throw std::bad_alloc();
        }
        return FileSystemWrapper::write(file, bytes, count);
    }

private:
    // Mutable because createTemporary, which sets it, is const.
    mutable FileHandle failing_ = kNoFile;
};

// B_target.txt is written last, so the other three are in place when the exception comes. A single
// failed file gives status 2 and lets the run go on; this ends it with 255.
TEST_F(Plate, RunningOutOfMemoryWhileWritingSaysWhichFilesWereReplaced) {
    for (const char* name : {"A_calibration.txt", "B_calibration.txt", "A_target.txt", "B_target.txt"}) {
        // All four start with the earlier text, so a file's content alone tells whether this run
        // replaced it.
        writeFile(name, kEarlier);
    }
    const MemoryRunsOut files;
    const ProgramRun run = runProgram({}, files);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("*******ERROR: out of memory, please check.......\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err,
              "luminex-prep: out of memory while writing the files: this run had replaced A_calibration.txt, "
              "B_calibration.txt, A_target.txt; every other output file is as it was before\n");
    EXPECT_EQ(readFile("B_target.txt"), kEarlier);
    EXPECT_NE(readFile("A_target.txt"), kEarlier);
    // The exception comes while B_target.txt's temporary file exists, so that path has to remove
    // it too.
    EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace luminex::testing
