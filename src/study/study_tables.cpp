/*
 * Renders a study as three tab-separated texts, each built by appending cells to one string and
 * returned whole. Samples, chart points and verdicts carry an index into study.plates that is used
 * unchecked, so it must be in range. Rows are written in the order the study holds them, and cells
 * are joined without quoting, so the tabs written must match the header's columns one for one.
 */
#include "study/study_tables.h"

#include <cmath>

#include "numbers/number_text.h"

namespace luminex {

namespace {

// NaN and infinities become an empty cell, so no "nan" or "inf" lands in a numeric column.
std::string numberCell(double value) { return std::isfinite(value) ? formatNumber(value) : std::string(); }

}  // namespace

std::string resultsWideText(const StudyData& study) {
    std::string text = "ID\tName\tPlate";
    for (const std::string& analyte : study.analytes) {
        text += "\t" + analyte;
    }
    text += "\n";
    for (const StudySampleResult& sample : study.samples) {
        text += sample.id + "\t" + sample.name + "\t" + study.plates[sample.plate].name;
        for (const std::string& analyte : study.analytes) {
            const auto found = sample.concentrations.find(analyte);
            // The tab is written whether or not the analyte was found, so a missing result leaves
            // an empty cell and later columns stay under their headers.
            text += "\t";
            if (found != sample.concentrations.end()) {
                text += found->second;
            }
        }
        text += "\n";
    }
    return text;
}

std::string leveyJenningsText(const StudyData& study) {
    std::string text = "Analyte\tMetric\tPlate\tRun\tValue\tMean\tSD\tRule\tVerdict\n";
    for (const ChartSeries& series : study.series) {
        for (const ChartPoint& point : series.points) {
            const StudyPlate& plate = study.plates[point.plate];
            // Mean and SD stay empty for a series without a guide, whose guide values are not read
            // here.
            text += series.analyte + "\t" + series.metric + "\t" + plate.name + "\t" + plate.run + "\t" +
                    numberCell(point.value) + "\t" + (series.guided ? numberCell(series.guide.mean) : "") + "\t" +
                    (series.guided ? numberCell(series.guide.sd) : "") + "\t" + ruleNames(point.rules) + "\t" +
                    verdictOf(series.guided, point.rules) + "\n";
        }
    }
    return text;
}

std::string platesText(const StudyData& study) {
    std::string text =
        "Plate\tRun\tAnalyte\tModel\tA\tB\tC\tD\tF\tOutcome\tR2\tLLOQ\tULOQ\tChecks\tWarnings\tPlate "
        "rule\tRules\tVerdict\tReason\n";
    for (const PlateVerdict& verdict : study.verdicts) {
        const StudyPlate& plate = study.plates[verdict.plate];
        text += plate.name + "\t" + plate.run + "\t" + verdict.analyte + "\t";
        // The search runs on after a match, so the last curve of an analyte would win; null means
        // the plate has none.
        const PlateCurve* curve = nullptr;
        for (const PlateCurve& c : plate.curves) {
            if (c.analyte == verdict.analyte) {
                curve = &c;
            }
        }
        if (curve == nullptr) {
            // The thirteen tabs pass over the empty cells from Model to Plate rule; a column added
            // between those two needs one more here.
            text += "\t\t\t\t\t\t\t\t\t\t\t\t\t" + verdict.rules + "\tnot fitted\t" + verdict.why + "\n";
            continue;
        }
        // An analyte absent from the map counts as 0.
        const auto count = [&](const std::map<std::string, std::size_t>& counts) {
            const auto found = counts.find(verdict.analyte);
            return std::to_string(found == counts.end() ? 0 : found->second);
        };
        text += curve->cell("Model") + "\t";
        for (const char* parameter : {"A", "B", "C", "D", "F"}) {
            text += curve->cell(parameter) + "\t";
        }
        text += curve->cell("Outcome") + "\t" + curve->cell("R2") + "\t" + curve->cell("LLOQ") + "\t" +
                curve->cell("ULOQ") + "\t" + count(plate.failedChecks) + "\t" + count(plate.warnings) + "\t" +
                curve->cell("Plate") + "\t" + verdict.rules + "\t" + (verdict.repeat ? "repeat" : "accept") + "\t" +
                verdict.why + "\n";
    }
    return text;
}

}  // namespace luminex
