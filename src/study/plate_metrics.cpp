/*
 * Reduces one plate's curves and values to a list of metrics per analyte. plateMetrics goes
 * through the curves and, for each, appends the metrics of the standards and then those of the
 * controls. Both helpers group replicates in a map for lookup and keep a separate list of keys for
 * the order of appearance. NaN stands for a missing number throughout: Mean skips it, and groups
 * without a finite value yield no metric.
 */
#include "study/plate_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "fit/portable_math.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

double numberOr(const std::string& text, double otherwise) {
    double value = 0;
    return readNumber(text, value) ? value : otherwise;
}

// Sums and counts, for means in a fixed order.
struct Mean {
    double sum = 0;
    std::size_t count = 0;
    void add(double value) {
        if (std::isfinite(value)) {
            sum += value;
            ++count;
        }
    }
    double mean() const { return count == 0 ? kNoNumber : sum / static_cast<double>(count); }
};

struct Level {
    double position;  // log10 of the expected concentration or of 1/dilution
    Mean value;
};

void addStandardMetrics(const PlateResults& plate, const PlateCurve& curve, std::vector<PlateMetric>& metrics) {
    const double c = numberOr(curve.cell("C"), kNoNumber);
    const double d = numberOr(curve.cell("D"), kNoNumber);
    // Without a number for F the asymmetry is 1, at which the halfway concentration is simply C.
    const double f = numberOr(curve.cell("F"), 1.0);
    if (curve.cell("Outcome") == "fitted") {
        const double ec50 = halfwayConcentration(c, d, f);
        if (std::isfinite(ec50)) {
            metrics.push_back({curve.analyte, "EC50", MetricSource::Standards, ec50});
        }
    }
    // The standards' levels by ID, in order of appearance.
    std::vector<std::string> ids;
    std::map<std::string, Level> levels;
    for (const PlateValue& v : plate.values) {
        if (v.analyte != curve.analyte || v.role != "standard") {
            continue;
        }
        double position = kNoNumber;
        const double expected = numberOr(v.expected, kNoNumber);
        const double dilution = numberOr(v.dilution, kNoNumber);
        // NaN fails both comparisons, so a missing or non-positive expected concentration falls
        // back to the dilution, and with neither the position stays NaN. The minus sign makes
        // stronger solutions sort higher: dilution 100 is at -2, dilution 10 at -1.
        if (expected > 0) {
            position = portableLog10(expected);
        } else if (dilution > 0) {
            position = -portableLog10(dilution);
        }
        auto found = levels.find(v.id);
        if (found == levels.end()) {
            ids.push_back(v.id);
            // The first replicate fixes the level's position; later ones with the same ID add only
            // their values.
            found = levels.emplace(v.id, Level{position, Mean()}).first;
        }
        found->second.value.add(numberOr(v.value, kNoNumber));
    }
    std::vector<Level> placed;
    for (const std::string& id : ids) {
        const Level& level = levels[id];
        // Must happen before the sort, since NaN positions would break the ordering it relies on.
        if (std::isfinite(level.position) && level.value.count > 0) {
            placed.push_back(level);
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Level& a, const Level& b) { return a.position < b.position; });
    if (placed.size() >= 2) {
        double area = 0;
        for (std::size_t k = 1; k < placed.size(); ++k) {
            // Width times mean height of each step: positions 0, 1, 2 with means 10, 20, 40 give
            // 15 + 30 = 45.
            area += (placed[k].position - placed[k - 1].position) *
                    (placed[k].value.mean() + placed[k - 1].value.mean()) / 2.0;
        }
        metrics.push_back({curve.analyte, "AUC", MetricSource::Standards, area});
    }
    if (!placed.empty()) {
        // After the ascending sort the last level is the strongest; one level is enough here,
        // while the area needs two.
        metrics.push_back({curve.analyte, "top standard", MetricSource::Standards, placed.back().value.mean()});
    }
}

void addControlMetrics(const PlateResults& plate, const std::string& analyte, std::vector<PlateMetric>& metrics) {
    std::vector<std::string> names;
    std::map<std::string, std::pair<Mean, Mean>> controls;
    for (const PlateValue& v : plate.values) {
        if (v.analyte != analyte || v.role != "control") {
            continue;
        }
        // Wells with the same name are pooled even if their IDs differ; the ID stands in only
        // where there is no name.
        const std::string& name = v.name.empty() ? v.id : v.name;
        if (controls.count(name) == 0) {
            names.push_back(name);
        }
        auto& control = controls[name];
        // Value and concentration are counted apart, so a replicate without a concentration still
        // counts towards the mean value.
        control.first.add(numberOr(v.value, kNoNumber));
        control.second.add(numberOr(v.concentration, kNoNumber));
    }
    for (const std::string& name : names) {
        const auto& control = controls[name];
        if (control.first.count > 0) {
            metrics.push_back({analyte, name + " value", MetricSource::Control, control.first.mean()});
        }
        if (control.second.count > 0) {
            metrics.push_back({analyte, name + " concentration", MetricSource::Control, control.second.mean()});
        }
    }
}

}  // namespace

double halfwayConcentration(double c, double d, double f) {
    // Written as !(x > 0) so that NaN is refused too.
    if (!(c > 0) || !std::isfinite(d) || d == 0 || !(f > 0)) {
        return kNoNumber;
    }
    // Solves (1 + (x/C)^D)^F = 2 for x. With C = 100, D = 2 and F = 0.5 the base is 2^2 - 1 = 3
    // and x is 100 * sqrt(3), about 173.2.
    const double base = portablePow(2.0, 1.0 / f) - 1.0;
    // For a very large F the power rounds to 1 and leaves 0, which gives no usable concentration.
    if (!(base > 0)) {
        return kNoNumber;
    }
    const double x = c * portablePow(base, 1.0 / d);
    // A D close to 0 can make the power overflow; that becomes NaN, which the caller drops.
    return std::isfinite(x) ? x : kNoNumber;
}

std::vector<PlateMetric> plateMetrics(const PlateResults& plate) {
    std::vector<PlateMetric> metrics;
    for (const PlateCurve& curve : plate.curves) {
        addStandardMetrics(plate, curve, metrics);
        addControlMetrics(plate, curve.analyte, metrics);
    }
    return metrics;
}

}  // namespace luminex
