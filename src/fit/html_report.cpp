/*
 * Builds one HTML page from analytes that arrive one at a time, keeping little of each in memory.
 * start() opens a scratch file; partsOf() renders an analyte's table row and section without
 * changing the report; addAnalyte() adds to the tally, the summary rows and the samples, and sends
 * the section to the scratch file. finish() then writes the heading, which needs the complete
 * tally, the summary table, the sections copied back, the table by sample and the notes. So
 * start() comes first, then the analytes in the order they were named, then finish().
 */
#include "fit/html_report.h"

#include <cstdint>
#include <map>
#include <unordered_map>

#include "fit/markup_text.h"
#include "fit/plate_map.h"
#include "fit/plate_qc.h"
#include "fit/sha256.h"
#include "numbers/number_text.h"
#include "platform/env.h"

namespace luminex {

namespace {

// finish() puts the hash of exactly these bytes in the page's Content-Security-Policy, and
// headingSection() writes them unchanged between the style tags. A space or newline added on one
// side only would make browsers ignore the whole style. A style attribute in the markup is not
// covered by the hash.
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

// The text is escaped, but `cls` goes into the attribute as it stands, so it must be a plain class
// name such as "n" or "fail".
void cell(std::string& html, const std::string& text, const char* cls = nullptr) {
    html += cls == nullptr ? "<td>" : std::string("<td class=\"") + cls + "\">";
    escaped(html, text);
    html += "</td>";
}

// Relative units win over a unit listed for the analyte. Empty when neither is known, which
// withUnit() and the table headings take as nothing to add.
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

// The model that was asked for, which the page's opening names. A single fit may have ended with
// another, and curveName() tells that one.
std::string modelName(const FitChoices& choices) { return choices.model == CurveModel::FiveParameter ? "5PL" : "4PL"; }

// "5PL", "4PL", "5PL F held", "given curve", or empty without a curve.
std::string curveName(const AnalyteResult& analyte) {
    if (!analyte.inUse.present) {
        return {};
    }
    // A curve in use that is not the fit is the given one, so `given` must be set here; likewise
    // `fit` must be set below.
    if (!analyte.inUseIsFit) {
        return analyte.given->model.empty() ? "given curve" : "given " + analyte.given->model;
    }
    // The model the fit ended with, as curves.txt names it, for people: a
    // five-parameter fit that ran off and was resolved to the 4PL is a 4PL.
    std::string name = fittedModelText(*analyte.fit);
    // Replaces just the second and third characters, so a text that starts "5pl" becomes "5PL" and
    // what follows stays as it was.
    name.replace(1, 2, "PL");
    return name;
}

// Tells three cases apart: empty without a curve, "none found" for a curve without limits, else
// the two limits joined by an en dash, with the unit once at the end. The dash is written as UTF-8
// bytes, matching the charset the page declares.
std::string limitsText(const AnalyteResult& analyte, const std::string& unit) {
    if (!analyte.inUse.limits.found) {
        return analyte.inUse.present ? "none found" : "";
    }
    return withUnit(reading(analyte.inUse.limits.lower) + "\xE2\x80\x93" + reading(analyte.inUse.limits.upper), unit);
}

// The analyte's findings of one verdict, by check, as "low beads 3, high CV 1".
std::string findingsText(const AnalyteResult& analyte, CheckVerdict verdict) {
    // A vector searched from the front, not a map, so the checks are listed in the order they
    // first appear among the findings and not by name.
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

// Finishes the head that finish() began, opens the body and writes the page's header: title, plate
// facts, verdict, counts and the settings used. The tally must be complete by now, since the
// verdict spans all the analytes added.
void headingSection(std::string& html, const ReportTally& tally, const ReportContext& context) {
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
        // Instrument and serial share one fact: with both it reads "X, serial 12", with the serial
        // alone "serial 12", and with neither it is empty and gets skipped below.
        std::string instrument = plate.instrument;
        if (!plate.serial.empty()) {
            instrument += (instrument.empty() ? "serial " : ", serial ") + plate.serial;
        }
        std::string run = plate.run;
        // Position 10 is where ISO 8601 puts the T between date and time; a space reads better.
        // Text of another shape is left as it is, and the size test keeps the index in range.
        if (run.size() > 10 && run[10] == 'T') {
            run[10] = ' ';
        }
        // Pointers, so nothing is copied; `instrument` and `run` are the adjusted local texts,
        // which outlive the loop.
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
    const std::size_t analytes = tally.analytes;
    const std::size_t curves = tally.curves;
    const std::size_t failed = tally.failed;
    const std::size_t warned = tally.warned;
    const bool repeat = tally.repeating != 0;
    std::size_t warnings = 0;
    for (const FitNote& note : context.notes) {
        warnings += note.kind == FitNote::Kind::Warning ? 1 : 0;
    }
    // Whatever is not a warning counts as a plain note, so the two numbers add up to all the
    // notes.
    const std::size_t plainNotes = context.notes.size() - warnings;
    // An analyte without a curve, or a failed check, is said beside an ok
    // verdict, so that ok never reads as "nothing to look at".
    const bool toRead = failed != 0 || curves != analytes;
    // The order of the cases matters: one analyte to repeat decides the plate, whatever the others
    // say. With 4 analytes judged, 3 curves and none to repeat, `toRead` holds and the verdict is
    // "ok, with findings to read". Warnings alone do not set `toRead`, so they leave the plain ok.
    // The paragraph stays open for the names below.
    html += repeat                   ? "<p class=\"verdict repeat\"><b>Plate: repeat</b>"
            : tally.judged && toRead ? "<p class=\"verdict look\"><b>Plate: ok</b>, with findings to read"
            : tally.judged           ? "<p class=\"verdict ok\"><b>Plate: ok</b>"
                                     : "<p class=\"verdict unjudged\"><b>Plate: not judged</b> (no bead counts)";
    // repeatNamed stops growing at addAnalyte()'s limit of five while `repeating` counts on. Seven
    // analytes to repeat give five names and "and 2 more".
    if (repeat) {
        // The analytes the plate rule failed on, the first few by name.
        std::string named = " for ";
        for (std::size_t at = 0; at < tally.repeatNamed.size(); ++at) {
            named += (at == 0 ? "" : ", ") + tally.repeatNamed[at];
        }
        if (tally.repeating > tally.repeatNamed.size()) {
            named += " and " + std::to_string(tally.repeating - tally.repeatNamed.size()) + " more";
        }
        escaped(html, named);
    }
    html += "</p>\n<p class=\"counts\">";
    // Built as plain text and escaped in one go, its middle dots being UTF-8 bytes and not
    // entities, which escaping would spoil.
    const std::string counts =
        std::to_string(curves) + " of " + std::to_string(analytes) + (analytes == 1 ? " analyte" : " analytes") +
        " with a curve \xC2\xB7 checks: " + std::to_string(failed) + " failed, " + std::to_string(warned) +
        (warned == 1 ? " warning" : " warnings") + " \xC2\xB7 notes: " + std::to_string(warnings) +
        (warnings == 1 ? " warning, " : " warnings, ") + std::to_string(plainNotes) +
        (plainNotes == 1 ? " note" : " notes");
    escaped(html, counts);
    html += "</p>\n<p>";
    // With given curves the fit's model and weights did not make the concentrations, so they are
    // not named.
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

constexpr std::string_view kSummaryHeader =
    "<h2>Analytes</h2>\n<table>\n<tr><th>Analyte</th><th>Curve</th><th>R\xC2\xB2</th><th>LLOQ\xE2\x80\x93ULOQ</th>"
    "<th>Failed checks</th><th>Warnings</th><th>Plate</th></tr>\n";

// Links to the analyte's section by its place and not its name: place 0 links to #a1, the id
// analyteSection() writes for the same index. The two must change together. No name then has to be
// made fit for an id.
void summaryRow(std::string& html, std::size_t at, const AnalyteResult& analyte, const ReportContext& context) {
    html += "<tr><td><a href=\"#a" + std::to_string(at + 1) + "\">";
    escaped(html, analyte.analyte);
    html += "</a></td>";
    if (analyte.inUse.present) {
        cell(html, curveName(analyte));
    } else {
        // Without a curve the outcome takes the place of the curve's name, and the cells for R²
        // and the limits stay empty.
        cell(html, "none: " + analyte.outcome, "fail");
    }
    cell(html, analyte.rSquared ? reading(*analyte.rSquared) : std::string(), "n");
    cell(html, limitsText(analyte, unitOf(context, analyte.analyte)));
    cell(html, findingsText(analyte, CheckVerdict::Fail), "fail");
    cell(html, findingsText(analyte, CheckVerdict::Warn), "warn");
    const std::string rule = plateRuleText(analyte);
    cell(html, rule, rule == "repeat" ? "fail" : nullptr);
    html += "</tr>\n";
}

// Shows each coefficient rounded for reading and keeps formatNumber's text in the title, so that
// hovering over the cell shows it.
void coefficientsRow(std::string& html, const char* label, const LogisticCurve& curve) {
    html += "<tr><td>";
    escaped(html, label);
    html += "</td>";
    for (const double value : {curve.a, curve.b, curve.c, curve.d, curve.f}) {
        html += "<td class=\"n\" title=\"" + formatNumber(value) + "\">" + reading(value) + "</td>";
    }
    html += "</tr>\n";
}

// Assigns to `html` and does not append, so whatever it held is replaced, unlike the row helpers.
// `picture` goes in unescaped: it must be finished markup, such as the SVG of the curve.
void analyteSection(std::string& html, std::size_t index, const AnalyteResult& analyte, const std::string& picture,
                    const ReportContext& context) {
    const std::string unit = unitOf(context, analyte.analyte);
    html = "<section id=\"a" + std::to_string(index + 1) + "\">\n<h2>";
    escaped(html, analyte.analyte);
    if (hasRelativeUnits(context.units, analyte.analyte)) {
        html += std::string(": ") + kRelativeUnitsText;
    }
    html += "</h2>\n<p>";
    // The sentence is gathered as plain text and escaped once at its end, so its parts, which may
    // hold an outcome or a unit from the input, must not be escaped before.
    std::string summary;
    if (analyte.inUse.present) {
        summary = "Curve " + curveName(analyte);
        if (analyte.rSquared) {
            summary += ", R\xC2\xB2 " + reading(*analyte.rSquared);
        }
        summary += "; LLOQ\xE2\x80\x93ULOQ " + limitsText(analyte, unit);
    } else {
        summary = "No curve: " + analyte.outcome;
    }
    if (analyte.checks.hasBackground) {
        summary += "; background mean " + reading(analyte.checks.backgroundMean);
    }
    // Left out when no control was judged, so that the page does not say "0 of 0".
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
    // An empty map means there is nothing to draw, and then its figure and caption are both left
    // out. The caption takes its bead limits from the same thresholds the map is given, so the two
    // agree.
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
    // The comparison needs both curves. `given` alone is not enough, and a fit that did not end as
    // Fitted has no coefficients worth setting beside it. The labels say which of the two made the
    // concentrations.
    const bool fitted = analyte.fit && analyte.fit->outcome == FitOutcome::Fitted;
    if (fitted && analyte.given) {
        html += "<table>\n<tr><th>Curve</th><th>A</th><th>B</th><th>C</th><th>D</th><th>F</th></tr>\n";
        coefficientsRow(html, analyte.inUseIsFit ? "fit (in use)" : "fit", analyte.fit->curve);
        coefficientsRow(html, analyte.inUseIsFit ? "given" : "given (in use)", analyte.given->curve);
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
            for (const std::string* text : {&finding.check, &finding.id, &finding.name, &finding.well}) {
                cell(html, *text);
            }
            cell(html, findingValueForReading(finding, context.plate.statistic, unit));
            cell(html, finding.threshold);
            const bool fail = finding.verdict == CheckVerdict::Fail;
            cell(html, verdictText(finding.verdict), fail ? "fail" : "warn");
            html += "</tr>\n";
        }
        html += "</table>\n";
    }
    html += "</section>\n";
}

// The short marks of a cell's flags, for a table with a column per analyte.
std::string flagMarks(const ReportSamples::Cell& cell) {
    // The order here is the order in which the marks are shown. `flags` holds one bit per
    // ValueFlag met among the replicates, so one cell can carry several. A flag that is not listed
    // leaves no mark.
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
    // Comes last, after the flags: a replicate below the limits and a failed check give "<LLOQ
    // QC". The marks are plain text, and the caller escapes the "<".
    if (cell.failedCheck) {
        marks += marks.empty() ? "QC" : " QC";
    }
    return marks;
}

// Writes the table a row at a time, reusing `html`, so that a large plate's table is not held
// whole in memory. `analytes` must be in the order of the columns that ReportSamples::add()
// filled, because cells are matched to headings by position alone.
void resultsSection(OutputFile& file, const ReportSamples& gathered, const std::vector<std::string>& analytes,
                    const ReportContext& context) {
    const std::vector<ReportSamples::Sample>& samples = gathered.samples();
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
    for (const std::string& analyte : analytes) {
        html += "<th>";
        escaped(html, analyte);
        const std::string unit = unitOf(context, analyte);
        if (!unit.empty()) {
            html += "<br>";
            escaped(html, unit);
        }
        html += "</th>";
    }
    html += "</tr>\n";
    file.append(html);
    for (const ReportSamples::Sample& sample : samples) {
        html = "<tr>";
        cell(html, sample.id);
        cell(html, sample.name);
        cell(html, sample.role == MeasurementRole::Control ? "control" : "target");
        cell(html, reading(sample.dilution), "n");
        for (const ReportSamples::Cell& entry : sample.cells) {
            const std::string marks = flagMarks(entry);
            html += marks.empty() ? "<td class=\"n\">" : "<td class=\"n flag\">";
            // The mean is over the replicates that have a concentration. Of three, two with 10 and
            // 14 give 24 / 2 = 12, and the third shows only through its mark. With none there is
            // no number, which also avoids dividing by zero.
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

// Puts the place before the text as "file:line: ". A line of 0 stands for no line and is dropped,
// and a note without a file gets no prefix at all, even if it has a line.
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
    // Warnings come first, then notes, each group folded under its count and in the order the
    // notes were made. An empty group is skipped.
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
        // The heading is still in `html` when the first group that is not empty goes out; clearing
        // it keeps it from being written again with the second.
        file.append(html);
        html.clear();
    }
}

}  // namespace

ReportSamples::ReportSamples(std::size_t analytes) : analytes_(analytes) {}

// Folds one analyte's replicates into its column of the sample table. `column` must be below the
// count given to the constructor, as each sample's row has just that many cells. The analyte's
// values, dilutions and results are read by the same index, so they must run in parallel.
// Standards are left out.
void ReportSamples::add(std::size_t column, const AnalyteResult& analyte) {
    for (std::size_t at = 0; at < analyte.values.size(); ++at) {
        const MeasuredValue& value = analyte.values[at];
        if (value.role == MeasurementRole::Standard) {
            continue;
        }
        const MeasuredRow& row = analyte.rowOf(value);
        // The first row met with an ID creates the sample and settles its name, role and dilution;
        // later rows with that ID, of this analyte or another, only add to its cells. The map
        // holds positions and not pointers because samples_ moves its elements when it grows.
        // Samples stay in the order they were first met.
        const auto [found, added] = byId_.emplace(row.id, samples_.size());
        if (added) {
            samples_.push_back({row.id, row.name, value.role, analyte.dilutions[at], std::vector<Cell>(analytes_)});
        }
        Cell& cell = samples_[found->second].cells[column];
        const BackCalculated& result = analyte.results[at];
        if (result.hasConcentration) {
            cell.sum += result.concentration;
            ++cell.withConcentration;
        }
        // Bits are gathered over all the replicates, with or without a concentration, so a single
        // one out of limits marks the cell. Each ValueFlag must therefore stay below the number of
        // bits in an unsigned int.
        cell.flags |= 1u << static_cast<unsigned>(result.flag);
        // valueChecks may be shorter than the values; a value beyond its end counts as having
        // failed nothing. Once set by one replicate, the mark stays.
        cell.failedCheck =
            cell.failedCheck || (at < analyte.checks.valueChecks.size() && !analyte.checks.valueChecks[at].empty());
    }
}

// Members are initialised in the order the class declares them, so analytes_ must be declared
// before samples_: its size is read here, after the names were moved in.
HtmlReport::HtmlReport(const ReportContext& context, std::vector<std::string> analytes)
    : context_(context), analytes_(std::move(analytes)), samples_(analytes_.size()) {
    tally_.analytes = analytes_.size();
}

HtmlReport::~HtmlReport() {
    if (sections_ != nullptr) {
        std::fclose(sections_);
    }
}

// Must succeed before addAnalyte() or finish(), which use the scratch file without testing for
// null. The destructor closes it.
bool HtmlReport::start(std::string& reason) {
    sections_ = openScratchFile();
    if (sections_ == nullptr) {
        reason = "no temporary file for its sections (no temporary folder, or it is full)";
        return false;
    }
    return true;
}

// Reads the context and its arguments only, and leaves the tally and the scratch file alone, so it
// may run ahead of addAnalyte(). `index` must be the place the analyte will have when it is added,
// or the summary's link and the table's column will belong to different analytes.
HtmlReport::Parts HtmlReport::partsOf(std::size_t index, const AnalyteResult& analyte,
                                      const std::string& picture) const {
    Parts parts;
    summaryRow(parts.summaryRow, index, analyte, context_);
    analyteSection(parts.section, index, analyte, picture, context_);
    return parts;
}

// Takes the next place from added_, so the order of the calls decides the column in the table by
// sample. Nothing is returned: a failed write is remembered and told by finish().
void HtmlReport::addAnalyte(const AnalyteResult& analyte, const Parts& parts) {
    constexpr std::size_t kNamed = 5;
    const std::size_t index = added_++;
    tally_.judged = tally_.judged || analyte.checks.beadsCounted;
    tally_.curves += analyte.inUse.present ? 1 : 0;
    if (analyte.checks.toBeRepeated) {
        // Counts every analyte to repeat but names the first five: the sixth raises the count to 6
        // and adds no name.
        if (++tally_.repeating <= kNamed) {
            tally_.repeatNamed.push_back(analyte.analyte);
        }
    }
    for (const CheckFinding& finding : analyte.checks.findings) {
        // Any verdict other than Fail is counted as a warning.
        ++(finding.verdict == CheckVerdict::Fail ? tally_.failed : tally_.warned);
    }
    summary_ += parts.summaryRow;
    samples_.add(index, analyte);
    const std::string& html = parts.section;
    // After one short write the later sections are not tried, since a file with a gap is of no
    // use.
    if (!failed_ && std::fwrite(html.data(), 1, html.size(), sections_) != html.size()) {
        failed_ = true;
    }
}

// Must come after the last analyte. On false `file` may already hold the beginning of the page, so
// the caller must not keep it as a report.
bool HtmlReport::finish(OutputFile& file, std::string& reason) {
    // The flush brings buffered write errors to light, and C requires a flush or a reposition
    // between writing a stream and reading it. The seek also goes back to the first section.
    if (failed_ || std::fflush(sections_) != 0 || std::fseek(sections_, 0, SEEK_SET) != 0) {
        reason = "its sections could not be written to a temporary file (is the temporary folder full?)";
        return false;
    }
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The policy forbids scripts and everything loaded from elsewhere, and allows just the style
    // whose SHA-256 matches. Markup added to the page must do without scripts, outside images and
    // inline styles.
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-" +
            sha256Base64(kStyle) + "'; base-uri 'none'; form-action 'none'\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    headingSection(html, tally_, context_);
    // Opens the table that the rows in summary_ fill and the "</table>" below closes.
    html += kSummaryHeader;
    file.append(html);
    file.append(summary_);
    file.append("</table>\n");
    char chunk[1 << 16];
    std::size_t count = 0;
    // Copies the sections through a 64 KiB buffer, so their total size does not matter. A chunk
    // may end inside a tag or a character, which does no harm as the next one follows directly.
    while ((count = std::fread(chunk, 1, sizeof chunk, sections_)) != 0) {
        file.append(std::string_view(chunk, count));
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells a cut copy
    // from a whole one.
    if (std::ferror(sections_) != 0) {
        reason = "its sections could not be read back from their temporary file";
        return false;
    }
    // Left until now because a sample's row has a cell for each analyte and is complete only after
    // the last was added.
    resultsSection(file, samples_, analytes_, context_);
    notesSection(file, context_.notes);
    file.append("</body>\n</html>\n");
    return true;
}

}  // namespace luminex
