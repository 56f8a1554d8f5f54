#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/assay_data_parser.h"
#include "support/test_support.h"

namespace luminex {
namespace {

using testing::entriesOf;
using testing::readFile;
using testing::tableOf;
using testing::TempDir;
using testing::WorkingDirectory;

const std::string kHeader = "ID\tName\tDescription\tA\tB";
const std::string kTargetsOfA =
    "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\n"
    "X1\tUnk1\tDonor 1\t7\t9\t11\r\n"
    "X2\tUnk2\tDonor 2\t13\r\n";

// Assembles the tables from the given input tables and runs the writers in
// a private temporary folder.
class WriterFixture : public ::testing::Test {
protected:
    void collect(const Table& fiFirst, const Table& fiSecond, const Table& expFirst) {
        testing::CapturedConsole ignored;
        ASSERT_EQ(parser.collectStandards(fiSecond, expFirst, standards, measures, ignored.report), 0);
        ASSERT_EQ(parser.collectTargets(fiFirst, fiSecond, targets, ignored.report), 0);
    }
    int writeCalibration(const AnalyteNames& analytes) {
        return parser.writeCalibrationFiles(analytes, standards, measures, "", systemFileSystem(), console.report);
    }
    int writeTargets(const AnalyteNames& analytes) {
        return parser.writeTargetFiles(analytes, targets, "", systemFileSystem(), console.report);
    }
    std::string out() const { return console.out.str(); }

    AssayDataParser parser;
    StandardTable standards;
    MergedTable measures;
    MergedTable targets;
    testing::CapturedConsole console;
    TempDir folder;
    WorkingDirectory inFolder{folder.path()};
};

class Writers : public WriterFixture {
protected:
    void SetUp() override {
        const Table expFirst = tableOf({kHeader, "U", "S1\tStd1\t\t50\t5", "S2\tStd2\t\t40", "S3\tStd3\t\t30\t3"});
        const Table fiSecond =
            tableOf({kHeader, "U", "S1\tStd1\tA1\t100\t10", "S3\tStd3\tA3\t300\t30", "S1\tStd1\tB1\t110\t11",
                     "X1\tUnk1\tA4\t7\t8", "X1\tUnk1\tB4\t9\t10", "X1\tUnk1\tC4\t11\t12", "X2\tUnk2\tA5\t13"});
        collect(tableOf({kHeader, "X1\tUnk1\tDonor 1", "X2\tUnk2\tDonor 2"}), fiSecond, expFirst);
    }
};

TEST_F(Writers, PairEachStandardWithTheWellsOfItsOwnId) {
    ASSERT_EQ(writeCalibration({"A", "B"}), 0);
    EXPECT_EQ(out(), "");
    // S2 has no wells: its line ends in an empty field, and S3 keeps its own.
    EXPECT_EQ(readFile("A_calibration.txt"),
              "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\n"
              "S1\tStd1\t50\t100\t110\r\n"
              "S2\tStd2\t40\t\r\n"
              "S3\tStd3\t30\t300\r\n");
    EXPECT_EQ(readFile("B_calibration.txt"),
              "ID\tName\tB\tMeasure1\tMeasure2\tMeasure3\r\n"
              "S1\tStd1\t5\t10\t11\r\n"
              "S2\tStd2\t\t\r\n"
              "S3\tStd3\t3\t30\r\n");
}

TEST_F(Writers, WriteOneMeasurementFieldPerReplicateAndAnEmptyOneForAMissingCell) {
    ASSERT_EQ(writeTargets({"A", "B"}), 0);
    EXPECT_EQ(readFile("A_target.txt"), kTargetsOfA);
    EXPECT_EQ(readFile("B_target.txt"),
              "ID\tName\tB\tMeasure1\tMeasure2\tMeasure3\r\n"
              "X1\tUnk1\tDonor 1\t8\t10\t12\r\n"
              "X2\tUnk2\tDonor 2\t\r\n");
}

TEST_F(Writers, ReplaceExistingFilesAndWriteNothingWithoutAnalytes) {
    testing::writeFile("A_target.txt", std::string(100000, 'x'));
    ASSERT_EQ(writeTargets({"A"}), 0);
    EXPECT_EQ(readFile("A_target.txt"), kTargetsOfA);
    ASSERT_EQ(writeCalibration({}), 0);
    ASSERT_EQ(writeTargets({}), 0);
    EXPECT_EQ(entriesOf("."), (std::vector<std::string>{"A_target.txt"}));
    EXPECT_EQ(out(), "");
}

TEST_F(Writers, GoOnAfterAFileThatCannotBeOpened) {
    std::filesystem::create_directory("B_calibration.txt");
    EXPECT_EQ(writeCalibration({"A", "B", "C"}), 1);
    EXPECT_EQ(out(), "*******ERROR: can not open file \"B\", please check.......\n");
    EXPECT_EQ(console.err.str(), "luminex-prep: B_calibration.txt: not written: Is a directory\n");
    EXPECT_EQ(entriesOf("."),
              (std::vector<std::string>{"A_calibration.txt", "B_calibration.txt", "C_calibration.txt"}));
}

TEST_F(Writers, RefuseAnalyteNamesThatLeaveTheCurrentFolder) {
    std::filesystem::create_directory("sub");
    const std::string withNul("A\0B", 3);
    EXPECT_EQ(writeTargets({"sub/A"}), 1);
    EXPECT_EQ(writeCalibration({withNul}), 1);
    EXPECT_EQ(writeTargets({"../A"}), 1);
    EXPECT_EQ(out(),
              "*******ERROR: can not open file \"sub/A\", please check.......\n"
              "*******ERROR: can not open file \"" +
                  withNul +
                  "\", please check.......\n"
                  "*******ERROR: can not open file \"../A\", please check.......\n");
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
}

// Many analytes: the writers fill several analytes' files per pass over the
// wells, and keep each well's cursor between passes, so files of every
// position in a pass, and a last pass that is not full, must come out as if
// written one by one; and a file that cannot be opened in the middle of a
// pass leaves every other file whole.
class ManyAnalytes : public WriterFixture {
protected:
    static constexpr int kAnalytes = 150;

