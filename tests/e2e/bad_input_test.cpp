// Bad input that is generated rather than stored: huge or random files,
// special files, and work folders arranged so that an output cannot be made.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "cli/help_texts.h"
#include "e2e/tool_runner.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

std::string usageText() {
    std::ostringstream text;
    printUsage(text, "luminex-prep");
    return text.str();
}
const std::string kUsage = usageText();
const std::string kInconsistent =
    "Starting parsing the data...........\n"
    "******ERROR:the analyte names are not consistent, please check the file ......\n";

std::string header(const std::string& analytes) { return "ID\tName\tDescription\t" + analytes; }

// An FI file and an expected concentration file over the given analyte
// header cells, with one standard and one target.
void writePlate(const TempDir& work, const std::string& analytes, const std::string& description = "Donor 1") {
    const std::string h = header(analytes);
    writeFile(work / "fi.txt", "run\r\n\r\n" + h + "\r\nX1\tUnk1\t" + description + "\r\n\r\n" + h +
                                   "\r\nB\r\nU\r\nS1\tStd1\tA1\t10\t20\t30\r\nX1\tUnk1\tA2\t1\t2\t3\r\n");
    writeFile(work / "exp_conc.txt", "run\r\n\r\n" + h + "\r\nU\r\nS1\tStd1\t\t5\t6\t7\r\n\r\n" + h + "\r\n");
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(BadInput, RandomBinaryBytesAreRefusedWithAMessage) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    std::mt19937 generator(20261223);
    std::string noise(1 << 16, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    writeFile(work / "fi.txt", noise);
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out,
              "Start reading the file:\"fi.txt\"........\n"
              "*******ERROR: can not read file \"fi.txt\", please check.......\n" +
                  kUsage);
}

TEST(BadInput, ACellOfFiftyMegabytesReachesTheOutputWhole) {
    TempDir work;
    std::string description(50u << 20, 'd');
    description.front() = '<';
    description.back() = '>';
    writePlate(work, "A\tB\tC", description);
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(readFile(work / "A_target.txt"),
              "ID\tName\tA\tMeasure1\tMeasure2\tMeasure3\r\n"
              "X1\tUnk1\t" +
                  description + "\t1\r\n");
}

TEST(BadInput, ASingleLineOfFiftyMegabytesHoldsNoTable) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    writeFile(work / "fi.txt", std::string(50u << 20, 'x'));
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.out.find("\"fi.txt\"\n\t0 lines read\n"), std::string::npos) << result.out;
    EXPECT_TRUE(endsWith(result.out, kInconsistent)) << result.out;
}

TEST(BadInput, ALineOfMoreThan5000FieldsIsRefusedAndOneOf5000IsRead) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    const std::string start = "Start reading the file:\"fi.txt\"........\n";
    const std::string h = header("A\tB\tC");
    for (const std::size_t fields : {std::size_t{5000}, std::size_t{5001}}) {
        SCOPED_TRACE(fields);
        std::string wide = "X1\tUnk1\tA2\t1\t2\t3";
        for (std::size_t field = 6; field < fields; ++field) {
            wide += "\t9";
        }
        writeFile(work / "fi.txt", "run\n\n" + h + "\nX1\tUnk1\tDonor 1\n\n" + h + "\nB\nU\n" + wide + "\n");
        const ToolResult result = runTool(work.path(), {});
        if (fields == 5000) {
            EXPECT_EQ(result.status, 0) << result.out;
            EXPECT_EQ(readFile(work / "C_target.txt"),
                      "ID\tName\tC\tMeasure1\tMeasure2\tMeasure3\r\n"
                      "X1\tUnk1\tDonor 1\t3\r\n");
        } else {
            EXPECT_EQ(result.status, 255);
            EXPECT_EQ(result.out, start +
                                      "*******ERROR: a line of file \"fi.txt\" has more than 5000 fields, "
                                      "please check.......\n" +
                                      kUsage);
        }
    }
}

TEST(BadInput, InputsThatAreNotReadableFilesEndTheRunWithTheUsageText) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    fs::create_directory(work / "folder");
    struct Case {
        std::string fiName;
        std::string expected;
    };
    const Case cases[] = {
        {"folder", "*******ERROR: can not open file \"folder\", please check.......\n"},
        {"missing.txt", "*******ERROR: can not open file \"missing.txt\", please check.......\n"},
        // Reading the process's own memory from offset 0 fails with EIO.
        {"/proc/self/mem",
         "Start reading the file:\"/proc/self/mem\"........\n"
         "*******ERROR: can not read file \"/proc/self/mem\", please check.......\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fiName);
        const ToolResult result = runTool(work.path(), {"-f", c.fiName});
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, c.expected + kUsage);
    }
}

const std::string kWritingStart =
    "Starting parsing the data...........\n"
    "Done..........\n"
    "Writing the output files to the disk..............\n";

TEST(BadInput, AnOutputNameThatIsADirectoryStopsOnlyThatKindOfFile) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    fs::create_directory(work / "B_calibration.txt");
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(endsWith(result.out, kWritingStart + "*******ERROR: can not open file \"B\", please check.......\n"
                                                     "Done........\n"))
        << result.out;
    EXPECT_EQ(entriesOf(work.path()),
              (std::vector<std::string>{"A_calibration.txt", "A_target.txt", "B_calibration.txt", "B_target.txt",
                                        "C_target.txt", "exp_conc.txt", "fi.txt"}));
    EXPECT_TRUE(fs::is_empty(work / "B_calibration.txt"));
}

TEST(BadInput, AnAnalyteNameTooLongForAFileNameIsReported) {
    TempDir work;
    const std::string longName(300, 'n');
    writePlate(work, "A\t" + longName + "\tC");
    const ToolResult result = runTool(work.path(), {});
    const std::string refused = "*******ERROR: can not open file \"" + longName + "\", please check.......\n";
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(endsWith(result.out, kWritingStart + refused + refused + "Done........\n")) << result.out;
    EXPECT_EQ(entriesOf(work.path()),
              (std::vector<std::string>{"A_calibration.txt", "A_target.txt", "exp_conc.txt", "fi.txt"}));
}

#if defined(__SANITIZE_ADDRESS__)
#define LUMINEX_PREP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMINEX_PREP_ADDRESS_SANITIZER 1
#endif
#endif

TEST(BadInput, AStudyTooLargeForTheMemoryEndsWithAMessage) {
#ifdef LUMINEX_PREP_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
#endif
    TempDir work;
    writePlate(work, "A\tB\tC");
    writeFile(work / "fi.txt", std::string(std::size_t{200} << 20, '\n'));
    const ToolResult result = runTool(work.path(), {}, std::size_t{120} << 20);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "*******ERROR: out of memory, please check.......\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace luminex::testing
