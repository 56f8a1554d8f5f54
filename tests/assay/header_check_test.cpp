/*
 * Exercises AssayDataParser's handling of header rows: whether four tables agree on their header,
 * which analyte names a header yields, and where a name first repeats. Tables are built in memory
 * from literal lines, so each case differs from the shared header only in the cell under test.
 * Names are expected to be compared and returned exactly, with case and spaces kept.
 */
#include <gtest/gtest.h>

#include "run/assay_data_parser.h"
#include "support/test_support.h"

namespace luminex {
namespace {

using testing::tableOf;

const std::string kHeader = "ID\tName\tDescription\tA\tB";

bool check(const Table& fiFirst, const Table& fiSecond, const Table& expFirst, const Table& expSecond) {
    return AssayDataParser().checkAnalyteNames(fiFirst, fiSecond, expFirst, expSecond);
}

TEST(HeaderCheck, PassesOnlyWhenAllFourHeadersAreIdentical) {
    const Table same = tableOf({kHeader, "S1\tStd1\t\t1\t2"});
    // Has no data rows while the other three have one, so the pass below shows that only row 0
    // counts.
    const Table headerOnly = tableOf({kHeader});
    EXPECT_TRUE(check(same, same, same, headerOnly));

    const std::vector<std::string> differing = {
        "ID\tName\tDescription\tA\tb",     // case
        "ID\tName\tDescription\tA",        // shorter
        "ID\tName\tDescription\tA\tB\tC",  // longer
        "ID\tSample\tDescription\tA\tB",   // column 1 only
        "ID\tName\tDescription\tA \tB",    // a trailing space inside a cell
    };
    // Each variant takes each of the four positions in turn, so a comparison that skipped one
    // table would fail here.
    for (const std::string& header : differing) {
        const Table other = tableOf({header});
        EXPECT_FALSE(check(other, same, same, same)) << header;
        EXPECT_FALSE(check(same, other, same, same)) << header;
        EXPECT_FALSE(check(same, same, other, same)) << header;
        EXPECT_FALSE(check(same, same, same, other)) << header;
    }
}

TEST(HeaderCheck, RefusesAMissingTableWhicheverItIs) {
    const Table present = tableOf({kHeader});
    const Table missing;
    EXPECT_FALSE(check(missing, present, present, present));
    EXPECT_FALSE(check(present, missing, present, present));
    EXPECT_FALSE(check(present, present, missing, present));
    EXPECT_FALSE(check(present, present, present, missing));
    // Four empty tables equal one another, yet must still be refused: agreement alone is not
    // enough without a header.
    EXPECT_FALSE(check(missing, missing, missing, missing));
}

TEST(AnalyteNames, AreTheHeaderCellsFromTheFourthColumnOn) {
    const AssayDataParser parser;
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({kHeader})), (AnalyteNames{"A", "B"}));
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({"ID\tName\tDescription"})), AnalyteNames{});
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({"ID"})), AnalyteNames{});
    // The empty cell at index 3 keeps its place as an empty name, so later names do not shift.
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({"ID\tName\tDescription\t\tIL 6 \tB"})),
              (AnalyteNames{"", "IL 6 ", "B"}));
}

TEST(AnalyteNames, ARepeatedNameIsFoundAtItsSecondOccurrence) {
    const AssayDataParser parser;
    EXPECT_EQ(parser.findRepeatedAnalyteName({"A", "B", "C"}), std::nullopt);
    // B repeats at index 3 and A only at 4, so the earliest repeat wins, although A comes first in
    // the list.
    EXPECT_EQ(parser.findRepeatedAnalyteName({"A", "B", "C", "B", "A"}), 3u);
    EXPECT_EQ(parser.findRepeatedAnalyteName({"a", "A"}), std::nullopt);
    EXPECT_EQ(parser.findRepeatedAnalyteName({}), std::nullopt);
}

}  // namespace
}  // namespace luminex
