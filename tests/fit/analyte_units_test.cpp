#include <gtest/gtest.h>

#include "fit/analyte_units.h"

namespace luminex {
namespace {

TabTable tableOf(std::vector<TabLine> lines) { return TabTable{std::move(lines)}; }

TEST(AnalyteUnits, TheRowAfterTheFirstTablesHeaderNamesEachAnalytesUnit) {
    // Lines 3 and 7 are blank: the preamble ends at line 2.
    const TabTable table = tableOf({{{"Program", "xPONENT"}, 1},
                                    {{"Batch", "plate 7"}, 2},
                                    {{"ID", "Name", "Description", "IgG", "IL-6"}, 4},
                                    {{"units", "", "", "1/dilution", " pg/mL "}, 5},
                                    {{"S1", "Std1", "100", "0.01", "1000"}, 6},
                                    {{"ID", "Name", "Description", "IgG", "IL-6"}, 8}});
    const AnalyteUnits units = unitsFromConcentrationTable(table);
    EXPECT_TRUE(hasRelativeUnits(units, "IgG"));
    EXPECT_FALSE(hasRelativeUnits(units, "IL-6"));
    EXPECT_EQ(units.byAnalyte.at("IL-6"), "pg/mL");
    EXPECT_FALSE(hasRelativeUnits(units, "TNF"));
}

TEST(AnalyteUnits, NoUnitsWithoutARowRightAfterTheHeader) {
    // A file that starts with its blank line, and whose header stands alone.
    const TabTable alone = tableOf({{{"ID", "Name", "Description", "IgG"}, 2}, {{"S1", "Std1", "", "1"}, 4}});
    EXPECT_TRUE(unitsFromConcentrationTable(alone).byAnalyte.empty());
    // Only a preamble: no table at all.
    EXPECT_TRUE(unitsFromConcentrationTable(tableOf({{{"units", "", "", "1/dilution"}, 1}})).byAnalyte.empty());
    // The units row of a file without a preamble is still found.
    const TabTable bare = tableOf({{{"ID", "Name", "Description", "IgG"}, 2}, {{"units", "", "", "1/dilution"}, 3}});
    EXPECT_TRUE(hasRelativeUnits(unitsFromConcentrationTable(bare), "IgG"));
}

}  // namespace
}  // namespace luminex
