#include "fit/html_report.h"

#include <cstring>

#include "fit/curve_svg.h"
#include "fit/markup_text.h"
#include "fit/plate_map.h"
#include "fit/plate_qc.h"
#include "fit/results_tables.h"
#include "fit/sha256.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#1b1b1b;background:#fff}"
    "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse;font-size:.85em;margin:.5em 0}"
    "th,td{border:1px solid #ccc;padding:.2em .5em;text-align:left;white-space:nowrap}"
    "th{background:#f0f0f0;position:sticky;top:0}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "tr.missing td,tr.nocurve td{background:#e8e8e8}"
    "tr.beyond td{background:#f9d6d5}"
    "tr.extrapolated td{background:#fde9c4}"
    "tr.limit td{background:#fff6bf}"
    "li.warning{color:#8a1c14}"
    "td.fail{color:#8a1c14;font-weight:bold}td.warn{color:#7a5200}"
    "figure{margin:.5em 0}svg{max-width:100%;height:auto}";

// Columns that hold numbers written with 17 digits: the page shows them
// with fewer, the full number in the cell's title.
bool isNumberColumn(const char* header) {
    static const char* const kNumberColumns[] = {
        "A", "B", "C", "D", "F", "R2", "LLOQ", "ULOQ", "Low95", "High95", "Dilution", "Recovery", "Concentration"};
    for (const char* name : kNumberColumns) {
        if (std::strcmp(name, header) == 0) {
            return true;
        }
    }
    return false;
}

void cell(std::string& html, bool numberColumn, const std::string& text) {
    double value = 0.0;
    if (numberColumn && readNumber(text, value)) {
        html += "<td class=\"n\" title=\"";
        appendEscaped(html, text);
        html += "\">";
        appendEscaped(html, formatForReading(value, 6));
        html += "</td>";
        return;
    }
    html += "<td>";
    appendEscaped(html, text);
    html += "</td>";
}

const char* rowClass(ValueFlag flag) {
    switch (flag) {
        case ValueFlag::Missing:
            return " class=\"missing\"";
        case ValueFlag::NoCurve:
            return " class=\"nocurve\"";
        case ValueFlag::BeyondLowConcentrations:
        case ValueFlag::BeyondHighConcentrations:
            return " class=\"beyond\"";
        case ValueFlag::Extrapolated:
            return " class=\"extrapolated\"";
        case ValueFlag::BelowLloq:
        case ValueFlag::AboveUloq:
            return " class=\"limit\"";
        case ValueFlag::None:
            break;
    }
    return "";
}

void notesSection(std::string& html, const std::vector<FitNote>& notes) {
    html += "<h2>Notes</h2>\n";
    if (notes.empty()) {
        html += "<p>None.</p>\n";
        return;
    }
    html += "<ul>\n";
    for (const FitNote& note : notes) {
        const bool warning = note.kind == FitNote::Kind::Warning;
        html += warning ? "<li class=\"warning\">" : "<li>";
        std::string where = note.file;
        if (!where.empty() && note.line != 0) {
            where += ":" + std::to_string(note.line);
        }
        if (!where.empty()) {
            appendEscaped(html, where + ": ");
        }
        appendEscaped(html, std::string(warning ? "warning: " : "note: ") + note.text);
        html += "</li>\n";
    }
    html += "</ul>\n";
}

// The findings of the plate's checks, as qc.txt lists them.
void checksSection(std::string& html, const std::vector<AnalyteResult>& analytes) {
    html = "<h2>Checks</h2>\n";
    std::size_t findings = 0;
    for (const AnalyteResult& analyte : analytes) {
        findings += analyte.checks.findings.size();
    }
    if (findings == 0) {
        html += "<p>Every check passed.</p>\n";
        return;
    }
    html +=
        "<table>\n<tr><th>Analyte</th><th>Check</th><th>ID</th><th>Name</th><th>Well</th><th>Value</th>"
        "<th>Threshold</th><th>Verdict</th></tr>\n";
    for (const AnalyteResult& analyte : analytes) {
        for (const CheckFinding& finding : analyte.checks.findings) {
            html += "<tr>";
            for (const std::string* text : {&analyte.analyte, &finding.check, &finding.id, &finding.name, &finding.well,
                                            &finding.value, &finding.threshold}) {
                cell(html, false, *text);
            }
            html += finding.verdict == CheckVerdict::Fail ? "<td class=\"fail\">" : "<td class=\"warn\">";
            html += verdictText(finding.verdict);
            html += "</td></tr>\n";
        }
    }
    html += "</table>\n";
}

void coefficientsRow(std::string& html, const char* label, const LogisticCurve& curve) {
    html += "<tr><td>";
    appendEscaped(html, label);
    html += "</td>";
    for (const double value : {curve.a, curve.b, curve.c, curve.d, curve.f}) {
        cell(html, true, formatNumber(value));
    }
    html += "</tr>\n";
}

}  // namespace

