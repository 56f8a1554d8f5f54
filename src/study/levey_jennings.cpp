/*
 * Turns the metrics of many plates into one series per analyte and metric, gives each series a
 * guide mean and SD, and marks the rules its points break. collectSeries comes first. The guides
 * come either from its series through guideFromPlates or from a file through readGuideSet, and
 * judgeSeriesByGuide then writes the guide and the rule masks into the series in place.
 * guideSetText writes the table that readGuideSet takes back, with an SD of NaN as an empty cell.
 */
#include "study/levey_jennings.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "fit/tab_table.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

std::string numberCell(double value) { return std::isfinite(value) ? formatNumber(value) : std::string(); }

}  // namespace

std::vector<ChartSeries> collectSeries(const std::vector<std::vector<PlateMetric>>& metrics) {
    std::vector<ChartSeries> series;
    // Holds positions in `series` rather than pointers, since push_back may move the elements. The
    // order of first appearance lives in `series`; the map itself is sorted by key.
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (std::size_t plate = 0; plate < metrics.size(); ++plate) {
        for (const PlateMetric& metric : metrics[plate]) {
            const auto key = std::make_pair(metric.analyte, metric.metric);
            auto found = index.find(key);
            if (found == index.end()) {
                found = index.emplace(key, series.size()).first;
                ChartSeries added;
                added.analyte = metric.analyte;
                added.metric = metric.metric;
                added.source = metric.source;
                series.push_back(std::move(added));
            }
            // The mask starts at 0, and the points of a series that gets no guide keep it.
            series[found->second].points.push_back({plate, metric.value, 0});
        }
    }
    return series;
}

std::vector<GuideEntry> guideFromPlates(const std::vector<ChartSeries>& series, const std::vector<bool>& inGuide) {
    std::vector<GuideEntry> guides;
    for (const ChartSeries& s : series) {
        double sum = 0;
        std::size_t count = 0;
        for (const ChartPoint& point : s.points) {
            // A plate past the end of `inGuide` counts as not selected. The second loop has to
            // repeat exactly this test, or its squares would not belong to `count` and `mean`.
            if (point.plate < inGuide.size() && inGuide[point.plate] && std::isfinite(point.value)) {
                sum += point.value;
                ++count;
            }
        }
        // No entry at all rather than a division by zero; judging then finds no guide for the
        // series.
        if (count == 0) {
            continue;
        }
        const double mean = sum / static_cast<double>(count);
        double squares = 0;
        for (const ChartPoint& point : s.points) {
            if (point.plate < inGuide.size() && inGuide[point.plate] && std::isfinite(point.value)) {
                squares += (point.value - mean) * (point.value - mean);
            }
        }
        // Values 10, 12 and 14 have mean 12 and squares 4 + 0 + 4 = 8, so the SD is sqrt(8 / 2) =
        // 2.
        const double sd = count >= 2 ? std::sqrt(squares / static_cast<double>(count - 1)) : kNoNumber;
        guides.push_back({s.analyte, s.metric, mean, sd, count});
    }
    return guides;
}

void judgeSeriesByGuide(std::vector<ChartSeries>& series, const std::vector<GuideEntry>& guides, unsigned rules) {
    std::map<std::pair<std::string, std::string>, const GuideEntry*> byName;
    for (const GuideEntry& guide : guides) {
        // Points into `guides`, which must not change while the map is used. Of two entries with
        // the same analyte and metric, the later one wins.
        byName[{guide.analyte, guide.metric}] = &guide;
    }
    for (ChartSeries& s : series) {
        const auto found = byName.find({s.analyte, s.metric});
        // NaN > 0 is false, so a guide from a single plate leaves the series unguided, just as an
        // SD of 0 does, by which the distances could not be divided.
        s.guided = found != byName.end() && found->second->sd > 0 && std::isfinite(found->second->mean);
        if (!s.guided) {
            continue;
        }
        s.guide = *found->second;
        std::vector<double> distances;
        for (const ChartPoint& point : s.points) {
            // Signed distance in SDs: with mean 12 and SD 2, a value of 17 is at 2.5 and a value
            // of 9 at -1.5.
            distances.push_back((point.value - s.guide.mean) / s.guide.sd);
        }
        // The loop below needs one mask per distance, in the order of the points.
        const std::vector<unsigned> broken = judgeSeries(distances, rules);
        for (std::size_t k = 0; k < s.points.size(); ++k) {
            s.points[k].rules = broken[k];
        }
    }
}

const char* verdictOf(bool guided, unsigned rules) {
    if (!guided) {
        return "no guide";
    }
    // Tested before the warning, so a mask that mixes rejecting and other rules is a fail.
    if ((rules & kRejectingRules) != 0) {
        return "fail";
    }
    return rules != 0 ? "warn" : "ok";
}

std::string guideSetText(const std::vector<GuideEntry>& guides) {
    std::string text = "Analyte\tMetric\tMean\tSD\tPlates\n";
    for (const GuideEntry& guide : guides) {
        text += guide.analyte + "\t" + guide.metric + "\t" + numberCell(guide.mean) + "\t" + numberCell(guide.sd) +
                "\t" + std::to_string(guide.plates) + "\n";
    }
    return text;
}

Status readGuideSet(const FileSystem& files, const std::string& path, std::vector<GuideEntry>& guides) {
    TabTable table;
    const Status read = readTabTable(files, path, table);
    if (!read.ok()) {
        return read;
    }
    if (table.lines.empty()) {
        return Status::failure("the file is empty");
    }
    const TabLine& header = table.lines[0];
    const char* const kColumns[] = {"Analyte", "Metric", "Mean", "SD"};
    std::size_t at[4];
    for (std::size_t k = 0; k < 4; ++k) {
        at[k] = columnOf(header, kColumns[k]);
        // columnOf returns the number of cells when the header lacks the column. Plates, looked up
        // below, may be absent.
        if (at[k] == header.cells.size()) {
            return Status::failure(std::string("no column \"") + kColumns[k] + "\"");
        }
    }
    const std::size_t platesColumn = columnOf(header, "Plates");
    for (std::size_t k = 1; k < table.lines.size(); ++k) {
        const TabLine& line = table.lines[k];
        const auto cell = [&](std::size_t column) {
            return column < line.cells.size() ? line.cells[column] : std::string();
        };
        GuideEntry guide{cell(at[0]), cell(at[1]), kNoNumber, kNoNumber, 0};
        // An empty SD cell is accepted and leaves NaN, but the mean must be a number.
        if (!readNumber(cell(at[2]), guide.mean) || (!cell(at[3]).empty() && !readNumber(cell(at[3]), guide.sd))) {
            return Status::failureAt(line.line, "the mean or the SD is not a number");
        }
        double plates = 0;
        // The count is optional: text that is no number, or a negative one, leaves 0, and a
        // fraction is cut off, so 7.9 becomes 7.
        if (platesColumn < header.cells.size() && readNumber(cell(platesColumn), plates) && plates >= 0) {
            guide.plates = static_cast<std::size_t>(plates);
        }
        // Rows are added as they are read, so after a failure `guides` still holds those before
        // the bad line.
        guides.push_back(std::move(guide));
    }
    return {};
}

}  // namespace luminex
