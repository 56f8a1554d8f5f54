/*
 * Checks how scanOptions turns a command line into settings, or into an early end with a status
 * and a text. The scan helper runs it with string streams in place of the console and returns
 * everything it produced. Expected help and version texts come from the same print functions the
 * program uses, and the last test pins those texts down word for word.
 */
#include "cli/option_scan.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "cli/help_texts.h"

namespace luminex {
namespace {

struct Outcome {
    OptionScanResult result;
    RunSettings settings;
    std::string out;
    std::string err;
};

// The strings must outlive the call, since argv points into them; the null pointer at the end
// matches what main receives.
Outcome scan(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "luminex-prep");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err};
    Outcome outcome{{}, {}, {}, {}};
    outcome.result = scanOptions(static_cast<int>(arguments.size()), argv.data(), outcome.settings, console);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// The name passed here has to equal the first argument that scan inserts, or the usage texts would
// differ.
std::string usage() {
    std::ostringstream text;
    printUsage(text, "luminex-prep");
    return text.str();
}

std::string version() {
    std::ostringstream text;
    printVersion(text);
    return text.str();
}

TEST(OptionScan, KeepsTheDefaultsWithoutArguments) {
    const Outcome outcome = scan({});
    EXPECT_TRUE(outcome.result.startRun);
    EXPECT_EQ(outcome.settings.fiFileName, "fi.txt");
    EXPECT_EQ(outcome.settings.expConcFileName, "exp_conc.txt");
    EXPECT_EQ(outcome.settings.linesBeforeHeader, 6);
    EXPECT_EQ(outcome.out, "");
}

// The second -f replaces the first. "ignored" is no option and ends the scan, so the -v behind it
// is not acted on and the run still starts.
TEST(OptionScan, ActsOnOptionsInOrderSoLaterOnesWin) {
    const Outcome outcome = scan({"-f", "first.txt", "-e", "exp.txt", "-ffi2.txt", "-b", "3", "ignored", "-v"});
    EXPECT_TRUE(outcome.result.startRun);
    EXPECT_EQ(outcome.settings.fiFileName, "fi2.txt");
    EXPECT_EQ(outcome.settings.expConcFileName, "exp.txt");
    EXPECT_EQ(outcome.settings.linesBeforeHeader, 3);
}

// Digits are read up to the first other character, so "12abc" gives 12, and text without a number
// gives 0. 2147483648 is one past INT_MAX and stays at INT_MAX instead of wrapping to a negative
// count. A negative number is accepted at this stage, so code that uses the count has to cope with
// one.
TEST(OptionScan, ReadsTheLineCountLikeAtoiButSaturatesOutOfRangeValues) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"abc", 0},          {"12abc", 12},          {" -7", -7},
        {"", 0},             {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
        {"2147483648", INT_MAX},
    };
    for (const auto& [text, value] : cases) {
        const Outcome outcome = scan({"-b", text});
        EXPECT_TRUE(outcome.result.startRun) << text;
        EXPECT_EQ(outcome.settings.linesBeforeHeader, value) << text;
    }
}

TEST(OptionScan, VersionEndsAtOnceWithStatusZero) {
    // -v comes first in the group and ends the scan, so the -h behind it prints nothing.
    const Outcome outcome = scan({"-vh"});
    EXPECT_FALSE(outcome.result.startRun);
    EXPECT_EQ(outcome.result.exitStatus, 0);
    EXPECT_EQ(outcome.out, version());
}

// The reverse order shows the usage alone. Asking for help gives status 1 like an option error,
// but writes nothing to the error stream.
TEST(OptionScan, HelpEndsWithUsageAndStatusOne) {
    const Outcome outcome = scan({"-hv"});
    EXPECT_FALSE(outcome.result.startRun);
    EXPECT_EQ(outcome.result.exitStatus, 1);
    EXPECT_EQ(outcome.out, usage());
    EXPECT_EQ(outcome.err, "");
}

// The scanner's message goes to the error stream, the "Unknown option" line and the usage to the
// output. A missing argument gets the same line as an unknown letter, so "-f" alone reads "Unknown
// option f". Bytes that are not printable ASCII, such as 0x01 and 0xE9, are not echoed in that
// line.
TEST(OptionScan, OptionErrorsNameTheOptionThenShowUsage) {
    struct Case {
        std::string argument;
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"-x", "Unknown option x\n", "luminex-prep: illegal option -- x\n"},
        {"-:", "Unknown option :\n", "luminex-prep: illegal option -- :\n"},
        {"-f", "Unknown option f\n", "luminex-prep: option requires an argument -- f\n"},
        {"-\x01", "Unknown option character\n", "luminex-prep: illegal option -- \x01\n"},
        {"-\xE9", "Unknown option character\n", "luminex-prep: illegal option -- \xE9\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = scan({c.argument});
        EXPECT_FALSE(outcome.result.startRun) << c.argument;
        EXPECT_EQ(outcome.result.exitStatus, 1) << c.argument;
        EXPECT_EQ(outcome.out, c.out + usage()) << c.argument;
        EXPECT_EQ(outcome.err, c.err) << c.argument;
    }
}

// The other tests compare the output with these same functions and would not notice a changed
// text. Trailing blanks and the line holding only spaces are part of what is compared.
TEST(HelpTexts, UsageAndVersionAreExact) {
    EXPECT_EQ(usage(),
              "Usage: luminex-prep [-f <fi file>] \n"
              "             [-e <expected concentration file>] [-b <number of lines before the header of the "
              "tables>] \n"
              "             [-h][-v]\n"
              "                \n"
              "   -f <fi file>  -- the name of the file containing the FI value, \"fi.txt\" by default.\n"
              "   -e <expected concentration file>  -- the expected concentration input file, \"exp_conc.txt\" by "
              "default\n"
              "   -v   -- print the Version information\n"
              "   -h  -- print the help information\n"
              "\n");
    EXPECT_EQ(version(),
              "Version Information:\n"
              "\tgenerate the input files from luminex data files\n"
              "\t Ver: 1.0\n"
              "\t By the luminex-prep developers\n"
              "\t Dec, 2010\n"
              "\t Bug report to the luminex-prep issue tracker\n");
}

}  // namespace
}  // namespace luminex
