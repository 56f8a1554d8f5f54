/*
 * Builds a study's report as one HTML string. The entry function writes the page's head, then
 * hands the same string to one helper per section, and each helper appends its markup and closes
 * the elements it opened. The study is only read, so its series must be judged and its verdicts
 * filled in beforehand. Verdicts, chart points and samples name their plate by its index in the
 * study's list of plates, so that list must still be in the order it had when they were made.
 */
#include "study/study_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "fit/markup_text.h"
#include "fit/sha256.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// The class names here are repeated as plain strings in the helpers below, so a class renamed in
// one place only loses its styling without any error.
const char kStyle[] =
    "body{font-family:sans-serif;margin:1em 2em;color:#222}"
    "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:left;font-size:0.9em}"
    "th{background:#f0f0f0}"
    ".accept{background:#e3f4e3}.repeat{background:#f8d4d4}.warn{background:#fbefc8}.none{color:#888}"
    "svg{display:block;margin:0.3em 0 1.5em}"
    ".band3{fill:#fdf0f0}.band2{fill:#eef5ee}.mean{stroke:#333;stroke-width:1}"
    ".sd2{stroke:#8a8;stroke-dasharray:4 3}.sd3{stroke:#c88;stroke-dasharray:2 3}"
    ".line{fill:none;stroke:#36c;stroke-width:1.2}.ok{fill:#36c}.bad{fill:#c00}.warnpt{fill:#e90}"
    ".label{font-size:10px;fill:#333}";

// Names, paths and reasons taken from the study go through here, since a "<" or "&" in a plate's
// name would otherwise be read as markup.
void text(std::string& html, const std::string& words) { appendEscaped(html, words); }

// The words are escaped but `cls` is not: pass only a fixed class name, or null for a plain cell.
void cell(std::string& html, const std::string& words, const char* cls = nullptr) {
    html += cls == nullptr ? "<td>" : std::string("<td class=\"") + cls + "\">";
    text(html, words);
    html += "</td>";
}

void headerRow(std::string& html, std::initializer_list<const char*> names) {
    html += "<tr>";
    for (const char* name : names) {
        html += "<th>";
        text(html, name);
        html += "</th>";
    }
    html += "</tr>\n";
}

// A value that is not finite becomes empty text, which leaves its table cell blank.
std::string shown(double value) { return std::isfinite(value) ? formatForReading(value, 4) : std::string(); }

void platesSection(std::string& html, const StudyData& study) {
    html += "<h2>Plates</h2>\n<table>\n";
    // The names match by position the seven cells written for each plate below, so a new column
    // needs a change in both places.
    headerRow(html, {"Plate", "Run", "Export", "Analytes", "To repeat", "Verdict", "Why"});
    for (std::size_t p = 0; p < study.plates.size(); ++p) {
        const StudyPlate& plate = study.plates[p];
        std::size_t analytes = 0;
        std::size_t repeat = 0;
        std::string why;
        for (const PlateVerdict& verdict : study.verdicts) {
            if (verdict.plate != p) {
                continue;
            }
            // A plate without results has a single verdict with an empty analyte. It counts as a
            // repeat but not as an analyte, so that plate's row shows 0 analytes and 1 to repeat.
            analytes += verdict.analyte.empty() ? 0 : 1;
            if (verdict.repeat) {
                ++repeat;
                if (!verdict.why.empty()) {
                    // Reasons are joined as "A: first; B: second"; a verdict on the whole plate
                    // has no analyte to put before its reason.
                    why += (why.empty() ? "" : "; ") + (verdict.analyte.empty() ? "" : verdict.analyte + ": ") +
                           verdict.why;
                }
            }
        }
        html += "<tr>";
        cell(html, plate.name);
        cell(html, plate.run);
        cell(html, plate.exportPath);
        cell(html, std::to_string(analytes));
        cell(html, std::to_string(repeat));
        // Tested before the repeat count, because a plate that was not fitted also carries a
        // repeat verdict and would otherwise read "repeat".
        if (!plate.hasResults) {
            cell(html, "not fitted", "repeat");
        } else {
            cell(html, repeat == 0 ? "accept" : "repeat", repeat == 0 ? "accept" : "repeat");
        }
        cell(html, why);
        html += "</tr>\n";
    }
    html += "</table>\n";
}

