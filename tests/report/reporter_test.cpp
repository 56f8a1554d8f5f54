/*
 * Checks that explanations reach the error stream as program name, file, line if given, and
 * message, with control bytes in the file name and message spelt out as hex, while text sent to
 * the output stream passes unchanged.
 */
#include "report/reporter.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace luminex {
namespace {

TEST(Reporter, WritesExplanationsInTheCompilerFormWithControlBytesShown) {
    testing::CapturedConsole console;
    console.report.out() << "kept\x1B[2J\n";
    console.report.explain("fi.txt", 12, "the target " + quoted("X\x1B[31m1\x7F") + " is odd");
    console.report.explain("name\tgap.txt", "no line");
    console.report.explain("no file");
    EXPECT_EQ(console.out.str(), "kept\x1B[2J\n");
    EXPECT_EQ(console.err.str(),
              "luminex-prep: fi.txt:12: the target \"X\\x1B[31m1\\x7F\" is odd\n"
              "luminex-prep: name\\x09gap.txt: no line\n"
              "luminex-prep: no file\n");
}

}  // namespace
}  // namespace luminex
