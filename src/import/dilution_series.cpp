/*
 * Turns dilutions written as text into factors, and factors into the expected concentrations of a
 * standard series. Cells and sample names end in the same fraction parser, so "1/50" gives 50 from
 * either. The top concentration is parsed separately and looked up per analyte; the series
 * calculation takes it as a plain number, along with one factor per standard.
 */
#include "import/dilution_series.h"

#include <algorithm>
#include <cmath>

#include "numbers/number_text.h"

namespace luminex {

namespace {

// A positive finite number, the whole of `text`, under the one number rule.
bool parsePositive(std::string_view text, double& value) { return readNumber(text, value) && value > 0; }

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
    // "1/100" gives 100 and "2:5" gives 2.5. Two finite numbers can still overflow or underflow
    // when divided, hence the check on the quotient.
    factor = denominator / numerator;
    return std::isfinite(factor) && factor > 0;
}

bool dilutionInName(std::string_view name, double& factor) {
    const std::size_t bar = name.rfind('/');
    if (bar == std::string_view::npos || bar == 0) {
        return false;
    }
    std::size_t start = bar;
    while (start > 0 && ((name[start - 1] >= '0' && name[start - 1] <= '9') || name[start - 1] == '.')) {
        --start;
    }
    // The fraction stands alone: at the start of the name or after a
    // separator, so "A1/50" is not a dilution.
    if (start > 0 && std::string_view(" _-(").find(name[start - 1]) == std::string_view::npos) {
        return false;
    }
    // The numerator is compared as text, so "2/50" and "1.0/50" are refused although they parse;
    // `factor` may then have been written despite the false result.
    return parseDilution(name.substr(start), factor) && name.substr(start, bar - start) == "1";
}

double TopConcentration::of(std::string_view analyte) const {
    // The first entry wins when an analyte is given twice.
    for (const auto& [name, given] : byAnalyte) {
        if (name == analyte) {
            return given;
        }
    }
    return value;
}

Status parseTopConcentration(std::string_view text, TopConcentration& top) {
    const std::string form = "--top-concentration takes VALUE[:ANALYTE=VALUE...], with positive numbers";
    std::size_t colon = text.find(':');
    if (!parsePositive(text.substr(0, colon), top.value)) {
        return Status::failure(form + "; " + std::string(text.substr(0, colon)) + " is not one");
    }
    while (colon != std::string_view::npos) {
        const std::size_t start = colon + 1;
        colon = text.find(':', start);
        const std::string_view part = text.substr(start, colon == std::string_view::npos ? colon : colon - start);
        // The last "=" splits the part, so an analyte's name may hold "=" but not ":".
        const std::size_t equals = part.rfind('=');
        double value = 0;
        if (equals == std::string_view::npos || equals == 0 || !parsePositive(part.substr(equals + 1), value)) {
            return Status::failure(form + "; \"" + std::string(part) + "\" is not ANALYTE=VALUE");
        }
        top.byAnalyte.emplace_back(std::string(part.substr(0, equals)), value);
    }
    return {};
}

Status seriesConcentrations(const std::vector<double>& dilutions, double top, bool relativeUnits,
                            std::vector<double>& concentrations) {
    if (std::find(dilutions.begin(), dilutions.end(), 0.0) != dilutions.end()) {
        return Status::failure("the dilution of a standard is not known");
    }
    const auto [least, most] = std::minmax_element(dilutions.begin(), dilutions.end());
    // A single standard passes and gets `top` itself.
    if (dilutions.size() > 1 && *least == *most) {
        return Status::failure("every standard has the same dilution, " + shortestDecimal(*least) +
                               ", so they form no series");
    }
    concentrations.clear();
    for (const double dilution : dilutions) {
        // With dilutions 50, 100 and 400 and a top of 1000, this gives 1000, 500 and 125; in
        // relative units 0.02, 0.01 and 0.0025, with `top` unused.
        concentrations.push_back(relativeUnits ? 1 / dilution : top / (dilution / *least));
    }
    return {};
}

}  // namespace luminex
