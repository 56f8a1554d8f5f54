#include "fit/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace luminex {

namespace {

std::size_t skipDigits(std::string_view text, std::size_t& at) {
    const std::size_t begin = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
    }
    return at - begin;
}

bool hasNumberForm(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t digits = skipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += skipDigits(text, at);
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (skipDigits(text, at) == 0) {
            return false;
        }
    }
    return at == text.size();
}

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

}  // namespace

bool parseNumber(std::string_view text, double& value) {
    if (!hasNumberForm(text)) {
        return false;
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

std::string formatNumber(double value) {
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.17g", value);
    return withDecimalPoint(printed);
}

std::string formatForReading(double value, int digits) {
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.*g", digits, value);
    return withDecimalPoint(printed);
}

}  // namespace luminex
