// Name patterns, plate layouts and dilution series: how a plate's own
// design becomes roles, levels and expected concentrations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "import/csv_reader.h"
#include "import/dilution_series.h"
#include "import/name_patterns.h"
#include "import/plate_layout.h"
#include "import/standard_levels.h"
#include "numbers/number_text.h"

namespace luminex {
namespace {

TEST(NamePatterns, MatchWholeNamesIgnoringCaseAndTakeTheGroupAsLevel) {
    RolePatterns patterns;
    ASSERT_TRUE(patterns.add(SampleRole::Standard, R"(African-Mix-Standard(\d+))").ok());
    ASSERT_TRUE(patterns.add(SampleRole::Background, "background\\d*").ok());
    const RolePatterns::Match standard = patterns.match("african-mix-standard07");
    EXPECT_TRUE(standard.matched);
    EXPECT_EQ(standard.role, SampleRole::Standard);
    EXPECT_TRUE(standard.hasLevelText);
    // The group's text is kept as written, with its leading zero; it becomes a number only in
    // numberLevels().
    EXPECT_EQ(standard.levelText, "07");
    EXPECT_EQ(patterns.match("Background0").role, SampleRole::Background);
    // The whole name, not a part of it.
    EXPECT_FALSE(patterns.match("African-Mix-Standard07 rerun").matched);
    EXPECT_FALSE(patterns.match("Healthy-control").matched);
}

TEST(NamePatterns, RefuseWhatCannotGiveOneLevel) {
    struct Case {
        SampleRole role;
        const char* pattern;
        const char* says;
    };
    // A level is read from one capture group, so two groups leave it open which one gives it. A
    // background has no level and may have no group at all, while plain background\d* is accepted
    // above.
    const Case cases[] = {
        {SampleRole::Standard, R"(Std(\d+)-(\d+))", "2 capture groups"},
        {SampleRole::Standard, "Std(", "not a regular expression"},
        {SampleRole::Background, R"(Blank(\d+))", "only standards and controls"},
    };
    for (const Case& c : cases) {
        RolePatterns patterns;
        const Status added = patterns.add(c.role, c.pattern);
        ASSERT_FALSE(added.ok()) << c.pattern;
        EXPECT_NE(added.reason().find(c.says), std::string::npos) << c.pattern << ": " << added.reason();
        // A refused pattern must leave nothing behind, or later names could match half of it.
        EXPECT_TRUE(patterns.empty());
    }
    RolePatterns nonCapturing;
    // The (?:...) group does not capture, so (\d+) is still the only one and the alternatives cost
    // nothing.
    EXPECT_TRUE(nonCapturing.add(SampleRole::Standard, R"((?:STD|Standard) (\d+))").ok());
}

TEST(StandardLevels, ComeFromTheGroupOrFromTheSeries) {
    std::vector<LevelCandidate> grouped = {{"Std 3", true, "3"}, {"Std 1", true, "01"}};
    EXPECT_TRUE(numberLevels(grouped, "--standards").ok());
    EXPECT_EQ(grouped[0].level, 3u);
    EXPECT_EQ(grouped[1].level, 1u);

    // By falling concentration first, then by rising dilution.
    std::vector<LevelCandidate> byConcentration = {{"a", false, "", 400, 10}, {"b", false, "", 100, 40}};
    // b has the higher concentration, 40 against 10, and so gets level 1 although it comes second.
    // Levels are written into the candidates, whose order stays as it was.
    EXPECT_TRUE(numberLevels(byConcentration, "--standards").ok());
    EXPECT_EQ(byConcentration[0].level, 2u);
    EXPECT_EQ(byConcentration[1].level, 1u);
    std::vector<LevelCandidate> byDilution = {
        {"1/200", false, "", 200}, {"1/50", false, "", 50}, {"1/100", false, "", 100}};
    // The least diluted standard is the strongest and gets level 1, so dilutions 50, 100 and 200
    // become levels 1, 2 and 3.
    EXPECT_TRUE(numberLevels(byDilution, "--standards").ok());
    EXPECT_EQ(byDilution[0].level, 3u);
    EXPECT_EQ(byDilution[1].level, 1u);
    EXPECT_EQ(byDilution[2].level, 2u);

    // With no group text, concentration or dilution there is nothing to rank by, and the order of
    // the candidates is not taken as an answer.
    std::vector<LevelCandidate> unknown = {{"S", false, ""}, {"S", false, ""}};
    EXPECT_NE(
        numberLevels(unknown, "--standards").reason().find("neither the expected concentrations nor the dilutions"),
        std::string::npos);
    // Equal dilutions are refused too, since either one could be the higher level.
    std::vector<LevelCandidate> tied = {{"x", false, "", 100}, {"y", false, "", 100}};
    EXPECT_NE(numberLevels(tied, "--standards").reason().find("the same dilution"), std::string::npos);
    std::vector<LevelCandidate> notANumber = {{"Std A", true, "A"}};
    EXPECT_NE(numberLevels(notANumber, "--standards").reason().find("not a level number"), std::string::npos);
}

TEST(DilutionSeries, DilutionsAsLabsWriteThem) {
    struct Case {
        const char* text;
        bool inName;
        double factor;  // 0: refused
    };
    // Both 1/50 and 1:400 give the number after the sign. A cell must be a dilution from end to
    // end, so "Serum (1/6400)" is refused there, while a name may have words before it, as in "STD
    // 1/50". In a name the 1 must stand by itself: "A1/50" and "Std 2/50" are no dilutions.
    const Case cases[] = {
        {"100", false, 100},    {"1/50", false, 50},
        {"1:400", false, 400},  {"2.5", false, 2.5},
        {"0", false, 0},        {"abc", false, 0},
        {"1/0", false, 0},      {"1/50", true, 50},
        {"STD 1/50", true, 50}, {"Serum (1/6400)", false, 0},
        {"A1/50", true, 0},     {"Std 2/50", true, 0},
    };
    for (const Case& c : cases) {
        double factor = 0;
        const bool read = c.inName ? dilutionInName(c.text, factor) : parseDilution(c.text, factor);
        // A factor of 0 can mark a refusal because no accepted dilution is 0: both "0" and "1/0"
        // are turned down.
        EXPECT_EQ(read, c.factor != 0) << c.text;
        if (read) {
            EXPECT_DOUBLE_EQ(factor, c.factor) << c.text;
        }
    }
}

TEST(DilutionSeries, ConcentrationsFromTheTopStandardOrAsRelativeUnits) {
    std::vector<double> concentrations;
    // The top concentration belongs to the lowest dilution and the others fall in proportion: 1000
    // * 100 / 200 is 500 and 1000 * 100 / 6400 is 15.625. These values are exact in binary, so
    // they can be compared with ==.
    ASSERT_TRUE(seriesConcentrations({100, 200, 400, 6400}, 1000, false, concentrations).ok());
    EXPECT_EQ(concentrations, (std::vector<double>{1000, 500, 250, 15.625}));
    ASSERT_TRUE(seriesConcentrations({100, 200}, 0, true, concentrations).ok());
    // In relative units a concentration is one over its dilution, 1/100 and 1/200 here, and the
    // top concentration of 0 does not enter into it.
    EXPECT_EQ(shortestDecimal(concentrations[0]), "0.01");
    EXPECT_EQ(shortestDecimal(concentrations[1]), "0.005");
    EXPECT_NE(seriesConcentrations({1, 1, 1}, 0, true, concentrations).reason().find("the same dilution"),
              std::string::npos);
    // A dilution of 0 stands for one that is not known and stops the whole series.
    EXPECT_NE(seriesConcentrations({100, 0}, 10, false, concentrations).reason().find("not known"), std::string::npos);

    TopConcentration top;
    // The leading number holds for every analyte that is not named after it, which is why IFN-g
    // gets 1000 while IL-6 and TNF-a get their own values.
    ASSERT_TRUE(parseTopConcentration("1000:IL-6=250:TNF-a=2e3", top).ok());
    EXPECT_EQ(top.of("IL-6"), 250);
    EXPECT_EQ(top.of("TNF-a"), 2000);
    EXPECT_EQ(top.of("IFN-g"), 1000);
    for (const char* bad : {"", "abc", "1000:IL-6", "1000:=5", "-5", "1000:IL-6=x"}) {
        TopConcentration refused;
        EXPECT_FALSE(parseTopConcentration(bad, refused).ok()) << bad;
    }
    // The text may be short but must read back as exactly the same double, also for values such as
    // 1/3 that have no short decimal form.
    for (const double value : {62.5, 0.1, 1.0 / 3, 1e-7, 123456789012.0}) {
        EXPECT_EQ(std::stod(shortestDecimal(value)), value);
    }
    EXPECT_EQ(shortestDecimal(62.5), "62.5");
    EXPECT_EQ(shortestDecimal(1000), "1000");
    EXPECT_EQ(shortestDecimal(15.625), "15.625");
    EXPECT_EQ(shortestDecimal(2.5e20), "2.5e+20");
}

Status readLayout(std::string text, PlateLayout& layout) {
    static std::vector<std::string> kept;  // the records are views into the text
    kept.push_back(std::move(text));
    std::string& stored = kept.back();
    // The separator is found from the text itself, so comma and tab layouts can use the same
    // helper.
    CsvReader reader(stored.data(), stored.size(), detectSeparator(stored));
    return readPlateLayout(reader, layout);
}

// Each row's text brings its own leading separator, so ",B" puts B in column 1. Rows that are not
// given are still written as a bare letter, because a grid with a row missing is refused.
std::string grid96(const std::vector<std::string>& rows) {
    std::string text = ",1,2,3,4,5,6,7,8,9,10,11,12\n";
    for (std::size_t row = 0; row < 8; ++row) {
        text += std::string(1, static_cast<char>('A' + row)) + (row < rows.size() ? rows[row] : "") + "\n";
    }
    return text;
}

TEST(PlateLayout, GridGivesNamesRoleCodesAndDilutions) {
    PlateLayout layout;
    // Row A fills A1 to A4, row B only B2, and the commas of the last row carry X9 to column 12.
    // In the second grid, 400 stands in the third column of row A and so belongs to A3, the well
    // named Serum 7.
    const std::string text = grid96({",B,1/100,Serum 7,S3", ",,1/200", "", "", "", "", "", ",,,,,,,,,,,,X9"}) +
                             "\nDilution,1,2,3,4,5,6,7,8,9,10,11,12\n" + "A,,,400\nB\nC\nD\nE\nF\nG\nH\n";
    ASSERT_TRUE(readLayout(text, layout).ok());
    EXPECT_TRUE(layout.grid);
    // Empty cells give no well, which leaves A1 to A4, B2 and H12, in row order.
    ASSERT_EQ(layout.wells.size(), 6u);
    EXPECT_EQ(layout.wells[0].well, "A1");
    EXPECT_EQ(layout.wells[0].id, "B");
    EXPECT_EQ(layout.wells[1].well, "A2");
    // A cell that is itself a dilution makes its well a standard, and the dilution is kept as the
    // text written there.
    EXPECT_TRUE(layout.wells[1].standardByDilution);
    EXPECT_EQ(layout.wells[1].dilution, "1/100");
    EXPECT_EQ(layout.wells[2].name, "Serum 7");
    EXPECT_EQ(layout.wells[2].dilution, "400");
    EXPECT_EQ(layout.wells[3].id, "S3");
    EXPECT_EQ(layout.wells[4].well, "B2");
    EXPECT_EQ(layout.wells[5].well, "H12");
    EXPECT_EQ(layout.wells[5].id, "X9");
}

TEST(PlateLayout, A384WellGridAndATabSeparatedList) {
    std::string text = "\t1";
    for (int column = 2; column <= 24; ++column) {
        text += "\t" + std::to_string(column);
    }
    text += "\n";
    // Sixteen rows, A to P, by 24 columns. The only filled cell is the very last, so a row or
    // column counted wrongly would not give P24.
    for (char row = 'A'; row <= 'P'; ++row) {
        text += std::string(1, row) + (row == 'P' ? "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tS1" : "") + "\n";
    }
    PlateLayout grid;
    ASSERT_TRUE(readLayout(text, grid).ok());
    ASSERT_EQ(grid.wells.size(), 1u);
    EXPECT_EQ(grid.wells[0].well, "P24");

    PlateLayout list;
    ASSERT_TRUE(
        readLayout("Well\tSample\tRole\tDilution\na01\tPool\tstandard\t1:50\nB1\tDonor 3\t\t\nC1\t\tB\n", list).ok());
    ASSERT_EQ(list.wells.size(), 3u);
    // Wells are brought to one spelling, a01 to A1, and the role word "standard" becomes the ID S,
    // while the code B in the last line is kept as it is.
    EXPECT_EQ(list.wells[0].well, "A1");
    EXPECT_EQ(list.wells[0].id, "S");
    EXPECT_EQ(list.wells[0].dilution, "1:50");
    EXPECT_EQ(list.wells[1].name, "Donor 3");
    EXPECT_EQ(list.wells[2].id, "B");
}

TEST(PlateLayout, RefusesWhatItCannotPlace) {
    struct Case {
        std::string text;
        std::size_t line;
        const char* says;
    };
    std::string missingRow = grid96({});
    missingRow.replace(missingRow.find("\nD"), 2, "\nE");
    const Case cases[] = {
        {missingRow, 5, "row D is missing"},
        {",1,2,3\nA\n", 1, "1 to 12 or 1 to 24"},
        {grid96({}) + "\nDilution,1,2,3,4,5,6,7,8,9,10,11,12\nA,abc\n", 12, "is not a number"},
        {"Well,Sample\nA1,x\nA01,y\n", 3, "given again"},
        {"Well,Sample\nZ1,x\n", 2, "is not a well"},
        {"Well,Role\nA1,calibrator\n", 2, "none of standard"},
        {"Sample,Name\nx,y\n", 1, "neither a grid"},
        {grid96({}).substr(0, 36), 0, "ends after row"},
    };
    for (const Case& c : cases) {
        PlateLayout layout;
        const Status problem = readLayout(c.text, layout);
        ASSERT_FALSE(problem.ok()) << c.text;
        EXPECT_NE(problem.reason().find(c.says), std::string::npos) << c.text << "\n-> " << problem.reason();
        if (c.line != 0) {
            EXPECT_EQ(problem.line(), c.line) << c.text;
        }
    }
}

}  // namespace
}  // namespace luminex
