/*
 * Checks what the parser does with header rows before any data is used: whether the four tables
 * agree, which analyte names they hold, and whether two names would end up in one file. Analyte
 * names start at the fourth column and are kept exactly as written, since their position ties them
 * to a column. The collision check folds case and Unicode forms, while the header comparison is
 * exact.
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
    // Passes next to tables with data rows, so the rows below the header play no part.
    const Table headerOnly = tableOf({kHeader});
    EXPECT_TRUE(check(same, same, same, headerOnly));

    const std::vector<std::string> differing = {
        "ID\tName\tDescription\tA\tb",     // case
        "ID\tName\tDescription\tA",        // shorter
        "ID\tName\tDescription\tA\tB\tC",  // longer
        "ID\tSample\tDescription\tA\tB",   // column 1 only
        "ID\tName\tDescription\tA \tB",    // a trailing space inside a cell
    };
    // Puts the odd header in each of the four places in turn, so a comparison that leaves out one
    // table fails here.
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
    // A default-made table has no header row. Four of them are alike and are still refused, so
    // being equal is not enough.
    const Table missing;
    EXPECT_FALSE(check(missing, present, present, present));
    EXPECT_FALSE(check(present, missing, present, present));
    EXPECT_FALSE(check(present, present, missing, present));
    EXPECT_FALSE(check(present, present, present, missing));
    EXPECT_FALSE(check(missing, missing, missing, missing));
}

TEST(AnalyteNames, AreTheHeaderCellsFromTheFourthColumnOn) {
    const AssayDataParser parser;
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({kHeader})), (AnalyteNames{"A", "B"}));
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({"ID\tName\tDescription"})), AnalyteNames{});
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({"ID"})), AnalyteNames{});
    // An empty cell stays in the list as an empty name and "IL 6 " keeps its trailing space;
    // dropping the empty one would shift "B" to the wrong column.
    EXPECT_EQ(parser.extractAnalyteNames(tableOf({"ID\tName\tDescription\t\tIL 6 \tB"})),
              (AnalyteNames{"", "IL 6 ", "B"}));
}

// The pair of columns, earlier first, as "first,second", or "none".
std::string collisionOf(const AnalyteNames& analytes) {
    const auto collision = AssayDataParser().findRepeatedAnalyteName(analytes);
    return collision ? std::to_string(collision->first) + "," + std::to_string(collision->second) : "none";
}

TEST(AnalyteNames, ARepeatedNameIsFoundAtItsSecondOccurrenceWithItsFirst) {
    EXPECT_EQ(collisionOf({"A", "B", "C"}), "none");
    // Positions count from 0 among the analytes. Going left to right, "B" at 3 is the first name
    // seen before, at 1; the repeat of "A" at 4 comes later and is not reported.
    EXPECT_EQ(collisionOf({"A", "B", "C", "B", "A"}), "1,3");
    EXPECT_EQ(collisionOf({}), "none");
}

TEST(AnalyteNames, NamesThatOneFileWouldHoldOnACaseInsensitiveSystemCollide) {
    const std::string cafeComposed = "Caf\xC3\xA9";     // é as one code point
    const std::string cafeDecomposed = "Cafe\xCC\x81";  // e and a combining acute accent
    // The sharp s is written in a string of its own because a \x escape takes in all hex digits
    // that follow, and the "e" after it is one.
    const struct {
        std::string first;
        std::string second;
        bool collide;
    } cases[] = {
        {"IL-6", "il-6", true},
        {cafeComposed, "CAF\xC3\x89", true},
        {cafeComposed, cafeDecomposed, true},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", true},  // ß folds to ss
        {"IL-6", "IL-6 ", false},
        {"IFN-\xCE\xB3", "IFN-\xCE\x93", true},  // Greek gamma, small and capital
        // Not UTF-8: bytes compare as they are, ASCII letters folded.
        {"A\xFF", "a\xFF", true},
        {"\xE9", "\xC9", false},
    };
    for (const auto& c : cases) {
        // The leading "X" matches none of the names, so a collision is always between positions 1
        // and 2.
        EXPECT_EQ(collisionOf({"X", c.first, c.second}), c.collide ? "1,2" : "none") << c.first << " " << c.second;
    }
}

TEST(UnnamedAnalytes, EachEmptyHeaderCellIsExplainedByItsColumn) {
    const Table fiFirst = tableOf({"ID\tName\tDescription\tA\t\tB\t\tC"});
    testing::CapturedConsole console;
    // Columns count from 1 over the whole header, so the empty cells are 5 and 7. Each gets its
    // own message, although both lead to the same file names.
    EXPECT_EQ(reportUnnamedAnalytes(extractAnalyteNames(fiFirst), fiFirst, console.report), -1);
    EXPECT_EQ(console.err.str(),
              "luminex-prep: test:3: the analyte column 5 has no name, so its files are named \"_calibration.txt\" "
              "and \"_target.txt\"\n"
              "luminex-prep: test:3: the analyte column 7 has no name, so its files are named \"_calibration.txt\" "
              "and \"_target.txt\"\n");
    const Table named = tableOf({kHeader});
    EXPECT_EQ(reportUnnamedAnalytes(extractAnalyteNames(named), named, console.report), 0);
}

}  // namespace
}  // namespace luminex