    void SetUp() override {
        std::string header = "ID\tName\tDescription";
        std::string s1a = "S1\tStd1\tA1", s1b = "S1\tStd1\tA2", x1a = "X1\tUnk1\tB1", x1b = "X1\tUnk1\tB2";
        std::string expected = "S1\tStd1\t";
        for (int a = 0; a < kAnalytes; ++a) {
            const std::string n = std::to_string(a);
            analytes.push_back("an" + n);
            header += "\tan" + n;
            s1a += "\t" + n + ".1";
            s1b += "\t" + n + ".2";
            x1a += "\t" + n + "x";
            x1b += "\t" + n + "y";
            expected += "\t" + n + "0";
        }
        const Table fiSecond = tableOf({header, "U", s1a, x1a, s1b, x1b});
        // S1 is listed twice: both lines carry the same wells, so each
        // well's cells are asked for twice per pass.
        const Table expFirst = tableOf({header, "U", expected, expected});
        collect(tableOf({header, "X1\tUnk1\tDonor"}), fiSecond, expFirst);
    }

    static std::string calibrationOf(int a) {
        const std::string n = std::to_string(a);
        const std::string line = "S1\tStd1\t" + n + "0\t" + n + ".1\t" + n + ".2\r\n";
        return "ID\tName\tan" + n + "\tMeasure1\tMeasure2\tMeasure3\r\n" + line + line;
    }
    static std::string targetOf(int a) {
        const std::string n = std::to_string(a);
        return "ID\tName\tan" + n + "\tMeasure1\tMeasure2\tMeasure3\r\nX1\tUnk1\tDonor\t" + n + "x\t" + n + "y\r\n";
    }

