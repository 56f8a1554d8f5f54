// Bad input that is generated rather than stored: huge or random files,
// special files, and work folders arranged so that an output cannot be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "cli/convert_help_texts.h"
#include "e2e/tool_runner.h"
#include "support/test_support.h"

namespace luminex::testing {
namespace {

namespace fs = std::filesystem;

// Captures what printUsage writes for the program name luminex-prep, so the expected text follows
// the help text itself instead of a copy kept here.
std::string usageText() {
    std::ostringstream text;
    printUsage(text, "luminex-prep");
    return text.str();
}
const std::string kUsage = usageText();
// Compared as the tail of standard output: the text before it reports on the files read, and a
// test using this constant pins that part separately or not at all.
const std::string kInconsistent =
    "Starting parsing the data...........\n"
    "******ERROR:the analyte names are not consistent, please check the file ......\n";
const std::string kWritingStart =
    "Starting parsing the data...........\n"
    "Done..........\n"
    "Writing the output files to the disk..............\n";

// `analytes` is already joined by tabs, so "A\tB\tC" gives a line of six fields: three fixed ones
// and three analytes.
std::string header(const std::string& analytes) { return "ID\tName\tDescription\t" + analytes; }

// The FI file's second table: one standard well and one target well with
// the given cells after the ID, name and well.
std::string wellTable(const std::string& analytes, const std::string& targetCells = "1\t2\t3") {
    // The standard's well has exactly three cells, so callers pass three analyte names.
    // `targetCells` may be longer than the header, which the field limit test relies on.
    return header(analytes) + "\r\nB\r\nS1\tStd1\tA1\t10\t20\t30\r\nX1\tUnk1\tA2\t" + targetCells + "\r\n";
}

// An FI file and an expected concentration file over the given analyte
// header cells, with one standard and one target.
void writePlate(const TempDir& work, const std::string& analytes, const std::string& description = "Donor 1",
                const std::string& targetCells = "1\t2\t3") {
    const std::string h = header(analytes);
    // The blank lines separate the preamble, table 1 and table 2. Counting lines gives run 1,
    // header 3, X1 4, second header 6, B 7, S1 8 and the target's well 9, so an error about
    // `targetCells` names fi.txt:9. Adding a line here changes that number.
    writeFile(work / "fi.txt",
              "run\r\n\r\n" + h + "\r\nX1\tUnk1\t" + description + "\r\n\r\n" + wellTable(analytes, targetCells));
    // S1 leaves its description empty, so 5, 6 and 7 fall under the three analytes. The second
    // table is a header alone, but it must be there for the file to have both tables.
    writeFile(work / "exp_conc.txt", "run\r\n\r\n" + h + "\r\nU\r\nS1\tStd1\t\t5\t6\t7\r\n\r\n" + h + "\r\n");
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size check comes first because the subtraction is unsigned: with a text shorter than the
    // tail it would wrap round to a huge position, and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(BadInput, RandomBinaryBytesAreRefusedAsNotText) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    // A fixed seed makes the bytes the same on every run and platform, since the standard defines
    // this generator's sequence. A NUL byte among the 65536 is therefore not left to chance.
    std::mt19937 generator(20261223);
    std::string noise(1 << 16, 'x');
    for (char& byte : noise) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    // Only the FI file is overwritten. The expected concentration file stays valid, so the refusal
    // can come from the noise alone.
    writeFile(work / "fi.txt", noise);
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out,
              "Start reading the file:\"fi.txt\"........\n"
              "*******ERROR: can not read file \"fi.txt\", please check.......\n" +
                  kUsage);
    EXPECT_NE(result.err.find("a NUL byte: this is not a text file"), std::string::npos) << result.err;
}

TEST(BadInput, ACellOfFiftyMegabytesReachesTheOutputWhole) {
    TempDir work;
    std::string description(50u << 20, 'd');
    // Different first and last characters show a cut or a shift at either end of the cell, which a
    // run of equal letters would show only by its length.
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
    // There is no line break at all, so no blank line ever starts table 1. The file is still read
    // without a read error, and the run fails later, when the analyte names are compared.
    writeFile(work / "fi.txt", std::string(50u << 20, 'x'));
    const ToolResult result = runTool(work.path(), {});
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.out.find("\"fi.txt\"\n\t0 lines read\n"), std::string::npos) << result.out;
    EXPECT_TRUE(endsWith(result.out, kInconsistent)) << result.out;
    EXPECT_EQ(result.err,
              "luminex-prep: fi.txt: table 1 is missing (a file holds a preamble, a blank line, table 1, "
              "a blank line, table 2)\n");
}

