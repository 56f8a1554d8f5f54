#include "numbers/number_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fast_float/fast_float.h"
#include "numbers/exact_decimal.h"
#include "numbers/plain_number.h"

namespace luminex {

namespace {

enum class Style { Fixed, General, Scientific };

// Appends "inf", "-inf" or "nan" for a value that is not finite; false for
// a finite one.
bool appendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

bool appendExactly(std::string& out, double value, Style style, int precision) {
    switch (style) {
        case Style::Fixed:
            return appendFixedExactly(out, value, precision);
        case Style::General:
            return appendGeneralExactly(out, value, precision);
        case Style::Scientific:
            return appendScientificExactly(out, value, precision);
    }
    return false;
}

// Appends the finite `value` as printf's "%.*f", "%.*g" or "%.*e" would in
// the C locale: exactly for the values the files hold, beyond them by
// std::to_chars, which promises the same characters, or by snprintf where
// the C++ library lacks it.
void appendPrinted(std::string& out, double value, Style style, int precision) {
    if (appendExactly(out, value, style, precision)) {
        return;
    }
    // "%.17f" of 1e308: 309 digits, a point, 17 decimals and a sign.
    char text[400];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const std::chars_format format = style == Style::Fixed     ? std::chars_format::fixed
                                     : style == Style::General ? std::chars_format::general
                                                               : std::chars_format::scientific;
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, format, precision);
    if (result.ec == std::errc()) {
        out.append(text, result.ptr);
        return;
    }
#endif
    const int length = std::snprintf(text, sizeof text,
                                     style == Style::Fixed     ? "%.*f"
                                     : style == Style::General ? "%.*g"
                                                               : "%.*e",
                                     precision, value);
    // printf's decimal point follows the C locale, which a program embedding
    // the library may have changed; the files always use '.'.
    for (int i = 0; i < length && i < static_cast<int>(sizeof text); ++i) {
        out += text[i] == ',' ? '.' : text[i];
    }
}

std::string printed(double value, Style style, int precision) {
    std::string text;
    if (!appendNonFinite(text, value)) {
        appendPrinted(text, value, style, precision);
    }
    return text;
}

// Reads the text of a plain number as strtod would, overflow included.
double readPlain(std::string_view text) {
    // fast_float takes no '+'; the plain rule allows one.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    fast_float::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The digits of the finite, nonzero `value` rounded to `digits`
// significant ones, in printf's "%.*e" form.
std::string scientific(double value, int digits) {
    std::string text;
    appendPrinted(text, value, Style::Scientific, digits - 1);
    return text;
}

// The fewest significant digits (1 to 17) whose correctly rounded
// "%.*e" text reads back as the finite `value`, that text, and its exponent.
struct Shortest {
    int digits;
    std::string text;
    int exponent;
};

Shortest shortestOf(double value) {
    int digits = 1;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // No fewer digits than the shortest text that reads back, which
    // std::to_chars finds at once; the loop below starts there.
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    digits = 0;
    for (const char* at = text; at < result.ptr && *at != 'e'; ++at) {
        digits += *at >= '0' && *at <= '9' ? 1 : 0;
    }
#endif
    Shortest shortest{digits, scientific(value, digits), 0};
    while (shortest.digits < 17 && readPlain(shortest.text) != value) {
        ++shortest.digits;
        shortest.text = scientific(value, shortest.digits);
    }
    const std::size_t e = shortest.text.find('e');
    const std::string_view exponent = std::string_view(shortest.text).substr(e + 2);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), shortest.exponent);
    if (shortest.text[e + 1] == '-') {
        shortest.exponent = -shortest.exponent;
    }
    return shortest;
}

}  // namespace

bool readNumber(std::string_view text, double& value) {
    if (!isPlainNumber(text)) {
        return false;
    }
    const double read = readPlain(text);
    if (!std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

bool readCount(std::string_view digits, unsigned long& value) {
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') {
        return false;
    }
    unsigned long read = 0;
    const std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return false;
    }
    value = read;
    return true;
}

int leadingInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool isOverflowingNumber(std::string_view text) { return isPlainNumber(text) && !std::isfinite(readPlain(text)); }

std::string formatNumber(double value) { return printed(value, Style::General, 17); }

std::string formatForReading(double value, int digits) { return printed(value, Style::General, digits); }

std::string formatFixed(double value, int decimals) { return printed(value, Style::Fixed, decimals); }

void appendFixed(std::string& out, double value, int decimals) {
    if (!appendNonFinite(out, value)) {
        appendPrinted(out, value, Style::Fixed, decimals);
    }
}

std::string shortestText(double value) {
    std::string text;
    if (appendNonFinite(text, value)) {
        return text;
    }
    Shortest shortest = shortestOf(value);
    if (shortest.exponent < -5 || shortest.exponent >= 15) {
        return shortest.text;
    }
    const int decimals = shortest.digits - 1 - shortest.exponent;
    appendPrinted(text, value, Style::Fixed, decimals > 0 ? decimals : 0);
    return text;
}

std::string shortestDecimal(double value) {
    std::string text;
    if (appendNonFinite(text, value)) {
        return text;
    }
    const Shortest shortest = shortestOf(value);
    const bool writtenOut =
        shortest.exponent >= -5 && shortest.exponent < 15 && shortest.exponent + 1 > shortest.digits;
    appendPrinted(text, value, Style::General, writtenOut ? shortest.exponent + 1 : shortest.digits);
    return text;
}

}  // namespace luminex