    AnalyteNames analytes;
};

TEST_F(ManyAnalytes, WriteEveryFileAsIfWrittenOneByOne) {
    ASSERT_EQ(writeCalibration(analytes), 0);
    ASSERT_EQ(writeTargets(analytes), 0);
    for (int a = 0; a < kAnalytes; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(readFile("an" + std::to_string(a) + "_calibration.txt"), calibrationOf(a));
        EXPECT_EQ(readFile("an" + std::to_string(a) + "_target.txt"), targetOf(a));
    }
    EXPECT_EQ(out(), "");
}

TEST_F(ManyAnalytes, WriteEveryOtherFileAroundOneThatCannotBeOpened) {
    std::filesystem::create_directory("an20_target.txt");
    EXPECT_EQ(writeTargets(analytes), 1);
    EXPECT_EQ(out(), "*******ERROR: can not open file \"an20\", please check.......\n");
    for (int a = 0; a < kAnalytes; ++a) {
        if (a != 20) {
            EXPECT_EQ(readFile("an" + std::to_string(a) + "_target.txt"), targetOf(a)) << a;
        }
    }
}

// Many rows and many analytes at once: the writers take the rows in blocks
// and each file of a pass in turn, so lines on both sides of a block's edge,
// rows of one to three wells, wells shorter than the header (their missing
// cells empty) and later passes that resume every cursor must all come out
// as if each file were written on its own.
class ManyRowsAndAnalytes : public WriterFixture {
protected:
    static constexpr int kAnalytes = 140;
    static constexpr int kTargets = 300;

    static int wellsOf(int target) { return target % 3 + 1; }
    // A well of target 7k, first replicate, holds only the first 10 cells.
    static bool isShort(int target, int replicate) { return target % 7 == 0 && replicate == 0; }
    static std::string cellOf(int target, int analyte, int replicate) {
        if (isShort(target, replicate) && analyte >= 10) {
            return "";
        }
        return std::to_string(target) + "." + std::to_string(analyte) + "." + std::to_string(replicate);
    }

    void SetUp() override {
        std::string header = "ID\tName\tDescription";
        for (int a = 0; a < kAnalytes; ++a) {
            analytes.push_back("m" + std::to_string(a));
            header += "\tm" + std::to_string(a);
        }
        std::vector<std::string> descriptions = {header};
        std::vector<std::string> wells = {header, "U"};
        for (int t = 0; t < kTargets; ++t) {
            descriptions.push_back("X" + std::to_string(t) + "\tU" + std::to_string(t) + "\tD" + std::to_string(t));
        }
        for (int r = 0; r < 3; ++r) {
            for (int t = 0; t < kTargets; ++t) {
                if (r >= wellsOf(t)) {
                    continue;
                }
                std::string line = "X" + std::to_string(t) + "\tU" + std::to_string(t) + "\tW" + std::to_string(r);
                for (int a = 0; a < (isShort(t, r) ? 10 : kAnalytes); ++a) {
                    line += "\t" + cellOf(t, a, r);
                }
                wells.push_back(line);
            }
        }
        collect(tableOf(descriptions), tableOf(wells), tableOf({header, "U"}));
    }

    static std::string targetsOf(int a) {
        std::string text = "ID\tName\tm" + std::to_string(a) + "\tMeasure1\tMeasure2\tMeasure3\r\n";
        for (int t = 0; t < kTargets; ++t) {
            text += "X" + std::to_string(t) + "\tU" + std::to_string(t) + "\tD" + std::to_string(t);
            for (int r = 0; r < wellsOf(t); ++r) {
                text += "\t" + cellOf(t, a, r);
            }
            text += "\r\n";
        }
        return text;
    }

    AnalyteNames analytes;
};

TEST_F(ManyRowsAndAnalytes, WriteEveryFileAsIfWrittenOnItsOwn) {
    std::filesystem::create_directory("m30_target.txt");
    EXPECT_EQ(writeTargets(analytes), 1);
    for (int a = 0; a < kAnalytes; ++a) {
        if (a != 30) {
            SCOPED_TRACE(a);
            EXPECT_EQ(readFile("m" + std::to_string(a) + "_target.txt"), targetsOf(a));
        }
    }
}

}  // namespace
}  // namespace luminex
