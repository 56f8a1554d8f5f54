#include "fit/html_report.h"

#include <map>
#include <unordered_map>

#include "fit/markup_text.h"
#include "fit/plate_map.h"
#include "fit/plate_qc.h"
#include "fit/sha256.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:1em 1.5em;color:#1b1b1b;background:#fff}"
    "h1{font-size:1.4em;margin:.2em 0}h2{font-size:1.15em;margin-top:1.6em}h3{font-size:1em}"
    "p.facts{margin:.2em 0 .6em}p.facts span{margin-right:1.2em;white-space:nowrap}"
    "p.verdict{font-size:1.15em;padding:.4em .6em;border:2px solid;display:inline-block;margin:.2em 0}"
    "p.verdict.ok{border-color:#2e7d32;background:#e8f5e9}"
    "p.verdict.repeat{border-color:#8a1c14;background:#fbe3e1}"
    "p.verdict.look{border-color:#a86400;background:#fff4dc}"
    "p.verdict.unjudged{border-color:#777;background:#f0f0f0}p.counts{margin:.2em 0 .6em}"
    "table{border-collapse:collapse;font-size:.85em;margin:.5em 0}"
    "th,td{border:1px solid #ccc;padding:.15em .45em;text-align:left;white-space:nowrap}"
    "th{background:#f0f0f0;position:sticky;top:0}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "td.fail,span.fail{color:#8a1c14;font-weight:bold}td.warn{color:#7a5200}"
    "td.flag{background:#fff3cd}span.k{font-size:.8em;color:#6b4700;margin-left:.3em}"
    "div.wide{overflow:auto;max-height:85vh}"
    "details{margin:.4em 0}summary{cursor:pointer;font-weight:bold}"
    "li.warning{color:#8a1c14}"
    "div.pictures{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}"
    "figure{margin:.5em 0}svg{max-width:100%;height:auto}figcaption{font-size:.85em;max-width:40em}";

std::string reading(double value) { return formatForReading(value, 4); }

void escaped(std::string& html, std::string_view text) { appendEscaped(html, text); }

void cell(std::string& html, const std::string& text, const char* cls = nullptr) {
    html += cls == nullptr ? "<td>" : std::string("<td class=\"") + cls + "\">";
    escaped(html, text);
    html += "</td>";
}

std::string unitOf(const ReportContext& context, const std::string& analyte) {
    if (hasRelativeUnits(context.units, analyte)) {
        return "relative units";
    }
    const auto found = context.units.byAnalyte.find(analyte);
    return found == context.units.byAnalyte.end() ? std::string() : found->second;
}

std::string withUnit(const std::string& text, const std::string& unit) {
    return unit.empty() ? text : text + " " + unit;
}

std::string modelName(const FitChoices& choices) { return choices.model == CurveModel::FiveParameter ? "5PL" : "4PL"; }

// "5PL", "given curve", or empty without a curve.
std::string curveName(const AnalyteResult& analyte, const FitChoices& choices) {
    if (!analyte.inUse.present) {
        return {};
    }
    if (!analyte.inUseIsFit) {
        return analyte.given.model.empty() ? "given curve" : "given " + analyte.given.model;
    }
    return modelName(choices);
}

std::string limitsText(const AnalyteResult& analyte, const std::string& unit) {
    if (!analyte.inUse.limits.found) {
        return analyte.inUse.present ? "none found" : "";
    }
    return withUnit(reading(analyte.inUse.limits.lower) + "\xE2\x80\x93" + reading(analyte.inUse.limits.upper), unit);
}

// The analyte's findings of one verdict, by check, as "low beads 3, high CV 1".
std::string findingsText(const AnalyteResult& analyte, CheckVerdict verdict) {
    std::vector<std::pair<std::string, std::size_t>> counts;
    for (const CheckFinding& finding : analyte.checks.findings) {
        if (finding.verdict != verdict) {
            continue;
        }
        auto found = counts.begin();
        while (found != counts.end() && found->first != finding.check) {
            ++found;
        }
        if (found == counts.end()) {
            counts.push_back({finding.check, 1});
        } else {
            ++found->second;
        }
    }
    std::string text;
    for (const auto& [check, count] : counts) {
        text += (text.empty() ? "" : ", ") + check + " " + std::to_string(count);
    }
    return text;
}

// "ok", "repeat", or empty when the plate rule was not judged.
const char* plateRuleText(const AnalyteResult& analyte) {
    if (!analyte.checks.beadsCounted) {
        return "";
    }
    return analyte.checks.toBeRepeated ? "repeat" : "ok";
}

void headingSection(std::string& html, const std::vector<AnalyteResult>& analytes, const ReportContext& context) {
    const PlateDescription& plate = context.plate;
    const std::string title = plate.present && !plate.plate.empty() ? plate.plate : "Standard curves";
    html += "<title>";
    escaped(html, title + ": curves and concentrations");
    html += "</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<header>\n<h1>";
    escaped(html, title);
    html += "</h1>\n<p class=\"facts\">";
    if (!plate.present) {
        html += "<span>No plate.txt beside the fitter's input: the plate, its export and its run are not named.</span>";
    } else {
        std::string instrument = plate.instrument;
        if (!plate.serial.empty()) {
            instrument += (instrument.empty() ? "serial " : ", serial ") + plate.serial;
        }
        std::string run = plate.run;
        if (run.size() > 10 && run[10] == 'T') {
            run[10] = ' ';
        }
        const std::pair<const char*, const std::string*> facts[] = {{"Export", &plate.exportFile},
                                                                    {"Format", &plate.format},
                                                                    {"Instrument", &instrument},
                                                                    {"Software", &plate.software},
                                                                    {"Run", &run},
                                                                    {"Operator", &plate.operatorName},
                                                                    {"Statistic", &plate.statistic}};
        for (const auto& [label, value] : facts) {
            if (value->empty()) {
                continue;
            }
            html += "<span><b>";  // a space after each, where the line may break
            html += label;
            html += "</b> ";
            escaped(html, *value);
            html += "</span> ";
        }
    }
    html += "</p>\n";

    // The verdict: the plate rule of every analyte it was judged on.
    bool judged = false;
    bool repeat = false;
    std::size_t curves = 0;
    std::size_t failed = 0;
    std::size_t warned = 0;
    for (const AnalyteResult& analyte : analytes) {
        judged = judged || analyte.checks.beadsCounted;
        repeat = repeat || analyte.checks.toBeRepeated;
        curves += analyte.inUse.present ? 1 : 0;
        for (const CheckFinding& finding : analyte.checks.findings) {
            ++(finding.verdict == CheckVerdict::Fail ? failed : warned);
        }
    }
    std::size_t warnings = 0;
    for (const FitNote& note : context.notes) {
        warnings += note.kind == FitNote::Kind::Warning ? 1 : 0;
    }
    const std::size_t plainNotes = context.notes.size() - warnings;
    // An analyte without a curve, or a failed check, is said beside an ok
    // verdict, so that ok never reads as "nothing to look at".
    const bool toRead = failed != 0 || curves != analytes.size();
    html += repeat             ? "<p class=\"verdict repeat\"><b>Plate: repeat</b>"
            : judged && toRead ? "<p class=\"verdict look\"><b>Plate: ok</b>, with findings to read"
            : judged           ? "<p class=\"verdict ok\"><b>Plate: ok</b>"
                               : "<p class=\"verdict unjudged\"><b>Plate: not judged</b> (no bead counts)";
    if (repeat) {
        // The analytes the plate rule failed on, the first few by name.
        constexpr std::size_t kNamed = 5;
        std::vector<const std::string*> failing;
        for (const AnalyteResult& analyte : analytes) {
            if (analyte.checks.toBeRepeated) {
                failing.push_back(&analyte.analyte);
            }
        }
        std::string named = " for ";
        for (std::size_t at = 0; at < failing.size() && at < kNamed; ++at) {
            named += (at == 0 ? "" : ", ") + *failing[at];
        }
        if (failing.size() > kNamed) {
            named += " and " + std::to_string(failing.size() - kNamed) + " more";
        }
        escaped(html, named);
    }
    html += "</p>\n<p class=\"counts\">";
    const std::string counts =
        std::to_string(curves) + " of " + std::to_string(analytes.size()) +
        (analytes.size() == 1 ? " analyte" : " analytes") + " with a curve \xC2\xB7 checks: " + std::to_string(failed) +
        " failed, " + std::to_string(warned) + (warned == 1 ? " warning" : " warnings") +
        " \xC2\xB7 notes: " + std::to_string(warnings) + (warnings == 1 ? " warning, " : " warnings, ") +
        std::to_string(plainNotes) + (plainNotes == 1 ? " note" : " notes");
    escaped(html, counts);
    html += "</p>\n<p>";
    if (context.choices.useGivenCurves) {
        html += "Concentrations from the given curves";
    } else {
        escaped(html, std::string("Model ") + modelName(context.choices) + ", weights " +
                          weightsText(context.choices.weights));
    }
    escaped(html, "; limits of quantification where the mean recovery is within " +
                      formatForReading(context.choices.recovery.low) + "-" +
                      formatForReading(context.choices.recovery.high) + "%.");
    html += "</p>\n</header>\n";
}

void summaryTable(std::string& html, const std::vector<AnalyteResult>& analytes, const ReportContext& context) {
    html +=
        "<h2>Analytes</h2>\n<table>\n<tr><th>Analyte</th><th>Curve</th><th>R\xC2\xB2</th><th>LLOQ\xE2\x80\x93ULOQ</th>"
        "<th>Failed checks</th><th>Warnings</th><th>Plate</th></tr>\n";
    for (std::size_t at = 0; at < analytes.size(); ++at) {
        const AnalyteResult& analyte = analytes[at];
        html += "<tr><td><a href=\"#a" + std::to_string(at + 1) + "\">";
        escaped(html, analyte.analyte);
        html += "</a></td>";
        if (analyte.inUse.present) {
            cell(html, curveName(analyte, context.choices));
        } else {
            cell(html, "none: " + analyte.outcome, "fail");
        }
        cell(html, analyte.hasRSquared ? reading(analyte.rSquared) : std::string(), "n");
        cell(html, limitsText(analyte, unitOf(context, analyte.analyte)));
        cell(html, findingsText(analyte, CheckVerdict::Fail), "fail");
        cell(html, findingsText(analyte, CheckVerdict::Warn), "warn");
        const std::string rule = plateRuleText(analyte);
        cell(html, rule, rule == "repeat" ? "fail" : nullptr);
        html += "</tr>\n";
    }
    html += "</table>\n";
}

void coefficientsRow(std::string& html, const char* label, const LogisticCurve& curve) {
    html += "<tr><td>";
    escaped(html, label);
    html += "</td>";
    for (const double value : {curve.a, curve.b, curve.c, curve.d, curve.f}) {
        html += "<td class=\"n\" title=\"" + formatNumber(value) + "\">" + reading(value) + "</td>";
    }
    html += "</tr>\n";
}

void analyteSection(std::string& html, std::size_t index, const AnalyteResult& analyte, const std::string& picture,
                    const ReportContext& context) {
    const std::string unit = unitOf(context, analyte.analyte);
    html = "<section id=\"a" + std::to_string(index + 1) + "\">\n<h2>";
    escaped(html, analyte.analyte);
    if (hasRelativeUnits(context.units, analyte.analyte)) {
        html += std::string(": ") + kRelativeUnitsText;
    }
    html += "</h2>\n<p>";
    std::string summary;
    if (analyte.inUse.present) {
        summary = "Curve " + curveName(analyte, context.choices);
        if (analyte.hasRSquared) {
            summary += ", R\xC2\xB2 " + reading(analyte.rSquared);
        }
        summary += "; LLOQ\xE2\x80\x93ULOQ " + limitsText(analyte, unit);
    } else {
        summary = "No curve: " + analyte.outcome;
    }
    if (analyte.checks.hasBackground) {
        summary += "; background mean " + reading(analyte.checks.backgroundMean);
    }
    if (analyte.checks.controlsJudged != 0) {
        summary += "; controls in range " + std::to_string(analyte.checks.controlsPassed) + " of " +
                   std::to_string(analyte.checks.controlsJudged);
    }
    const std::string rule = plateRuleText(analyte);
    if (!rule.empty()) {
        summary += std::string("; plate rule: ") + rule;
    }
    escaped(html, summary + ".");
    html += "</p>\n<div class=\"pictures\">\n<figure>\n";
    html += picture;
    html += "</figure>\n";
    const std::string map = plateMapSvg(context.wells, analyte, context.thresholds);
    if (!map.empty()) {
        html += "<figure>\n" + map +
                "<figcaption>Each well's role (S standard, X target, C control, B background) and bead count; "
                "red below " +
                formatForReading(context.thresholds.beadsFailBelow) + " beads, amber below " +
                formatForReading(context.thresholds.beadsWarnBelow) +
                ", grey without a count; a heavy outline and a cross mark a well that failed a check."
                "</figcaption>\n</figure>\n";
    }
    html += "</div>\n";
    const bool fitted = analyte.fitTried && analyte.fit.outcome == FitOutcome::Fitted;
    if (fitted && analyte.hasGiven) {
        html += "<table>\n<tr><th>Curve</th><th>A</th><th>B</th><th>C</th><th>D</th><th>F</th></tr>\n";
        coefficientsRow(html, analyte.inUseIsFit ? "fit (in use)" : "fit", analyte.fit.curve);
        coefficientsRow(html, analyte.inUseIsFit ? "given" : "given (in use)", analyte.given.curve);
        html += "</table>\n";
    }
    if (analyte.checks.findings.empty()) {
        html += "<p>No check found anything.</p>\n";
    } else {
        html +=
            "<table>\n<tr><th>Check</th><th>ID</th><th>Name</th><th>Well</th><th>Value</th><th>Threshold</th>"
            "<th>Verdict</th></tr>\n";
        for (const CheckFinding& finding : analyte.checks.findings) {
            html += "<tr>";
            for (const std::string* text :
                 {&finding.check, &finding.id, &finding.name, &finding.well, &finding.value, &finding.threshold}) {
                cell(html, *text);
            }
            const bool fail = finding.verdict == CheckVerdict::Fail;
            cell(html, verdictText(finding.verdict), fail ? "fail" : "warn");
            html += "</tr>\n";
        }
        html += "</table>\n";
    }
    html += "</section>\n";
}

// The mean concentration of each sample's replicates, for each analyte.
struct SampleCell {
    double sum = 0.0;
    std::size_t withConcentration = 0;
    std::size_t replicates = 0;
    unsigned flags = 0;  // bit per ValueFlag
    bool failedCheck = false;
};
struct Sample {
    std::string id;
    std::string name;
    MeasurementRole role;
    double dilution;
    std::vector<SampleCell> cells;  // by analyte
};

std::vector<Sample> samplesOf(const std::vector<AnalyteResult>& analytes) {
    std::vector<Sample> samples;
    std::unordered_map<std::string, std::size_t> byId;
    for (std::size_t column = 0; column < analytes.size(); ++column) {
        const AnalyteResult& analyte = analytes[column];
        for (std::size_t at = 0; at < analyte.values.size(); ++at) {
            const MeasuredValue& value = analyte.values[at];
            if (value.role == MeasurementRole::Standard) {
                continue;
            }
            const MeasuredRow& row = analyte.rowOf(value);
            const auto [found, added] = byId.emplace(row.id, samples.size());
            if (added) {
                samples.push_back(
                    {row.id, row.name, value.role, analyte.dilutions[at], std::vector<SampleCell>(analytes.size())});
            }
            SampleCell& cell = samples[found->second].cells[column];
            const BackCalculated& result = analyte.results[at];
            ++cell.replicates;
            if (result.hasConcentration) {
                cell.sum += result.concentration;
                ++cell.withConcentration;
            }
            cell.flags |= 1u << static_cast<unsigned>(result.flag);
            cell.failedCheck =
                cell.failedCheck || (at < analyte.checks.valueChecks.size() && !analyte.checks.valueChecks[at].empty());
        }
    }
    return samples;
}

// The short marks of a cell's flags, for a table with a column per analyte.
std::string flagMarks(const SampleCell& cell) {
    static const std::pair<ValueFlag, const char*> kMarks[] = {{ValueFlag::Missing, "missing"},
                                                               {ValueFlag::BeyondLowConcentrations, "<"},
                                                               {ValueFlag::BeyondHighConcentrations, ">"},
                                                               {ValueFlag::Hook, "hook"},
                                                               {ValueFlag::Extrapolated, "extr."},
                                                               {ValueFlag::BelowLloq, "<LLOQ"},
                                                               {ValueFlag::AboveUloq, ">ULOQ"},
                                                               {ValueFlag::NoLimits, "no LOQ"},
                                                               {ValueFlag::NoInterval, "no interval"},
                                                               {ValueFlag::NoCurve, "no curve"}};
    std::string marks;
    for (const auto& [flag, mark] : kMarks) {
        if ((cell.flags & (1u << static_cast<unsigned>(flag))) != 0) {
            marks += (marks.empty() ? "" : " ") + std::string(mark);
        }
    }
    if (cell.failedCheck) {
        marks += marks.empty() ? "QC" : " QC";
    }
    return marks;
}

void resultsSection(OutputFile& file, const std::vector<AnalyteResult>& analytes, const ReportContext& context) {
    const std::vector<Sample> samples = samplesOf(analytes);
    std::string html = "<h2>Results by sample</h2>\n";
    if (samples.empty()) {
        html += "<p>No targets or controls.</p>\n";
        file.append(html);
        return;
    }
    html +=
        "<p>The mean concentration of each sample's replicates that have one, times its dilution. Marks: &lt; and "
        "&gt; beyond the curve's asymptotes, hook past the turn of a hooked curve, extr. outside the standards, "
        "&lt;LLOQ and &gt;ULOQ outside the limits of quantification, no LOQ a curve without them, no interval a "
        "fit without one, missing no number, QC a failed check, on at least one replicate.</p>\n"
        "<div class=\"wide\"><table>\n<tr><th>ID</th><th>Name</th><th>Role</th><th>Dilution</th>";
    for (const AnalyteResult& analyte : analytes) {
        html += "<th>";
        escaped(html, analyte.analyte);
        const std::string unit = unitOf(context, analyte.analyte);
        if (!unit.empty()) {
            html += "<br>";
            escaped(html, unit);
        }
        html += "</th>";
    }
    html += "</tr>\n";
    file.append(html);
    for (const Sample& sample : samples) {
        html = "<tr>";
        cell(html, sample.id);
        cell(html, sample.name);
        cell(html, sample.role == MeasurementRole::Control ? "control" : "target");
        cell(html, reading(sample.dilution), "n");
        for (const SampleCell& entry : sample.cells) {
            const std::string marks = flagMarks(entry);
            html += marks.empty() ? "<td class=\"n\">" : "<td class=\"n flag\">";
            if (entry.withConcentration != 0) {
                html += reading(entry.sum / static_cast<double>(entry.withConcentration));
            }
            if (!marks.empty()) {
                html += "<span class=\"k\">";
                escaped(html, marks);
                html += "</span>";
            }
            html += "</td>";
        }
        html += "</tr>\n";
        file.append(html);
    }
    file.append("</table></div>\n");
}

void noteItem(std::string& html, const FitNote& note) {
    html += note.kind == FitNote::Kind::Warning ? "<li class=\"warning\">" : "<li>";
    std::string where = note.file;
    if (!where.empty() && note.line != 0) {
        where += ":" + std::to_string(note.line);
    }
    if (!where.empty()) {
        escaped(html, where + ": ");
    }
    escaped(html, note.text);
    html += "</li>\n";
}

void notesSection(OutputFile& file, const std::vector<FitNote>& notes) {
    std::string html = "<h2>Notes</h2>\n";
    if (notes.empty()) {
        file.append(html + "<p>None.</p>\n");
        return;
    }
    for (const FitNote::Kind kind : {FitNote::Kind::Warning, FitNote::Kind::Note}) {
        std::size_t count = 0;
        for (const FitNote& note : notes) {
            count += note.kind == kind ? 1 : 0;
        }
        if (count == 0) {
            continue;
        }
        const bool warning = kind == FitNote::Kind::Warning;
        html += "<details>\n<summary>" + std::to_string(count) +
                (warning ? (count == 1 ? " warning" : " warnings") : (count == 1 ? " note" : " notes")) +
                "</summary>\n<ul>\n";
        for (const FitNote& note : notes) {
            if (note.kind == kind) {
                noteItem(html, note);
            }
        }
        html += "</ul>\n</details>\n";
        file.append(html);
        html.clear();
    }
}

}  // namespace

void writeHtmlReport(OutputFile& file, const std::vector<AnalyteResult>& analytes,
                     const std::vector<std::string>& pictures, const ReportContext& context) {
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-" +
            sha256Base64(kStyle) + "'; base-uri 'none'; form-action 'none'\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    headingSection(html, analytes, context);
    summaryTable(html, analytes, context);
    file.append(html);
    for (std::size_t at = 0; at < analytes.size(); ++at) {
        analyteSection(html, at, analytes[at], pictures[at], context);
        file.append(html);
    }
    resultsSection(file, analytes, context);
    notesSection(file, context.notes);
    file.append("</body>\n</html>\n");
}

}  // namespace luminex
