#ifndef LUMINEX_PREP_IMPORT_DILUTION_SERIES_H
#define LUMINEX_PREP_IMPORT_DILUTION_SERIES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"

namespace luminex {

// A dilution as labs write it in a cell: a factor ("100", "6400", "2.5"),
// or a fraction "1/100" or "1:100". False for anything else, and for
// factors that are not positive.
bool parseDilution(std::string_view cell, double& factor);

// The dilution a sample name carries, as in "1/50" or "STD 1/50": a
// fraction "1/<n>" that ends the name. False when it has none.
bool dilutionInName(std::string_view name, double& factor);

// --top-concentration VALUE[:ANALYTE=VALUE...]: the top standard's expected
// concentration, for every analyte or for the analytes named.
struct TopConcentration {
    double value = 0;
    std::vector<std::pair<std::string, double>> byAnalyte;

    double of(std::string_view analyte) const;
};
// Fails, saying why, when `text` is not of that form.
Status parseTopConcentration(std::string_view text, TopConcentration& top);

// Each standard's expected concentration in a dilution series: `top`
// divided by its dilution relative to the least diluted standard
// (`relativeUnits` false), or 1/dilution (`relativeUnits` true).
// `dilutions` holds one factor per standard, 0 where it is unknown. Fails
// when the standards cannot form a series (a dilution unknown, all equal).
// REQUIRES: !dilutions.empty()
Status seriesConcentrations(const std::vector<double>& dilutions, double top, bool relativeUnits,
                            std::vector<double>& concentrations);

}  // namespace luminex

#endif
