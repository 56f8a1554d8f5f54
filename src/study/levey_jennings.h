#ifndef LUMINEX_PREP_STUDY_LEVEY_JENNINGS_H
#define LUMINEX_PREP_STUDY_LEVEY_JENNINGS_H

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/env.h"
#include "study/plate_metrics.h"
#include "study/westgard_rules.h"

namespace luminex {

// One metric's guide: its mean and SD over the guide plates.
struct GuideEntry {
    std::string analyte;
    std::string metric;
    double mean;
    double sd;  // n - 1 in the denominator; NaN for fewer than 2 plates
    std::size_t plates;
};

// One point of a Levey-Jennings chart: a metric of one plate, judged.
struct ChartPoint {
    std::size_t plate;  // index into the study's plates, in run order
    double value;
    unsigned rules;  // the rules it breaks
};

// One metric of one analyte over the plates, in run order, with its guide.
struct ChartSeries {
    std::string analyte;
    std::string metric;
    MetricSource source;
    bool guided = false;  // a guide with an SD above 0 was found
    GuideEntry guide;
    std::vector<ChartPoint> points;
};

// The metrics of every plate (element k: plate k's, in run order) as series
// per analyte and metric, in order of first appearance.
std::vector<ChartSeries> collectSeries(const std::vector<std::vector<PlateMetric>>& metrics);

// The guide of each series from the plates `inGuide` (by plate index)
// selects: mean and SD (n - 1) of the series' values on those plates.
std::vector<GuideEntry> guideFromPlates(const std::vector<ChartSeries>& series, const std::vector<bool>& inGuide);

// Gives each series its guide from `guides` (by analyte and metric) and
// judges its points by `rules`; a series without a guide, or whose SD is
// not above 0, breaks nothing.
void judgeSeriesByGuide(std::vector<ChartSeries>& series, const std::vector<GuideEntry>& guides, unsigned rules);

// "fail" when `rules` holds a rule that rejects, "warn" when only 1-2s,
// "ok" otherwise; "no guide" for a series without one.
const char* verdictOf(bool guided, unsigned rules);

// guide_set.txt: Analyte, Metric, Mean, SD, Plates (the number of guide
// plates), a row per entry.
std::string guideSetText(const std::vector<GuideEntry>& guides);

// Reads a guide_set.txt. Fails when it cannot be read, is empty or lacks a
// column, and at the first line whose mean or SD is not a number.
Status readGuideSet(const FileSystem& files, const std::string& path, std::vector<GuideEntry>& guides);

}  // namespace luminex

#endif