// Draws one series as an inline SVG. The value range is settled first, because every height
// depends on it, and both early returns come before the svg element is opened, so neither leaves
// half a drawing.
void chart(std::string& html, const StudyData& study, const ChartSeries& series) {
    const double width = 640;
    const double height = 220;
    const double left = 70;
    const double right = 70;  // room for the last plate's slanted name
    const double top = 10;
    const double bottom = 90;
    double low = INFINITY;
    double high = -INFINITY;
    for (const ChartPoint& point : series.points) {
        if (std::isfinite(point.value)) {
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
    }
    // Four SD on each side keeps the 3 SD lines inside the plot. If no point lies farther out, 8
    // SD share the 120 units of plot height, 15 to each SD: the mean falls at y = 70 and +3 SD at
    // y = 25.
    if (series.guided) {
        low = std::min(low, series.guide.mean - 4 * series.guide.sd);
        high = std::max(high, series.guide.mean + 4 * series.guide.sd);
    }
    // Without a finite value or a guide the range is still at its infinite starting values, and
    // there is nothing to draw.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return;
    }
    if (!(high > low)) {
        // One value throughout: a band around it, wide enough to count at its size.
        const double margin = std::max(1.0, std::fabs(high) * 0.1);
        // A lone value of 50 gets a range of 45 to 55, and 0 gets -1 to 1, so the point sits at
        // mid-height and yOf does not divide by zero.
        low -= margin;
        high += margin;
    }
    // Two finite limits can still differ by more than a double holds, as -1e308 and 1e308 do; yOf
    // would then divide by infinity.
    if (!std::isfinite(high - low) || !(high > low)) {
        html += "<p>The values are too far apart to draw.</p>\n";
        return;
    }
    const double plotHeight = height - top - bottom;
    const double plotWidth = width - left - right;
    // SVG's y grows downwards, so `high` maps to y = 10 and `low` to y = 130.
    const auto yOf = [&](double value) { return top + (high - value) / (high - low) * plotHeight; };
    const std::size_t count = series.points.size();
    // Three points fall at x = 70, 320 and 570. A single one is centred at 320, since count - 1
    // would make the division 0/0.
    const auto xOf = [&](std::size_t k) {
        return left +
               (count == 1 ? plotWidth / 2 : plotWidth * static_cast<double>(k) / static_cast<double>(count - 1));
    };
    html +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"220\" viewBox=\"0 0 640 220\" "
        "role=\"img\">\n";
    // `from` must be the lower value: the rectangle starts at its upper edge, yOf(to), and its
    // height would be negative the other way round.
    const auto band = [&](const char* cls, double from, double to) {
        html += "<rect class=\"";
        html += cls;
        html += "\" x=\"";
        appendFixed(html, left, 1);
        html += "\" y=\"";
        appendFixed(html, yOf(to), 1);
        html += "\" width=\"";
        appendFixed(html, plotWidth, 1);
        html += "\" height=\"";
        appendFixed(html, yOf(from) - yOf(to), 1);
        html += "\"/>\n";
    };
    const auto rule = [&](const char* cls, double value, const std::string& label) {
        html += "<line class=\"";
        html += cls;
        html += "\" x1=\"";
        appendFixed(html, left, 1);
        html += "\" x2=\"";
        appendFixed(html, left + plotWidth, 1);
        html += "\" y1=\"";
        appendFixed(html, yOf(value), 1);
        html += "\" y2=\"";
        appendFixed(html, yOf(value), 1);
        html += "\"/>\n<text class=\"label\" x=\"2\" y=\"";
        appendFixed(html, yOf(value) + 3, 1);
        html += "\">";
        text(html, label);
        html += "</text>\n";
    };
    // SVG paints in document order, so the wide band comes first, the narrow one covers its
    // middle, and the lines go on top.
    if (series.guided) {
        const double m = series.guide.mean;
        const double sd = series.guide.sd;
        band("band3", m - 3 * sd, m + 3 * sd);
        band("band2", m - 2 * sd, m + 2 * sd);
        rule("sd3", m + 3 * sd, "+3 SD");
        rule("sd2", m + 2 * sd, "+2 SD");
        rule("mean", m, "mean");
        rule("sd2", m - 2 * sd, "-2 SD");
        rule("sd3", m - 3 * sd, "-3 SD");
    }
    // With no guide, the two lines mark the ends of the scale. For a lone value these are the
    // widened limits, such as 45 and 55 for 50, not the value itself.
    if (!series.guided) {
        rule("sd3", high, shown(high));
        rule("sd3", low, shown(low));
    }
    html += "<polyline class=\"line\" points=\"";
    for (std::size_t k = 0; k < count; ++k) {
        html += k == 0 ? "" : " ";
        appendFixed(html, xOf(k), 1);
        html += ",";
        appendFixed(html, yOf(series.points[k].value), 1);
    }
    html += "\"/>\n";
    // The circles follow the polyline so that they are painted over it.
    for (std::size_t k = 0; k < count; ++k) {
        const ChartPoint& point = series.points[k];
        // The run's closing summary counts its fails and warnings with this same call, so the
        // marked points agree with those counts.
        const std::string verdict = verdictOf(series.guided, point.rules);
        html += "<circle class=\"";
        html += verdict == "fail" ? "bad" : verdict == "warn" ? "warnpt" : "ok";
        html += "\" cx=\"";
        appendFixed(html, xOf(k), 1);
        html += "\" cy=\"";
        appendFixed(html, yOf(point.value), 1);
        html += verdict == "fail" ? "\" r=\"5\">" : "\" r=\"3\">";
        // A title inside the circle is what browsers show as a tooltip, so the value and any
        // broken rules can be read without a script.
        html += "<title>";
        text(html, study.plates[point.plate].name + ": " + shown(point.value) +
                       (point.rules != 0 ? " (" + ruleNames(point.rules) + ")" : ""));
        html += "</title></circle>\n";
        // The translation comes before the rotation, so each name turns about its own point just
        // below the plot and slants down to the right into the margins.
        html += "<text class=\"label\" transform=\"translate(";
        appendFixed(html, xOf(k) + 3, 1);
        html += ",";
        appendFixed(html, height - bottom + 8, 1);
        html += ") rotate(60)\">";
        text(html, study.plates[point.plate].name);
        html += "</text>\n";
    }
    html += "</svg>\n";
}

