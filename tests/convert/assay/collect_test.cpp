/*
 * Feeds small tables to AssayDataParser and checks how the wells that share an ID become one
 * merged row, for standards and for targets. The collectStandards and collectTargets helpers run
 * the parser against a captured console and return its status, tables and text. The merged rows
 * are then compared as plain lines made by linesOf, so that a failure shows the whole row. Wells
 * that do not fit are left out with an error status while the rest still merge.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run/assay_data_parser.h"
#include "support/test_support.h"

namespace luminex {
namespace {

using testing::fieldsOf;
using testing::tableOf;

const std::string kHeader = "ID\tName\tDescription\tA\tB";
// Compared in full with what the parser prints to standard output, so the spelling and the number
// of asterisks here must match it exactly.
const std::string kLengthError =
    "*******ERROR:something is wrong while parseing the information, the input and output vector is not of the "
    "same length (column numbers)\n";
const std::string kNoDescription = "*******WARNING>>>, could not found the description of an entry......\n";

// Merged rows as the lines they stand for: cells joined by " | ", the
// replicate tabs of an analyte cell left in place.
std::vector<std::string> linesOf(const MergedTable& table) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        // The ID, the name and the number of columns come from the row's first well. The
        // description is asked of the merged table instead, because a target's may come from its
        // sample row.
        const Row first = table.firstWell(row);
        std::string line = std::string(first.id()) + " | " + std::string(first.field(kNameColumn)) + " | " +
                           std::string(table.description(row));
        // Runs to the first well's own width, not the header's, so a stray cell past the header
        // shows up in the line.
        for (std::size_t column = kFirstAnalyteColumn; column < first.size(); ++column) {
            line += " | " + testing::mergedCell(table, row, column);
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> idsOf(const StandardTable& table) {
    std::vector<std::string> ids;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        ids.emplace_back(table[row].id());
    }
    return ids;
}

// What one collectStandards run leaves behind: the listed standards, their merged wells, and the
// text of both output streams.
struct Standards {
    int status;
    StandardTable standards;
    MergedTable measures;
    std::string out;
    std::string err;
};

Standards collectStandards(const Table& fiSecond, const Table& expFirst) {
    Standards result{0, {}, {}, {}, {}};
    testing::CapturedConsole console;
    result.status =
        AssayDataParser().collectStandards(fiSecond, expFirst, result.standards, result.measures, console.report);
    result.out = console.out.str();
    result.err = console.err.str();
    return result;
}

// The header and the units row after it are passed over in the expected table, so "S0" is no
// standard, and neither is "B". The well table has no units row: its first row after the header is
// already a well. S1's wells at A0, A1, B1 and C1 give "1\t100\t110\t120" for the first analyte,
// with name and description from A0. IDs compare by case, so the "S2" well does not join "s2".
TEST(CollectStandards, MergesTheWellsOfEachStandardInWellOrder) {
    const Table expFirst =
        tableOf({kHeader, "S0\tunits\t\tpg\tpg", "S1\tStd1\t\t50\t25", "B\tBlank", "s2\tStd2\t\t10\t5"});
    const Table fiSecond = tableOf({kHeader, "S1\tthe plate's first well\tA0\t1\t2", "S1\tStd1\tA1\t100\t200",
                                    "X1\tUnk\tA2\t7\t7", "s2\tStd2\tA3\t30\t40", "S1\tStd1\tB1\t110\t210",
                                    "S2\tupper case is another ID\tB3\t0\t0", "S1\tStd1\tC1\t120\t220"});
    const Standards result = collectStandards(fiSecond, expFirst);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(idsOf(result.standards), (std::vector<std::string>{"S1", "s2"}));
    EXPECT_EQ(fieldsOf(result.standards[0]), (std::vector<std::string>{"S1", "Std1", "", "50", "25"}));
    EXPECT_EQ(linesOf(result.measures),
              (std::vector<std::string>{"S1 | the plate's first well | A0 | 1\t100\t110\t120 | 2\t200\t210\t220",
                                        "s2 | Std2 | A3 | 30 | 40"}));
}

// The names differ between the two tables ("Std" and "well") and the wells still match. S9 has no
// well: it stays among the standards but gets no merged row, so row numbers in the two results
// need not agree.
TEST(CollectStandards, FindsWellsByTheirIdAloneAndKeepsStandardsWithoutWells) {
    const Table expFirst = tableOf({kHeader, "U", "Sx\tStd\t\t1\t1", "S9\tStd9\t\t2\t2", "S1\tStd1\t\t3\t3"});
    const Table fiSecond = tableOf({kHeader, "U", "Sx\twell\tA1\t5\t6", "S1\twell\tA2\t7\t8"});
    const Standards result = collectStandards(fiSecond, expFirst);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(idsOf(result.standards), (std::vector<std::string>{"Sx", "S9", "S1"}));
    EXPECT_EQ(linesOf(result.measures), (std::vector<std::string>{"Sx | well | A1 | 5 | 6", "S1 | well | A2 | 7 | 8"}));
}

// Both listings stay in the standards table, but S1 gets a single merged row. A second one would
// repeat the readings 100 and 110.
TEST(CollectStandards, MergesTheWellsOfAStandardListedTwiceOnlyOnce) {
    const Table expFirst = tableOf({kHeader, "U", "S1\tStd1\t\t50\t5", "S1\tStd1 again\t\t60\t6"});
    const Table fiSecond = tableOf({kHeader, "U", "S1\tStd1\tA1\t100\t1", "S1\tStd1\tA2\t110\t2"});
    const Standards result = collectStandards(fiSecond, expFirst);
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.standards.rows(), 2u);
    EXPECT_EQ(result.standards[1].field(1), "Std1 again");
    EXPECT_EQ(linesOf(result.measures), (std::vector<std::string>{"S1 | Std1 | A1 | 100\t110 | 1\t2"}));
}

TEST(CollectStandards, MergesAWellWithTrimmedCellsAndSkipsOnlyAWiderOne) {
    const Table expFirst = tableOf({kHeader, "U", "S1\tStd1\t\t1\t1", "S2\tStd2\t\t2\t2", "S3\tStd3\t\t3\t3"});
    // The second S2 well lost its trailing empty cell when it was read; the
    // second S1 well has a stray cell past the header.
    const Table fiSecond =
        tableOf({kHeader, "S1\tStd1\tA1\t10\t11", "S2\tStd2\tA2\t20\t21", "S1\tStd1\tB1\t12\t13\tstray",
                 "S2\tStd2\tB2\t22", "S3\tStd3\tA3\t30\t31", "S1\tStd1\tC1\t14\t15"});
    const Standards result = collectStandards(fiSecond, expFirst);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.out, kLengthError);
    EXPECT_EQ(result.err,
              "luminex-prep: test:6: this well of \"S1\" is skipped: it has 6 fields, its first well "
              "(line 4) has 5 and the header 5\n");
    EXPECT_EQ(linesOf(result.measures),
              (std::vector<std::string>{"S1 | Std1 | A1 | 10\t14 | 11\t15", "S2 | Std2 | A2 | 20\t22 | 21\t",
                                        "S3 | Std3 | A3 | 30 | 31"}));
}

// What one collectTargets run leaves behind; the error stream is captured but not returned.
struct Targets {
    int status;
    MergedTable targets;
    std::string out;
};

Targets collectTargets(const Table& fiFirst, const Table& fiSecond) {
    Targets result{0, {}, {}};
    testing::CapturedConsole console;
    result.status = AssayDataParser().collectTargets(fiFirst, fiSecond, result.targets, console.report);
    result.out = console.out.str();
    return result;
}

// Rows follow the well table's order, X0, X2, X1, x1, not the sample table's. The well table's
// first row takes part here, unlike in collectStandards. A description comes from the first sample
// row with that ID; X0 has none, so it keeps its well's own "D", and the warning and the status -1
// report it.
TEST(CollectTargets, MergesReplicatesInOrderOfFirstAppearanceWithTheirDescription) {
    const Table fiFirst = tableOf({kHeader, "X1\tUnk1\tDonor 1 baseline", "x1\tUnk1b\tlower-case x1",
                                   "X1\tUnk1\tsecond listing is never used", "X2\tUnk2\tDonor 2"});
    const Table fiSecond = tableOf({"X0\tthe header row can be a target\tD\t0\t0", "S1\tStd\tA1\t5\t5",
                                    "X2\tUnk2\tA2\t20\t21", "X1\tUnk1\tA3\t10\t11", "x1\tUnk1b\tA4\t30\t31",
                                    "X1\tUnk1\tB3\t12\t13", "X2\tUnk2\tB2\t22\t23", "X1\tUnk1\tC3\t14\t15"});
    const Targets result = collectTargets(fiFirst, fiSecond);
    EXPECT_EQ(result.status, -1);           // a person must look:
    EXPECT_EQ(result.out, kNoDescription);  // X0 has no sample row
    EXPECT_EQ(linesOf(result.targets),
              (std::vector<std::string>{
                  "X0 | the header row can be a target | D | 0 | 0", "X2 | Unk2 | Donor 2 | 20\t22 | 21\t23",
                  "X1 | Unk1 | Donor 1 baseline | 10\t12\t14 | 11\t13\t15", "x1 | Unk1b | lower-case x1 | 30 | 31"}));
}

// X1 has a sample row, so its description is empty rather than the well's "A1", and no warning is
// due. The two X2 wells hold nothing but an ID; each still counts as a replicate, so two empty
// cells joined by a tab give "\t".
TEST(CollectTargets, TreatsMissingCellsAsEmpty) {
    const Table fiFirst = tableOf({kHeader, "X1", "X2\tUnk2\tDonor 2"});
    const Table fiSecond = tableOf({kHeader, "X1\tUnk1\tA1\t1", "X2", "X2"});
    const Targets result = collectTargets(fiFirst, fiSecond);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(result.targets.rows(), 2u);
    EXPECT_EQ(result.targets.description(0), "");  // the sample row has no description cell
    EXPECT_EQ(result.targets.description(1), "Donor 2");
    EXPECT_EQ(testing::mergedCell(result.targets, 1, 3), "\t");
}

// The width that counts is that of the ID's first well, even where it is wider than the header. X1
// starts with 6 fields, so B1 with 4 is dropped and C1 with 6 is merged, stray cell included. X2
// and X3 are not affected.
TEST(CollectTargets, SkipsOnlyAWellOfAnotherWidthThanItsFirst) {
    const Table fiFirst = tableOf({kHeader, "X1\tUnk1\tD1", "X2\tUnk2\tD2", "X3\tUnk3\tD3"});
    const Table fiSecond = tableOf({kHeader, "X1\tUnk1\tA1\t1\t2\tstray", "X2\tUnk2\tA2\t3\t4", "X1\tUnk1\tB1\t5",
                                    "X3\tUnk3\tA3\t6\t7", "X1\tUnk1\tC1\t8\t9\tstray"});
    const Targets result = collectTargets(fiFirst, fiSecond);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.out, "******ERROR:\n");
    EXPECT_EQ(linesOf(result.targets), (std::vector<std::string>{"X1 | Unk1 | D1 | 1\t8 | 2\t9 | stray\tstray",
                                                                 "X2 | Unk2 | D2 | 3 | 4", "X3 | Unk3 | D3 | 6 | 7"}));
}

}  // namespace
}  // namespace luminex
