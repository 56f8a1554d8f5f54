// Every program's one way between numbers and text: what it reads, what it
// writes for every double (the old printf loops are the reference the
// recorded outputs were made with), and infinities and NaN.
#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace luminex {
namespace {

// The importer's spreadsheet text as printf and strtod made it.
std::string printfShortestText(double value) {
    char text[400];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    if (exponent >= -5 && exponent < 15) {
        std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), value);
    }
    return text;
}

// The dilutions' and concentrations' text as printf and strtod made it,
// except where seventeen digits were needed: that loop kept the sixteen,
// which do not read back.
std::string printfShortestDecimal(double value) {
    char text[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (exponent >= -5 && exponent < 15 && exponent + 1 > digits) {
        std::snprintf(text, sizeof text, "%.*g", exponent + 1, value);
    }
    return text;
}

std::vector<double> manyValues() {
    std::mt19937_64 random(20270102);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  500.0 / 3.0,
                                  0.1 + 0.2,
                                  1e15,
                                  999999999999999.9,
                                  1e-5,
                                  9.99999e-6,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  1e23,
                                  0x1p-1022,
                                  9007199254740993.0};
    for (int i = 0; i < 5000; ++i) {
        // Every magnitude, short decimals as instruments write them, and
        // concentrations of a series (top / dilution).
        values.push_back(
            std::ldexp(1.0 + static_cast<double>(random() >> 11) * 0x1p-53, static_cast<int>(random() % 200) - 100));
        values.push_back(static_cast<double>(random() % 1000000) / std::pow(10.0, static_cast<int>(random() % 10)));
        values.push_back(static_cast<double>(random() % 5000 + 1) / static_cast<double>(random() % 10000 + 1));
        std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) {
            values.push_back(any);
        }
    }
    return values;
}

TEST(NumberText, ReadsOnlyWholeFiniteDecimalNumbers) {
    double value = 0.0;
    for (const char* number : {"1", "-2.5", "+.5", "3.", "1e-3", "6.02E+23"}) {
        EXPECT_TRUE(readNumber(number, value)) << number;
    }
    for (const char* text : {"", "---", "***", "NaN", "inf", "1,5", " 1", "1 ", "0x10", "1e", "1e999", "."}) {
        EXPECT_FALSE(readNumber(text, value)) << text;
    }
    EXPECT_EQ(formatNumber(0.1), "0.10000000000000001");
    EXPECT_EQ(formatNumber(4000.0), "4000");
}

// The files' characters must not depend on the build: std::to_chars where the
// standard library has it, printf elsewhere (the page). Both must give these
// exact characters, and agree with each other, at the edges of the range and
// of the switch between fixed and exponent forms.
TEST(NumberText, WritesTheSameCharactersAsPrintfAtTheEdges) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e-4, "0.0001"},
        {1e-5, "1.0000000000000001e-05"},
        {123456789012345680.0, "1.2345678901234568e+17"},
        {12345678901234567.0, "12345678901234568"},
        {9007199254740993.0, "9007199254740992"},
        {1e16, "10000000000000000"},
        {1e17, "1e+17"},
        {-2.5e-300, "-2.5e-300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
        {0.5, "0.5"},
        {2.5e-5, "2.5000000000000001e-05"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(formatNumber(entry.value), entry.text);
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.17g", entry.value);
        EXPECT_EQ(formatNumber(entry.value), printed);
        double back = 1.0;
        ASSERT_TRUE(readNumber(entry.text, back)) << entry.text;
        EXPECT_EQ(back, entry.value) << entry.text;
    }
}

TEST(NumberText, ReadsAsStrtodReads) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0", 0.0},
        {"-0", -0.0},
        {"+12", 12.0},
        {"0.1", 0.1},
        {"000.00250", 0.0025},
        {"1e22", 1e22},
        {"1E-21", 1e-21},
        {"-3.5e+2", -350.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"9007199254740993", 9007199254740992.0},  // a tie: to even
        {"9007199254740995", 9007199254740996.0},
        {"0.18108742516584617", 0.18108742516584617},
        {"1234567890123456789012345e-5", 12345678901234567890.12345},
        {"0.000000000000000000000000001e6", 1e-21},
        {"6.20000000000000000E+001", 62.0},
        {"4.9406564584124654e-324", 5e-324},
        {"1e-999", 0.0},  // below the least subnormal: zero, as strtod reads it
    };
    for (const auto& c : cases) {
        double value = 42.0;
        ASSERT_TRUE(readNumber(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
        EXPECT_FALSE(isOverflowingNumber(c.text)) << c.text;
    }
    for (const char* text : {"1e999", "-1e309", "1.8e308"}) {
        double value = 42.0;
        EXPECT_FALSE(readNumber(text, value)) << text;
        EXPECT_EQ(value, 42.0) << text;
        EXPECT_TRUE(isOverflowingNumber(text)) << text;
    }
    EXPECT_FALSE(isOverflowingNumber("inf"));
    EXPECT_FALSE(isOverflowingNumber(" 1e999"));
}

TEST(NumberText, ReadsCountsOfDigitsOnly) {
    unsigned long count = 7;
    EXPECT_TRUE(readCount("0042", count));
    EXPECT_EQ(count, 42u);
    for (const char* text : {"", "+1", "-1", " 1", "1 ", "1.0", "99999999999999999999999"}) {
        count = 7;
        EXPECT_FALSE(readCount(text, count)) << text;
        EXPECT_EQ(count, 7u) << text;
    }
}

TEST(NumberText, ReadsALeadingIntegerAsAtoiDoesButSaturates) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {" -3x", -3},
                 {"+7 lines", 7},
                 {"", 0},
                 {"x1", 0},
                 {"99999999999999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(leadingInteger(c.text), c.value) << c.text;
    }
}

// Infinities and NaN: every writer gives the same text on every build, and
// none crashes (the importer's shortest text once looked for an "e" in "inf").
TEST(NumberText, WritesInfinitiesAndNaNAlikeEverywhere) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        const char* text;
    } cases[] = {{inf, "inf"}, {-inf, "-inf"}, {nan, "nan"}, {-nan, "nan"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.text);
        EXPECT_EQ(formatForReading(c.value, 6), c.text);
        EXPECT_EQ(formatFixed(c.value, 2), c.text);
        EXPECT_EQ(shortestText(c.value), c.text);
        EXPECT_EQ(shortestDecimal(c.value), c.text);
        std::string appended = "x=";
        appendFixed(appended, c.value, 3);
        EXPECT_EQ(appended, std::string("x=") + c.text);
    }
}

TEST(NumberText, ShortestTextsAreWhatPrintfAndStrtodMade) {
    for (const double magnitude : manyValues()) {
        for (const double value : {magnitude, -magnitude}) {
            ASSERT_EQ(shortestText(value), printfShortestText(value)) << value;
            ASSERT_EQ(shortestDecimal(value), printfShortestDecimal(value)) << value;
        }
    }
}

TEST(NumberText, WritersAreWhatPrintfWrites) {
    for (const double magnitude : manyValues()) {
        for (const double value : {magnitude, -magnitude}) {
            char text[400];
            std::snprintf(text, sizeof text, "%.17g", value);
            ASSERT_EQ(formatNumber(value), text);
            std::snprintf(text, sizeof text, "%.4g", value);
            ASSERT_EQ(formatForReading(value), text);
            std::snprintf(text, sizeof text, "%.2f", value);
            ASSERT_EQ(formatFixed(value, 2), text);
        }
    }
}

}  // namespace
}  // namespace luminex