TEST(BadInput, ALineOfMoreThan5000FieldsIsRefusedAndOneOf5000IsRead) {
    TempDir work;
    for (const std::size_t fields : {std::size_t{5000}, std::size_t{5001}}) {
        SCOPED_TRACE(fields);
        std::string cells = "1\t2\t3";
        // The ID, name and well plus the three cells make six fields, so counting from 6 adds
        // `fields` - 6 more: 4994 for 5000 and 4995 for 5001. The extra cells have no analyte in
        // the header, and C still gets only its own 3.
        for (std::size_t field = 6; field < fields; ++field) {
            cells += "\t9";
        }
        writePlate(work, "A\tB\tC", "Donor 1", cells);
        const ToolResult result = runTool(work.path(), {});
        if (fields == 5000) {
            EXPECT_EQ(result.status, 0) << result.out;
            EXPECT_EQ(readFile(work / "C_target.txt"),
                      "ID\tName\tC\tMeasure1\tMeasure2\tMeasure3\r\n"
                      "X1\tUnk1\tDonor 1\t3\r\n");
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.status, 255);
            EXPECT_EQ(result.out,
                      "Start reading the file:\"fi.txt\"........\n"
                      "*******ERROR: a line of file \"fi.txt\" has more than 5000 fields, please check.......\n" +
                          kUsage);
            EXPECT_EQ(result.err, "luminex-prep: fi.txt:9: this line has 5001 fields; a line may have at most 5000\n");
        }
    }
}