void writeHtmlReport(OutputFile& file, const std::vector<AnalyteResult>& analytes, const FitChoices& choices,
                     const std::vector<FitNote>& notes, const PlateWells& wells, const CheckThresholds& thresholds,
                     const AnalyteUnits& units) {
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-" +
            sha256Base64(kStyle) + "'; base-uri 'none'; form-action 'none'\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>Standard curves and concentrations</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Standard curves and concentrations</h1>\n<p>";
    appendEscaped(html, std::to_string(analytes.size()) + " analyte" + (analytes.size() == 1 ? "" : "s") + "; ");
    if (choices.useGivenCurves) {
        html += "concentrations from the given curves";
    } else {
        appendEscaped(html,
                      std::string("model ") + modelText(choices.model) + ", weights " + weightsText(choices.weights));
    }
    appendEscaped(html, "; limits of quantification where the mean recovery is within " +
                            formatForReading(choices.recovery.low) + "-" + formatForReading(choices.recovery.high) +
                            "%.");
    html += "</p>\n";
    notesSection(html, notes);
    file.append(html);

    html = "<h2>Curves</h2>\n<table>\n<tr>";
    for (const CurveColumn& column : curveColumns()) {
        html += "<th>";
        appendEscaped(html, column.header);
        html += "</th>";
    }
    html += "</tr>\n";
    std::string text;
    for (const AnalyteResult& analyte : analytes) {
        html += "<tr>";
        for (const CurveColumn& column : curveColumns()) {
            text.clear();
            column.cell(analyte, choices, text);
            cell(html, isNumberColumn(column.header), text);
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
    file.append(html);
    checksSection(html, analytes);
    file.append(html);

    for (const AnalyteResult& analyte : analytes) {
        html = "<h2>";
        appendEscaped(html, analyte.analyte);
        if (hasRelativeUnits(units, analyte.analyte)) {
            html += std::string(": ") + kRelativeUnitsText;
        }
        html += "</h2>\n<figure>\n";
        html += curveSvg(analyte);
        html += "</figure>\n";
        const std::string map = plateMapSvg(wells, analyte, thresholds);
        if (!map.empty()) {
            html += "<figure>\n" + map + "<figcaption>Bead counts by well: red below " +
                    formatForReading(thresholds.beadsFailBelow) + ", amber below " +
                    formatForReading(thresholds.beadsWarnBelow) +
                    ", grey without a count; a cross marks a well "
                    "that failed a check.</figcaption>\n</figure>\n";
        }
        const bool fitted = analyte.fitTried && analyte.fit.outcome == FitOutcome::Fitted;
        if (fitted && analyte.hasGiven) {
            html += "<table>\n<tr><th>Curve</th><th>A</th><th>B</th><th>C</th><th>D</th><th>F</th></tr>\n";
            coefficientsRow(html, analyte.inUseIsFit ? "fit (in use)" : "fit", analyte.fit.curve);
            coefficientsRow(html, analyte.inUseIsFit ? "given" : "given (in use)", analyte.given.curve);
            html += "</table>\n";
        }
        file.append(html);
    }

    html = "<h2>Concentrations</h2>\n<table>\n<tr>";
    for (const ConcentrationColumn& column : concentrationColumns()) {
        html += "<th>";
        appendEscaped(html, column.header);
        html += "</th>";
    }
    html += "</tr>\n";
    file.append(html);
    const std::vector<ConcentrationColumn>& columns = concentrationColumns();
    std::vector<bool> numberColumns;
    for (const ConcentrationColumn& column : columns) {
        numberColumns.push_back(isNumberColumn(column.header));
    }
    for (const AnalyteResult& analyte : analytes) {
        for (std::size_t value = 0; value < analyte.values.size(); ++value) {
            html = "<tr";
            html += rowClass(analyte.results[value].flag);
            html += ">";
            for (std::size_t column = 0; column < columns.size(); ++column) {
                text.clear();
                columns[column].cell(analyte, value, text);
                cell(html, numberColumns[column], text);
            }
            html += "</tr>\n";
            file.append(html);
        }
    }
    file.append("</table>\n</body>\n</html>\n");
}

}  // namespace luminex