void chartsSection(std::string& html, const StudyData& study) {
    html += "<h2>Levey-Jennings charts</h2>\n";
    for (const ChartSeries& series : study.series) {
        html += "<h3>";
        text(html, series.analyte + ": " + series.metric);
        html += "</h3>\n<p>";
        if (series.guided) {
            text(html, "guide mean " + shown(series.guide.mean) + ", SD " + shown(series.guide.sd) + " over " +
                           std::to_string(series.guide.plates) + " plates");
        } else {
            text(html, "no guide: no rule is judged");
        }
        html += "</p>\n";
        chart(html, study, series);
    }
}

void mapSection(std::string& html, const StudyData& study) {
    html += "<h2>Findings by plate and analyte</h2>\n<table>\n<tr><th>Plate</th>";
    for (const std::string& analyte : study.analytes) {
        html += "<th>";
        text(html, analyte);
        html += "</th>";
    }
    html += "</tr>\n";
    // The pointers refer to elements of study.verdicts, which must not change while this map is in
    // use.
    std::map<std::pair<std::size_t, std::string>, const PlateVerdict*> verdicts;
    for (const PlateVerdict& verdict : study.verdicts) {
        verdicts[{verdict.plate, verdict.analyte}] = &verdict;
    }
    for (std::size_t p = 0; p < study.plates.size(); ++p) {
        html += "<tr>";
        cell(html, study.plates[p].name);
        for (const std::string& analyte : study.analytes) {
            const auto at = verdicts.find({p, analyte});
            const PlateVerdict* found = at == verdicts.end() ? nullptr : at->second;
            // A plate that was not fitted has its verdict under an empty analyte, so the lookup by
            // analyte misses it and hasResults tells it from a fitted plate that lacks this
            // analyte. A repeat is tested before the rules, so rules that were broken without
            // sending the plate back appear as a warning.
            if (found == nullptr && !study.plates[p].hasResults) {
                cell(html, "not fitted", "repeat");
            } else if (found == nullptr) {
                cell(html, "-", "none");
            } else if (found->repeat) {
                cell(html, "repeat: " + found->why, "repeat");
            } else if (!found->rules.empty()) {
                cell(html, found->rules, "warn");
            } else {
                cell(html, "accept", "accept");
            }
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
}

void samplesSection(std::string& html, const StudyData& study) {
    html += "<h2>Samples</h2>\n<table>\n<tr><th>ID</th><th>Name</th><th>Plate</th>";
    for (const std::string& analyte : study.analytes) {
        html += "<th>";
        text(html, analyte);
        html += "</th>";
    }
    html += "</tr>\n";
    for (const StudySampleResult& sample : study.samples) {
        html += "<tr>";
        cell(html, sample.id);
        cell(html, sample.name);
        cell(html, study.plates[sample.plate].name);
        // Cells follow the study's analytes, not the sample's own map, so a missing concentration
        // leaves a blank instead of shifting the row.
        for (const std::string& analyte : study.analytes) {
            const auto found = sample.concentrations.find(analyte);
            double value = 0;
            // Concentrations are held as text; `value` is used only after readNumber succeeds, and
            // text that is not a number gives a blank cell.
            cell(html, found != sample.concentrations.end() && readNumber(found->second, value) ? shown(value) : "");
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
}

}  // namespace

std::string studyReportHtml(const StudyData& study) {
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The hash is taken over kStyle alone, and browsers compare it with the exact content of the
    // style element. Even a line break added between the style tags would make them refuse the
    // sheet.
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-" +
            sha256Base64(kStyle) + "'; base-uri 'none'; form-action 'none'\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>Study</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Study</h1>\n<p>";
    text(html, std::to_string(study.plates.size()) + " plates, " + std::to_string(study.analytes.size()) +
                   " analytes, " + std::to_string(study.samples.size()) + " sample results.");
    html += "</p>\n";
    platesSection(html, study);
    chartsSection(html, study);
    mapSection(html, study);
    samplesSection(html, study);
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace luminex
