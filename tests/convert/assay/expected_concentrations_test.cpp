/*
 * Checks which cells count as plain numbers, and how standards whose expected concentration is not
 * one are reported. The report works on the StandardTable that collectStandards fills, so each
 * part of the second test runs the parser first and then reads the messages from a captured
 * console.
 */
#include "convert/assay/expected_concentrations.h"

#include <gtest/gtest.h>

#include "run/assay_data_parser.h"
#include "support/test_support.h"

namespace luminex {
namespace {

TEST(PlainNumber, IsTheWholeCellAsCopied) {
    // A digit on one side of the point is enough, and a sign and an exponent may be added.
    for (const char* cell : {"0", "52000", "-3", "+3", "12.7", "12.", ".5", "-.5", "1e3", "1E-3", "2.5e+10", "007"}) {
        EXPECT_TRUE(isPlainNumber(cell)) << cell;
    }
    for (const char* cell :
         {"",  "1,5", "NaN", "nan", "inf",   "---",  "***",   " 12", "12 ",   "1 2",   "+",       "-",
          ".", "e3",  "1e",  "1e+", "1.2.3", "0x1A", "1e3.5", "12%", "<12.5", "OOR <", "\u00A012"}) {
        EXPECT_FALSE(isPlainNumber(cell)) << cell;
    }
}

TEST(UnusableConcentrations, OneLinePerStandardNamingEachAnalyteAndItsCell) {
    // Read as a file whose table begins at its line 3.
    const Table expFirst = testing::tableOf({
        "ID\tName\tDescription\tA\tB\tC",
        "Units\t\t\tpg/ml\tpg/ml\tpg/ml",
        "S1\tStd1\tneat\t100\t200\t300",
        "S2\tStd2\t1:4\t\t1,5\t75",
        "B\tBlank\t\t---",      // not a standard
        "s3\tStd3\t1:16\tNaN",  // its last cells were trimmed away
        "S4\tStd4\t1:64\t1.5e2\t-2\t+.5\tnot an analyte",
    });
    StandardTable standards;
    MergedTable measures;
    testing::CapturedConsole console;
    // No wells are needed, since the report reads just the standards.
    AssayDataParser().collectStandards(Table(), expFirst, standards, measures, console.report);

    // S4's seventh cell lies past the three analytes and is not examined.
    EXPECT_EQ(reportUnusableConcentrations(standards, {"A", "B", "C"}, console.report), -1);
    EXPECT_EQ(console.out.str(), "");
    EXPECT_EQ(console.err.str(),
              "luminex-prep: test:6: the expected concentration of the standard \"S2\" is not a number for \"A\" "
              "(empty) and \"B\" (\"1,5\"); its calibration lines hold the cell as it is\n"
              "luminex-prep: test:8: the expected concentration of the standard \"s3\" is not a number for \"A\" "
              "(\"NaN\"), \"B\" (empty) and \"C\" (empty); its calibration lines hold the cell as it is\n");

    testing::CapturedConsole quiet;
    const Table numbers = testing::tableOf({"ID\tName\tDescription\tA", "Units", "S1\tStd1\t\t5"});
    // Fills the same tables again. Had the earlier rows stayed, S2's empty "A" would be reported
    // once more.
    AssayDataParser().collectStandards(Table(), numbers, standards, measures, quiet.report);
    EXPECT_EQ(reportUnusableConcentrations(standards, {"A"}, quiet.report), 0);
    EXPECT_EQ(quiet.err.str(), "");
}

}  // namespace
}  // namespace luminex
