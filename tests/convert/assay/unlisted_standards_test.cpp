/*
 * Checks the report on wells whose ID marks them as a standard but which the expected table does
 * not list. collectStandards has to run first, because the report compares the wells with the
 * StandardTable it fills.
 */
#include "convert/assay/unlisted_standards.h"

#include <gtest/gtest.h>

#include "run/assay_data_parser.h"
#include "support/test_support.h"

namespace luminex {
namespace {

TEST(UnlistedStandards, EachIdWhoseWellsNoStandardListsIsNamedOnceAtItsFirstWell) {
    // The units row's "S1" is no standard, so the wells of S1 have no
    // expected concentration either.
    const Table expFirst = testing::tableOf({"ID\tName\tDescription\tA", "S1\t\t\tpg/ml", "S2\tStd2\t\t5"});
    const Table fiSecond = testing::tableOf({"S9\tthe header\tx\t1", "S1\tStd1\tA1\t1", "S2\tStd2\tB1\t2",
                                             "s2\tStd2\tC1\t3", "S1\tStd1\tD1\t4", "X1\tUnk\tE1\t5"});
    StandardTable standards;
    MergedTable measures;
    testing::CapturedConsole console;
    AssayDataParser().collectStandards(fiSecond, expFirst, standards, measures, console.report);
    // A console of its own keeps the parser's messages out of the comparison.
    testing::CapturedConsole check;
    EXPECT_EQ(reportUnlistedStandardWells(fiSecond, standards, check.report), -1);
    EXPECT_EQ(check.out.str(), "");
    EXPECT_EQ(check.err.str(),
              "luminex-prep: test:4: the 2 wells of the standard \"S1\", the first here, are in no calibration file: "
              "test lists no standard \"S1\" to give its expected concentration\n"
              "luminex-prep: test:6: the well of the standard \"s2\" is in no calibration file: test lists no "
              "standard \"s2\" to give its expected concentration\n");

    testing::CapturedConsole quiet;
    // X1 is listed nowhere either, but its ID is not a standard's, so nothing is said.
    const Table listedOnly = testing::tableOf({"ID\tName\tDescription\tA", "S2\tStd2\tB1\t2", "X1\tUnk\tE1\t5"});
    AssayDataParser().collectStandards(listedOnly, expFirst, standards, measures, console.report);
    EXPECT_EQ(reportUnlistedStandardWells(listedOnly, standards, quiet.report), 0);
    EXPECT_EQ(quiet.err.str(), "");
}

}  // namespace
}  // namespace luminex
