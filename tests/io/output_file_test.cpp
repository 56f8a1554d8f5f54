// Every output file is the whole output of one run or what stood there
// before: each point at which making a file can fail, for both writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/plate_fixture.h"
#include "support/fault_file_system.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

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
    FaultFileSystem files;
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
    FaultFileSystem files;
    files.failOn(FileOperation::Write, "A_calibration.txt", "File too large");
    const ProgramRun run = runProgram({}, files);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "luminex-prep: A_calibration.txt: not written: File too large; there is no file of that name\n");
    EXPECT_FALSE(fs::exists("A_calibration.txt"));
    EXPECT_EQ(hiddenEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace luminex::testing
