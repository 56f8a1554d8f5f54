// Every output file is the whole output of one run or what stood there
// before: each point at which making a file can fail, for both writers, and
// every kind of entry that can stand under an output name.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fault_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "ID\tName\tDescription\tA\tB";
const std::string kEarlier = "a file of an earlier plate\r\n";

class Plate : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile("fi.txt", "run\n\n" + kHeader + "\nX1\tUnk1\tDonor 1\n\n" + kHeader +
                                "\nS1\tStd1\tA1\t10\t11\nX1\tUnk1\tA2\t20\t21\n");
        writeFile("exp_conc.txt", "run\n\n" + kHeader + "\nunits\nS1\tStd1\t\t1\t2\n\n" + kHeader + "\n");
    }

    // The entries of the folder whose names begin with a dot: temporary
    // files left behind.
    static std::vector<std::string> hiddenEntries() {
        std::vector<std::string> hidden;
        for (const std::string& name : entriesOf(".")) {
            if (name[0] == '.') {
                hidden.push_back(name);
            }
        }
        return hidden;
    }

    TempDir folder;
    WorkingDirectory inFolder{folder.path()};
};

struct FailureCase {
    const char* title;
    FileOperation operation;
    const char* kind;  // "calibration" or "target"
    const char* message;
};

void PrintTo(const FailureCase& failure, std::ostream* os) { *os << failure.title; }

class FailurePoints : public Plate, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailurePoints, LeaveTheEarlierFileAndNoTemporaryFile) {
    const FailureCase& failure = GetParam();
    const std::string kind = failure.kind;
    const std::string failing = "B_" + kind + ".txt";
    writeFile(failing, kEarlier);
    // B's file is the second of its writer's files, and the calibration
    // files all come before the first target file; the two input files are
    // closed before any of them.
    const int nth = (kind == "calibration" ? 2 : 4) + (failure.operation == FileOperation::Close ? 2 : 0);
    const ProgramRun run = runProgram({}, failingFileSystem(failure.operation, nth, "No space left on device"));

    EXPECT_EQ(run.status, 2);
    EXPECT_NE(
        run.out.find(std::string("*******ERROR: can not ") + failure.message + " file \"B\", please check.......\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "luminex-prep: " + failing +
                           ": not written: No space left on device; the file of that name from before is left as "
                           "it was\n");
    EXPECT_EQ(readFile(failing), kEarlier);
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
                      FailureCase{"calibration_close", FileOperation::Close, "calibration", "write"},
                      FailureCase{"calibration_rename", FileOperation::Replace, "calibration", "write"},
                      FailureCase{"target_create", FileOperation::CreateTemporary, "target", "open"},
                      FailureCase{"target_write", FileOperation::Write, "target", "write"},
                      FailureCase{"target_close", FileOperation::Close, "target", "write"},
                      FailureCase{"target_rename", FileOperation::Replace, "target", "write"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.title); });

TEST_F(Plate, AFailureWithoutAnEarlierFileSaysSo) {
    const ProgramRun run = runProgram({}, failingFileSystem(FileOperation::Write, 1, "File too large"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "luminex-prep: A_calibration.txt: not written: File too large; there is no file of that name\n");
    EXPECT_FALSE(fs::exists("A_calibration.txt"));
    EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
}

TEST_F(Plate, EntriesUnderAnOutputNameAreReplacedNeverFollowed) {
    fs::create_directory("archive");
    writeFile("archive/kept.txt", kEarlier);
    writeFile("elsewhere.txt", kEarlier);
    // A symbolic link, a hard link into an archive, and a FIFO, which an
    // open() for writing would block on until a reader came.
    fs::create_symlink("elsewhere.txt", "A_calibration.txt");
    fs::create_hard_link("archive/kept.txt", "A_target.txt");
    ASSERT_EQ(::mkfifo("B_calibration.txt", 0644), 0);
    fs::create_symlink("missing/nowhere.txt", "B_target.txt");

    const ProgramRun run = runProgram({});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name : {"A_calibration.txt", "A_target.txt", "B_calibration.txt", "B_target.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
        EXPECT_EQ(fs::hard_link_count(name), 1u);
    }
    EXPECT_EQ(readFile("A_target.txt"), "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\nX1\tUnk1\tDonor 1\t20\r\n");
    EXPECT_EQ(readFile("elsewhere.txt"), kEarlier);
    EXPECT_EQ(readFile("archive/kept.txt"), kEarlier);
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(Plate, NewFilesGetTheUsualPermissions) {
    const ::mode_t previous = ::umask(022);
    const ProgramRun run = runProgram({});
    ::umask(previous);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(fs::status("A_target.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
}  // namespace luminex::testing