TEST(BadInput, InputsThatAreNotReadableFilesEndTheRunWithTheUsageTextAndTheReason) {
    TempDir work;
    writePlate(work, "A\tB\tC");
    fs::create_directory(work / "folder");
    struct Case {
        std::string fiName;
        std::string out;
        std::string err;
    };
    // The first two cases fail on opening, so their output has no "Start reading" line. The last
    // two open and then fail while being read, so theirs begins with it.
    const Case cases[] = {
        {"folder", "*******ERROR: can not open file \"folder\", please check.......\n",
         "luminex-prep: folder: cannot open it: Is a directory\n"},
        {"missing.txt", "*******ERROR: can not open file \"missing.txt\", please check.......\n",
         "luminex-prep: missing.txt: cannot open it: No such file or directory\n"},
        // Reading the process's own memory from offset 0 fails with EIO.
        {"/proc/self/mem",
         "Start reading the file:\"/proc/self/mem\"........\n"
         "*******ERROR: can not read file \"/proc/self/mem\", please check.......\n",
         "luminex-prep: /proc/self/mem: cannot read it to its end: Input/output error\n"},
        // An endless device is refused at its first block, not read into memory.
        {"/dev/zero",
         "Start reading the file:\"/dev/zero\"........\n"
         "*******ERROR: can not read file \"/dev/zero\", please check.......\n",
         "luminex-prep: /dev/zero:1: a NUL byte: this is not a text file (a file saved as UTF-16 without a byte "
         "order mark looks like this; save it as UTF-8, or as UTF-16 with a byte order mark)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fiName);
        const ToolResult result = runTool(work.path(), {"-f", c.fiName});
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, c.out + kUsage);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(BadInput, AnOutputNameThatCannotHoldAFileCostsOnlyThatFile) {
    struct Case {
        const char* what;
        std::string analyte;
        std::string reason;
    };
    const Case cases[] = {
        {"a folder in the way", "B", "Is a directory"},
        {"a name too long for a file name", std::string(300, 'n'), "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        writePlate(work, "A\t" + c.analyte + "\tC");
        // Made in both cases, but in the way only when the analyte is B. With the long name it is
        // just a bystander that must still be there, and empty, at the end.
        fs::create_directory(work / "B_calibration.txt");
        const ToolResult result = runTool(work.path(), {});
        const std::string refused = "*******ERROR: can not open file \"" + c.analyte + "\", please check.......\n";
        EXPECT_EQ(result.status, 2);
        const bool folder = c.analyte == "B";
        // The folder blocks only B's calibration file, so one refusal is expected and B_target.txt
        // is written. The 300-letter name fails for both of its files, so the same refusal appears
        // twice.
        EXPECT_TRUE(endsWith(result.out, kWritingStart + refused + (folder ? "" : refused) + "Done........\n"))
            << result.out;
        EXPECT_EQ(result.err,
                  "luminex-prep: " + c.analyte + "_calibration.txt: not written: " + c.reason + "\n" +
                      (folder ? "" : "luminex-prep: " + c.analyte + "_target.txt: not written: " + c.reason + "\n"));
        std::vector<std::string> expected = {
            "A_calibration.txt", "A_target.txt", "B_calibration.txt", "C_calibration.txt", "C_target.txt",
            "exp_conc.txt",      "fi.txt"};
        if (folder) {
            // The comparison depends on order: B_target.txt belongs after B_calibration.txt, at
            // index 2, and before C_calibration.txt.
            expected.insert(expected.begin() + 3, "B_target.txt");
        }
        EXPECT_EQ(entriesOf(work.path()), expected);
        EXPECT_TRUE(fs::is_empty(work / "B_calibration.txt"));
    }
}

TEST(BadInput, AFileSizeLimitIsAWriteErrorThatLeavesNoPartialFile) {
    TempDir work;
    writePlate(work, "A\tB\tC", std::string(8000, 'd'));
    ToolLimits limits;
    // Each target file carries the 8000-byte description and so passes 4096 bytes, while the
    // calibration files hold no description and stay far below. Hence all three calibration files
    // appear in the folder and no target file does.
    limits.fileSize = 4096;
    const ToolResult result = runTool(work.path(), {}, limits);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.out.find("*******ERROR: can not write file \"A\", please check.......\n"), std::string::npos)
        << result.out;
    EXPECT_NE(
        result.err.find("luminex-prep: A_target.txt: not written: File too large; there is no file of that name\n"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(entriesOf(work.path()), (std::vector<std::string>{"A_calibration.txt", "B_calibration.txt",
                                                                "C_calibration.txt", "exp_conc.txt", "fi.txt"}));
}

TEST(BadInput, AStandardOutputThatCannotBeWrittenIsReportedLast) {
    for (const std::string output : {"closed", "/dev/full"}) {
        SCOPED_TRACE(output);
        TempDir work;
        writePlate(work, "A\tB\tC");
        ToolLimits limits;
        limits.standardOutput = output;
        const ToolResult result = runTool(work.path(), {}, limits);
        EXPECT_EQ(result.status, 2);
        // The two outputs fail for different reasons: a closed descriptor is a bad one, while
        // /dev/full accepts the opening and refuses each write as if the disk were full.
        EXPECT_EQ(result.err, "luminex-prep: standard output: write error: " +
                                  std::string(output == "closed" ? "Bad file descriptor" : "No space left on device") +
                                  "\n");
        // Two input files and two outputs for each of three analytes make eight: losing the
        // console does not stop the files from being written.
        EXPECT_EQ(entriesOf(work.path()).size(), 8u);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define LUMINEX_PREP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined to the #elif with &&, because a preprocessor without __has_feature
// could not parse the call even when the first half is false.
#define LUMINEX_PREP_ADDRESS_SANITIZER 1
#endif
#endif

TEST(BadInput, AStudyTooLargeForTheMemoryEndsWithAMessage) {
#ifdef LUMINEX_PREP_ADDRESS_SANITIZER
    // The sanitizer reserves a vast range of addresses for its shadow memory at start, far beyond
    // the limit set below. The skip returns from the test, so the rest is compiled but not run.
    GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
#endif
    TempDir work;
    writePlate(work, "A\tB\tC");
    // 200 MiB of line breaks against 120 MiB of address space: the file's bytes alone exceed what
    // the process may map, whatever else it needs.
    writeFile(work / "fi.txt", std::string(std::size_t{200} << 20, '\n'));
    ToolLimits limits;
    limits.addressSpace = std::size_t{120} << 20;
    const ToolResult result = runTool(work.path(), {}, limits);
    EXPECT_EQ(result.status, 255);
    // Compared whole: this message stands alone, with no "Start reading" line before it and no
    // usage text after it.
    EXPECT_EQ(result.out, "*******ERROR: out of memory, please check.......\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace luminex::testing
