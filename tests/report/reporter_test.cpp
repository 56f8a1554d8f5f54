/*
 * Checks the text that reaches the two captured consoles. What is written to out() arrives on
 * standard output unchanged, while explain() puts the program's name and the place in front and
 * spells control bytes as hex on standard error.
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

TEST(Reporter, PlacesAFailureAtItsLineOrAtItsFileAlone) {
    testing::CapturedConsole console;
    console.report.explain("layout.csv", Status::failureAt(7, "row D is missing"));
    console.report.explain("layout.csv", Status::failureAt(0, "no line applies"));
    console.report.explain("dilutions.txt", Status::failure("cannot open it"));
    EXPECT_EQ(console.err.str(),
              "luminex-prep: layout.csv:7: row D is missing\n"
              "luminex-prep: layout.csv: no line applies\n"
              "luminex-prep: dilutions.txt: cannot open it\n");
}

}  // namespace
}  // namespace luminex
