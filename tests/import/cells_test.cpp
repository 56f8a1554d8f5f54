/*
 * Pins down which cell texts isPlainNumber() takes as numbers, and how parseLocation() splits a
 * location such as 384(2,P24) into the plate, the well and both together.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "import/concentrations.h"
#include "import/plate.h"
#include "numbers/plain_number.h"

namespace luminex {
namespace {

TEST(Cells, NumbersAreWhatCurveFittingReadsAsNumbers) {
    for (const char* number : {"12", "-3.5", "+0.25", ".5", "5.", "5.08052634252909E-05", "1e3"}) {
        EXPECT_TRUE(isPlainNumber(number)) << number;
    }
    // A cell is a number as a whole or not at all: a trailing word, a comma, an exponent without
    // digits or a leading space makes it text, not a number read in part.
    for (const char* other : {"", "26.mar", "12,123.99", "1,5", "NaN", "1e", "--1", "1.2.3", " 1"}) {
        EXPECT_FALSE(isPlainNumber(other)) << other;
    }
}

TEST(Cells, ALocationIsNumberThenPlateAndWellInBrackets) {
    std::string_view plate;
    std::string_view well;
    std::string_view both;
    EXPECT_TRUE(parseLocation("384(2,P24)", plate, well, both));
    EXPECT_EQ(plate, "2");
    EXPECT_EQ(well, "P24");
    EXPECT_EQ(both, "2,P24");
    for (const char* other :
         {"1(1 A1)", "A1", "1(1,A1", "(1,A1)", "1(x,A1)", "1(1,a1)", "1(1,A)", "1(1,1A)", "1(1,ABC1)", ""}) {
        EXPECT_FALSE(parseLocation(other, plate, well, both)) << other;
    }
}

}  // namespace
}  // namespace luminex
