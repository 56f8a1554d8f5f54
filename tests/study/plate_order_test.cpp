/*
 * Checks how a study finds its exports, orders and names its plates, and works out a halfway
 * concentration. Names are compared with their digit runs taken as numbers, plates are sorted by
 * run time first, and each plate gets a name and a folder that no other has.
 */
#include "study/plate_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "study/export_files.h"
#include "study/plate_metrics.h"

namespace luminex {
namespace {

TEST(PlateOrder, NumbersInNamesCompareAsNumbers) {
    // P01 comes before P2 by value, and P1 before P01 only because equal numbers fall back on the
    // leading zeros. The last pair is too large for 64 bits.
    const struct {
        const char* left;
        const char* right;
    } kBefore[] = {{"P2", "P10"}, {"plate 9b", "plate 10a"},
                   {"P1", "P1a"}, {"P01", "P2"},
                   {"P1", "P01"}, {"A", "B"},
                   {"", "P"},     {"x99999999999999999999", "x100000000000000000000"}};
    for (const auto& pair : kBefore) {
        EXPECT_TRUE(naturalLess(pair.left, pair.right)) << pair.left << " before " << pair.right;
        EXPECT_FALSE(naturalLess(pair.right, pair.left)) << pair.right << " not before " << pair.left;
    }
    // A name is not less than itself, as sorting requires of a comparison.
    EXPECT_FALSE(naturalLess("P2", "P2"));
}

TEST(PlateOrder, PlatesGoByRunTimeThenByName) {
    const std::vector<PlateKey> plates{{"P10", "2024-01-02T09:00:00", "a.csv"},
                                       {"P2", "", "b.csv"},
                                       {"P1", "2024-01-02T09:00:00", "c.csv"},
                                       {"P3", "2023-12-31T23:00:00", "d.csv"},
                                       {"P1", "", "e.csv"}};
    // Plate 3 ran first. Plates 2 and 0 share a time, so P1 goes before P10. Those without a time
    // come last, by name.
    EXPECT_EQ(platesInRunOrder(plates), (std::vector<std::size_t>{3, 2, 0, 4, 1}));
}

TEST(PlateOrder, NamesAreMadeUniqueAndFitForAFolder) {
    std::vector<PlateKey> plates{{"Plate 1", "", "a.csv"}, {"plate 1", "", "b.csv"}, {"Plate 1", "", "c.csv"},
                                 {"a/b:c", "", "d.csv"},   {"CON", "", "e.csv"},     {"..", "", "f.csv"}};
    std::vector<std::string> folders;
    const std::vector<std::string> notes = makeNamesUnique(plates, folders);
    EXPECT_EQ(plates[1].name, "plate 1 (2)") << "a folder of the same name but for case is taken on Windows";
    EXPECT_EQ(plates[2].name, "Plate 1 (3)") << "nor may its folder be the second one's but for case";
    // A slash or a colon becomes an underscore, CON is a device name on Windows, and ".." would
    // lead out of the folder.
    EXPECT_EQ(folders, (std::vector<std::string>{"Plate 1", "plate 1 (2)", "Plate 1 (3)", "a_b_c", "_CON", "plate"}));
    EXPECT_EQ(notes[0], "");
    EXPECT_NE(notes[1].find("\"plate 1 (2)\""), std::string::npos);
}

TEST(ExportFiles, LayoutsHiddenFilesAndOtherFilesAreNoExports) {
    EXPECT_TRUE(looksLikeExport("IGG_CO_1_xponent.csv"));
    EXPECT_TRUE(looksLikeExport("plate.XLSX"));
    EXPECT_TRUE(looksLikeExport("export.xml"));
    EXPECT_FALSE(looksLikeExport("IGG_CO_1_xponent_layout.xlsx"));
    EXPECT_FALSE(looksLikeExport("plate_LAYOUT.csv"));
    EXPECT_FALSE(looksLikeExport(".luminex-prep-12-abcdef"));
    EXPECT_FALSE(looksLikeExport("notes.txt"));
    EXPECT_FALSE(looksLikeExport("csv"));
}

TEST(PlateMetrics, TheHalfwayConcentrationSolvesTheCurve) {
    // y = A + B / (1 + (x/C)^D)^F is A + B/2 where (1 + (x/C)^D)^F = 2.
    const double c = 150;
    const double d = -1.3;
    const double f = 0.7;
    // Here (x/C)^D must be 2^(1/0.7) - 1, about 1.69, which puts x near 100. With F = 1 it is 1,
    // so x equals C whatever D is.
    const double x = halfwayConcentration(c, d, f);
    EXPECT_NEAR(std::pow(1 + std::pow(x / c, d), f), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(halfwayConcentration(c, 2.0, 1.0), c) << "a 4PL's EC50 is C";
    EXPECT_TRUE(std::isnan(halfwayConcentration(0, 1, 1)));
    EXPECT_TRUE(std::isnan(halfwayConcentration(c, 0, 1)));
}

}  // namespace
}  // namespace luminex
