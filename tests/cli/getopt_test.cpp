/*
 * Checks the program's own getopt against the behaviour of the POSIX scanner. scanAll runs one
 * command line to its end and writes each result into a string of events, which the cases compare
 * together with the final optind and the messages. The scanner keeps its position in globals, so
 * it has to be reset before every scan.
 */
#include "cli/getopt.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace luminex {
namespace {

struct Scan {
    std::string events;  // each result: the option, ":argument" when it took one, then a space
    int optindAtEnd;
    std::string diagnostics;
};

// Takes the arguments by value because getopt needs writable char pointers. They are collected
// after "prog" is inserted, as an insertion could move the strings and leave the pointers
// dangling.
Scan scanAll(std::vector<std::string> arguments, int errorOutput = 1) {
    arguments.insert(arguments.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // Ends argv with a null pointer as main's does; the count passed to getopt leaves it out.
    argv.push_back(nullptr);
    resetOptionScanner();
    opterr = errorOutput;
    std::ostringstream diagnostics;
    Scan scan;
    for (int option;
         (option = getopt(static_cast<int>(arguments.size()), argv.data(), "hf:e:b:v", diagnostics)) != -1;) {
        scan.events += static_cast<char>(option);
        // For '?' the offending letter is in optopt. Otherwise optarg decides whether an argument
        // is shown, so it must be null after an option that takes none.
        if (option == '?') {
            scan.events += static_cast<char>(optopt);
        } else if (optarg != nullptr) {
            scan.events += ":" + std::string(optarg);
        }
        scan.events += ' ';
    }
    scan.optindAtEnd = optind;
    scan.diagnostics = diagnostics.str();
    return scan;
}

// optindAtEnd counts "prog" as index 0, so {"-f", "data.txt"} ends at 3 and {"-hv"}, a single
// element, at 2.
struct ScanCase {
    std::vector<std::string> arguments;
    std::string events;
    int optindAtEnd;
    std::string diagnostics;
};

std::string commandLineOf(const ScanCase& scanCase) {
    std::string line;
    for (const std::string& argument : scanCase.arguments) {
        line += (line.empty() ? "" : " ") + argument;
    }
    return line;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScanCase.
void PrintTo(const ScanCase& scanCase, std::ostream* os) { *os << '"' << commandLineOf(scanCase) << '"'; }

class GetoptCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(GetoptCases, ScansLikeThePosixScanner) {
    const ScanCase& expected = GetParam();
    const Scan scan = scanAll(expected.arguments);
    EXPECT_EQ(scan.events, expected.events);
    EXPECT_EQ(scan.optindAtEnd, expected.optindAtEnd);
    EXPECT_EQ(scan.diagnostics, expected.diagnostics);
}

// "-f" takes the next element even when it looks like an option, and a bad letter does not stop
// the rest of its group: "-hxv" still yields v. GoogleTest wants distinct names of letters, digits
// and underscores, so a new case must not end up with the name of another.
INSTANTIATE_TEST_SUITE_P(
    OptionString, GetoptCases,
    ::testing::Values(ScanCase{{}, "", 1, ""}, ScanCase{{"-fdata.txt"}, "f:data.txt ", 2, ""},
                      ScanCase{{"-f", "data.txt"}, "f:data.txt ", 3, ""}, ScanCase{{"-f", "-e"}, "f:-e ", 3, ""},
                      ScanCase{{"-hv"}, "h v ", 2, ""}, ScanCase{{"-vh"}, "v h ", 2, ""},
                      ScanCase{{"-hfname", "rest"}, "h f:name ", 2, ""},
                      ScanCase{{"-b", "12", "-e", "exp.txt"}, "b:12 e:exp.txt ", 5, ""},
                      // "--" ends the options and is consumed; a lone "-" or a non-option ends them unconsumed.
                      ScanCase{{"--", "-h"}, "", 2, ""}, ScanCase{{"-h", "-", "-v"}, "h ", 2, ""},
                      ScanCase{{"file", "-h"}, "", 1, ""}, ScanCase{{"-:"}, "?: ", 2, "prog: illegal option -- :\n"},
                      ScanCase{{"-x"}, "?x ", 2, "prog: illegal option -- x\n"},
                      ScanCase{{"-hxv"}, "h ?x v ", 2, "prog: illegal option -- x\n"},
                      ScanCase{{"-f"}, "?f ", 2, "prog: option requires an argument -- f\n"},
                      ScanCase{{"-vb"}, "v ?b ", 2, "prog: option requires an argument -- b\n"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return testing::testNameOf(commandLineOf(info.param)); });

TEST(Getopt, StaysSilentWhenErrorOutputIsOff) {
    // Both kinds of error still return '?' and set optopt; only the messages are gone.
    const Scan scan = scanAll({"-x", "-e"}, 0);
    EXPECT_EQ(scan.events, "?x ?e ");
    EXPECT_EQ(scan.diagnostics, "");
}

// Where char is signed, 0xFF read as a plain char is -1, the value that ends the scan.
TEST(Getopt, ReportsBytesAboveAsciiAsUnsignedAndNeverAsTheEnd) {
    const Scan scan = scanAll({"-\xFF"});
    EXPECT_EQ(scan.events, "?\xFF ");
    EXPECT_EQ(optopt, 0xFF);
    EXPECT_EQ(scan.diagnostics, "prog: illegal option -- \xFF\n");
}

}  // namespace
}  // namespace luminex
