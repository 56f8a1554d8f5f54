/*
 * Turns doubles into decimal text and back with the C library's snprintf and strtod, whose decimal
 * point follows the C locale in force.
 */
#include "import/number_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace luminex {

std::string seventeenDigits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string shortestText(double value) {
    char text[400];
    // Tries 1 to 16 digits; 17 needs no test, since it suffices for any finite double.
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    // Positional notation where a spreadsheet's General format uses it.
    if (exponent >= -5 && exponent < 15) {
        // 32.24459 has 7 digits and exponent 1, hence 5 decimals; 1500 has 2 and 3, and max turns
        // -2 into 0.
        std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), value);
    }
    return text;
}

bool readNumber(std::string_view text, double& value) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // These letters rule out hexadecimal, "nan" and "inf", which strtod accepts.
    return end == copy.c_str() + copy.size() && copy.find_first_of("xXnN") == std::string::npos;
}

}  // namespace luminex
