#ifndef LUMINEX_PREP_STUDY_PLATE_METRICS_H
#define LUMINEX_PREP_STUDY_PLATE_METRICS_H

#include <string>
#include <vector>

#include "study/plate_results.h"

namespace luminex {

// What kind of a plate's number a metric is: a control's, or the
// standards'. Only a control's broken rules send a plate back.
enum class MetricSource { Control, Standards };

// One number tracked from plate to plate for one analyte.
struct PlateMetric {
    std::string analyte;
    std::string metric;  // "EC50", "AUC", "top standard", "<control> value", "<control> concentration"
    MetricSource source;
    double value;
};

// The plate's metrics, analyte by analyte in curves.txt's order, each in
// this order: the standards' EC50 (the concentration where the fitted curve
// is halfway between its asymptotes, A + B/2, when the analyte has a
// curve), their AUC (the trapezoid of the standards' mean values over the
// log10 of their expected concentrations, or of 1/dilution where there are
// none), the top standard's mean value (the highest expected
// concentration, or else the lowest dilution), then each control (by name,
// in order of appearance) with its mean value and, where any replicate has
// one, its mean concentration. Values that are not numbers are left out of
// the means; a metric with no number is left out.
std::vector<PlateMetric> plateMetrics(const PlateResults& plate);

// The concentration at which y = A + B / (1 + (x/C)^D)^F is A + B/2:
// C (2^(1/F) - 1)^(1/D). NaN when the parameters give none.
double halfwayConcentration(double c, double d, double f);

}  // namespace luminex

#endif
