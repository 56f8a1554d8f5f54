#include "fit/number_text.h"

#include "fit/exact_decimal.h"
#include "tables/plain_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace luminex {

namespace {

// printf's decimal point follows the C locale, which a program embedding the
// library may have changed; the files always use '.'.
std::string withDecimalPoint(const char* printed) {
    std::string text = printed;
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    return text;
}

// Appends `value` as printf's "%.*g" (general) or "%.*f" (fixed) would
// print it in the C locale: by integer arithmetic for the values the files
// hold, the same on every build; beyond them std::to_chars, which promises
// the same characters, or printf where the standard library lacks it
// (Emscripten's).
void appendPrinted(std::string& out, double value, bool fixed, int precision) {
    if (std::isfinite(value) &&
        (fixed ? appendFixedExactly(out, value, precision) : appendGeneralExactly(out, value, precision))) {
        return;
    }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char text[400];
    const std::to_chars_result result = std::to_chars(
        text, text + sizeof text, value, fixed ? std::chars_format::fixed : std::chars_format::general, precision);
    if (result.ec == std::errc()) {
        out.append(text, result.ptr);
        return;
    }
#endif
    char text2[400];
    std::snprintf(text2, sizeof text2, fixed ? "%.*f" : "%.*g", precision, value);
    out += withDecimalPoint(text2);
}

std::string printed(double value, bool fixed, int precision) {
    std::string text;
    appendPrinted(text, value, fixed, precision);
    return text;
}

}  // namespace

bool parseNumber(std::string_view text, double& value) {
    if (!isPlainNumber(text)) {
        return false;
    }
    if (readDecimalExactly(text, value)) {
        return true;
    }
    // The programs never change the C locale, so strtod reads '.' as the point.
    const std::string copy(text);
    const double parsed = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

std::string formatNumber(double value) { return printed(value, false, 17); }

std::string formatForReading(double value, int digits) { return printed(value, false, digits); }

std::string formatFixed(double value, int decimals) { return printed(value, true, decimals); }

void appendFixed(std::string& out, double value, int decimals) { appendPrinted(out, value, true, decimals); }

}  // namespace luminex
