/*
 * Reads dilutions and top concentrations from text, computes a series' concentrations and writes
 * numbers back as short text. Every number read passes through one strict parser that takes
 * positive finite values only, which is why callers can use 0 for an unknown dilution. Failures
 * come back as false or as a message, with an empty message meaning success. Output arguments may
 * be partly written on failure, so callers should use them only after success.
 */
#include "import/dilution_series.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "import/concentrations.h"

namespace luminex {

namespace {

// A positive finite number, the whole of `text`, in the plain notation
// isNumber accepts (strtod alone would take "inf", hex and leading spaces).
bool parsePositive(std::string_view text, double& value) {
    if (!isNumber(text)) {
        return false;
    }
    const std::string copy(text);
    // strtod sets errno when a number is out of range but never clears it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(value) && value > 0;
}

}  // namespace

bool parseDilution(std::string_view cell, double& factor) {
    const std::size_t bar = cell.find_first_of("/:");
    if (bar == std::string_view::npos) {
        return parsePositive(cell, factor);
    }
    double numerator = 0;
    double denominator = 0;
    if (!parsePositive(cell.substr(0, bar), numerator) || !parsePositive(cell.substr(bar + 1), denominator)) {
        return false;
    }
    // "1/100" gives 100 and "2:100" gives 50. The quotient is checked again because dividing two
    // finite numbers can still overflow or reach 0.
    factor = denominator / numerator;
    return std::isfinite(factor) && factor > 0;
}

bool dilutionInName(std::string_view name, double& factor) {
    const std::size_t bar = name.rfind('/');
    if (bar == std::string_view::npos || bar == 0) {
        return false;
    }
    // Steps back over the digits and points before the last slash: in "STD 1/50" the slash is at 5
    // and start ends at 4.
    std::size_t start = bar;
    while (start > 0 && ((name[start - 1] >= '0' && name[start - 1] <= '9') || name[start - 1] == '.')) {
        --start;
    }
    // The fraction stands alone: at the start of the name or after a
    // separator, so "A1/50" is not a dilution.
    if (start > 0 && std::string_view(" _-(").find(name[start - 1]) == std::string_view::npos) {
        return false;
    }
    // The numerator must be exactly "1", so "2/50" is refused although parseDilution reads it.
    // Text after the number, as in "1/50 b", fails the parse.
    return parseDilution(name.substr(start), factor) && name.substr(start, bar - start) == "1";
}

double TopConcentration::of(std::string_view analyte) const {
    for (const auto& [name, given] : byAnalyte) {
        if (name == analyte) {
            return given;
        }
    }
    return value;
}

std::string parseTopConcentration(std::string_view text, TopConcentration& top) {
    const std::string form = "--top-concentration takes VALUE[:ANALYTE=VALUE...], with positive numbers";
    std::size_t colon = text.find(':');
    if (!parsePositive(text.substr(0, colon), top.value)) {
        return form + "; " + std::string(text.substr(0, colon)) + " is not one";
    }
    while (colon != std::string_view::npos) {
        const std::size_t start = colon + 1;
        colon = text.find(':', start);
        const std::string_view part = text.substr(start, colon == std::string_view::npos ? colon : colon - start);
        // The last equals sign divides the part, so an analyte's name may hold one itself, but not
        // a colon.
        const std::size_t equals = part.rfind('=');
        double value = 0;
        if (equals == std::string_view::npos || equals == 0 || !parsePositive(part.substr(equals + 1), value)) {
            return form + "; \"" + std::string(part) + "\" is not ANALYTE=VALUE";
        }
        top.byAnalyte.emplace_back(std::string(part.substr(0, equals)), value);
    }
    return {};
}

std::string seriesConcentrations(const std::vector<double>& dilutions, double top, bool relativeUnits,
                                 std::vector<double>& concentrations) {
    // Has to come before the divisions below, where a 0 would give an infinite value.
    if (std::find(dilutions.begin(), dilutions.end(), 0.0) != dilutions.end()) {
        return "the dilution of a standard is not known";
    }
    const auto [least, most] = std::minmax_element(dilutions.begin(), dilutions.end());
    if (dilutions.size() > 1 && *least == *most) {
        return "every standard has the same dilution, " + shortestDecimal(*least) + ", so they form no series";
    }
    concentrations.clear();
    for (const double dilution : dilutions) {
        // With a top of 1000, dilutions 50 and 200 give 1000 and 250.
        concentrations.push_back(relativeUnits ? 1 / dilution : top / (dilution / *least));
    }
    return {};
}

std::string shortestDecimal(double value) {
    char text[40];
    int digits = 1;
    // Tries 1 to 16 digits; if none reads back exactly, the loop ends with 17, which are enough
    // for any double.
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    // Plain notation where a person would write it so: "1000", not "1e+03".
    const int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // 1000 needs one digit and has exponent 3, so it is printed again with four. 62.5 needs three
    // digits for exponent 1 and stays as it is.
    if (exponent >= -5 && exponent < 15 && exponent + 1 > digits) {
        std::snprintf(text, sizeof text, "%.*g", exponent + 1, value);
    }
    return text;
}

}  // namespace luminex
