/*
 * Checks that doubles are written with the very characters printf would give, in fixed, general
 * and scientific form, or else refused. The writers append to a string and return false for a
 * value or digit count they can't do exactly. A table of chosen values covers rounding and changes
 * of style, two further tests mark where refusal begins, and the last compares many pseudo-random
 * values with std::to_chars where the library offers it.
 */
#include "numbers/exact_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace luminex {
namespace {

// A refusal becomes a text that no number has, so the table can expect it like any other result.
std::string fixedText(double value, int decimals) {
    std::string out;
    return appendFixedExactly(out, value, decimals) ? out : "(not exact)";
}

std::string generalText(double value, int precision) {
    std::string out;
    return appendGeneralExactly(out, value, precision) ? out : "(not exact)";
}

TEST(ExactDecimal, WritesWhatPrintfWrites) {
    struct Case {
        double value;
        // One count serves as decimals here and as significant digits for general: 999.96 with 4
        // gives "999.9600" and "1000".
        int digits;
        const char* fixed;    // "%.*f"
        const char* general;  // "%.*g"
    };
    const Case cases[] = {
        // Exact halves round to even, as glibc does; others by their binary value.
        {0.125, 2, "0.12", "0.12"},
        {0.375, 2, "0.38", "0.38"},
        {2.5, 0, "2", "(not exact)"},
        {3.5, 0, "4", "(not exact)"},
        {2.5, 1, "2.5", "2"},
        {0.15, 1, "0.1", "0.1"},  // 0.1499999999999999944...
        {1.005, 2, "1.00", "1"},
        {-0.001, 2, "-0.00", "-0.001"},
        {-0.0, 3, "-0.000", "-0"},
        {0.0, 0, "0", "0"},
        // Rounding up to the next power of ten.
        {9.99951, 4, "9.9995", "10"},
        {999.96, 4, "999.9600", "1000"},
        {99999.5, 5, "99999.50000", "1e+05"},
        // Where %g changes style.
        {0.0001, 3, "0.000", "0.0001"},
        {0.00001234, 3, "0.000", "1.23e-05"},
        {123456.0, 4, "123456.0000", "1.235e+05"},
        {1e21, 17, "1000000000000000000000.00000000000000000", "1e+21"},
        {0.1, 17, "0.10000000000000001", "0.10000000000000001"},
        {1.0 / 3.0, 17, "0.33333333333333331", "0.33333333333333331"},
        {-12345.678, 6, "-12345.678000", "-12345.7"},
        {7.0e-23, 17, "0.00000000000000000", "(not exact)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedText(c.value, c.digits), c.fixed) << c.value << " %." << c.digits << "f";
        // The general writer refuses a precision of 0, so rows with 0 digits check the fixed form
        // only.
        if (c.digits > 0) {
            EXPECT_EQ(generalText(c.value, c.digits), c.general) << c.value << " %." << c.digits << "g";
        }
    }
}

TEST(ExactDecimal, LeavesWhatItCannotDoExactlyToTheCaller) {
    // Text already in the string shows that a refused call appends nothing, not even a sign.
    std::string out = "kept";
    EXPECT_FALSE(appendGeneralExactly(out, 5e-324, 17));  // subnormal
    EXPECT_FALSE(appendGeneralExactly(out, 1.7976931348623157e308, 17));
    EXPECT_FALSE(appendFixedExactly(out, 1e300, 2));
    EXPECT_FALSE(appendFixedExactly(out, 1.0, 18));
    EXPECT_FALSE(appendGeneralExactly(out, 1.0, 0));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(appendScientificExactly(out, 1e-300, 16));
    // Sixteen decimals, seventeen digits in all, are accepted in the next test; seventeen decimals
    // are too many even for 1.0.
    EXPECT_FALSE(appendScientificExactly(out, 1.0, 17));
}

// The ranges exact_decimal.h states, a decade inside and outside each end.
TEST(ExactDecimal, WritesOverTheRangesItsHeaderStates) {
    // The range depends on the digits as well as the value: 1e-7 is refused with 17 digits, while
    // 1e-18 is written with 4. Fixed 1e-300 is no trouble, since it rounds to zeros.
    const struct {
        double value;
        bool fixed;
        int digits;
        bool exact;
    } cases[] = {
        {1e-5, false, 17, true}, {1e-7, false, 17, false}, {1e-18, false, 4, true},  {1e-20, false, 4, false},
        {1e37, false, 17, true}, {1e39, false, 17, false}, {1e20, true, 17, true},   {1e22, true, 17, false},
        {1e37, true, 0, true},   {1e39, true, 0, false},   {1e-300, true, 17, true},
    };
    for (const auto& c : cases) {
        std::string out;
        // The scientific form counts only the digits after the first, so 17 significant digits are
        // 16 decimals there. Both writers must succeed for a general row to count as written.
        const bool written = c.fixed ? appendFixedExactly(out, c.value, c.digits)
                                     : appendGeneralExactly(out, c.value, c.digits) &&
                                           appendScientificExactly(out, c.value, c.digits - 1);
        EXPECT_EQ(written, c.exact) << c.value << (c.fixed ? " fixed " : " general ") << c.digits;
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Against the standard library's conversions (an implementation independent
// of this one) on doubles of every magnitude the files hold, on short
// decimals as instruments write them, and on binary fractions, whose halves
// are exact ties.
TEST(ExactDecimal, AgreesWithTheStandardLibraryOnManyValues) {
    std::mt19937_64 random(20261224);
    std::vector<double> values;
    for (int i = 0; i < 10000; ++i) {
        // The 53 random bits scaled by 2^-53 give a fraction below 1, so the factor runs from 1 to
        // 2 and the exponent from -70 to 69. The remainder becomes an int before 70 is taken off,
        // as an unsigned difference would wrap.
        values.push_back(
            std::ldexp(1.0 + static_cast<double>(random() >> 11) * 0x1p-53, static_cast<int>(random() % 140) - 70));
        values.push_back(static_cast<double>(random() % 1000000) / std::pow(10.0, static_cast<int>(random() % 8)));
        values.push_back(static_cast<double>(random() % 65536) / static_cast<double>(1 << (random() % 16)));
    }
    // Refused conversions are skipped below, so without this count the loops would pass even if
    // every call refused. The 30000 values set the bar at 30000 * 2 * 12 * 9 / 10 = 648000.
    int handled = 0;
    for (const double magnitude : values) {
        for (const double value : {magnitude, -magnitude}) {
            char reference[512];
            for (const int digits : {1, 2, 4, 6, 10, 17}) {
                auto written =
                    std::to_chars(reference, reference + sizeof reference, value, std::chars_format::general, digits);
                std::string ours;
                if (appendGeneralExactly(ours, value, digits)) {
                    ++handled;
                    // std::to_chars writes no closing NUL, so the reference text has to end at
                    // written.ptr.
                    ASSERT_EQ(ours, std::string(reference, written.ptr)) << value << " %." << digits << "g";
                }
                written =
                    std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed, digits);
                ours.clear();
                if (appendFixedExactly(ours, value, digits)) {
                    ++handled;
                    ASSERT_EQ(ours, std::string(reference, written.ptr)) << value << " %." << digits << "f";
                }
            }
            for (const int decimals : {0, 3, 16}) {
                const auto written = std::to_chars(reference, reference + sizeof reference, value,
                                                   std::chars_format::scientific, decimals);
                std::string ours;
                if (appendScientificExactly(ours, value, decimals)) {
                    ++handled;
                    ASSERT_EQ(ours, std::string(reference, written.ptr)) << value << " %." << decimals << "e";
                }
            }
        }
    }
    // Almost all of them take the exact way, not the caller's.
    EXPECT_GT(handled, static_cast<int>(values.size()) * 2 * 12 * 9 / 10);
}
#endif

}  // namespace
}  // namespace luminex
