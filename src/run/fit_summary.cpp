/*
 * Tallies each analyte's result into FitCounts, then turns the finished counts into the printed
 * summary and the run's status. countResult only adds, one analyte per call, so it has to have run
 * for each analyte before finishFit reads the totals. finishFit explains the job's notes first,
 * prints the summary next and chooses the status last. That choice is between kFitDone and
 * kFitNeedsAPerson; a refusal never comes from here.
 */
#include <ostream>

#include "fit/analyte_units.h"
#include "fit/plate_qc.h"
#include "run/fit_job.h"

namespace luminex {

namespace {

void explainNote(const Reporter& report, const FitNote& note) {
    const std::string text = (note.kind == FitNote::Kind::Warning ? "warning: " : "note: ") + note.text;
    if (note.file.empty()) {
        report.explain(text);
    } else if (note.line == 0) {
        report.explain(note.file, text);
    } else {
        report.explain(note.file, note.line, text);
    }
}

}  // namespace

// `analyte.results` must be at least as long as `analyte.values`: the last loop reads both with
// the same index.
void countResult(FitCounts& counts, const AnalyteResult& analyte, const AnalyteUnits& units) {
    ++counts.analytes;
    if (analyte.inUse.present) {
        ++counts.curves;
    } else {
        // An analyte without a curve still counts in `analytes`, so nine curves from ten analytes
        // read "Fitted 9 of 10", and this entry supplies the tenth's "no curve" line.
        counts.withoutCurve.emplace_back(analyte.analyte, analyte.outcome);
    }
    if (hasRelativeUnits(units, analyte.analyte)) {
        counts.relative.push_back(analyte.analyte);
    }
    if (analyte.calibration) {
        for (const MeasuredRow& row : analyte.calibration->rows) {
            counts.standards.insert(row.id);
        }
    }
    if (analyte.target) {
        for (const MeasuredRow& row : analyte.target->rows) {
            counts.targets.insert(row.id);
        }
    }
    for (const MeasuredRow& row : analyte.controls.rows) {
        counts.controls.insert(row.id);
    }
    for (const CheckFinding& finding : analyte.checks.findings) {
        // Any verdict other than Fail lands in warnedChecks, so a new verdict that is no warning
        // would need its own case here.
        ++(finding.verdict == CheckVerdict::Fail ? counts.failedChecks : counts.warnedChecks);
    }
    for (std::size_t at = 0; at < analyte.values.size(); ++at) {
        // The conditional yields the counter itself, not a copy, so the += 1 changes `counts`.
        // Roles other than Standard and Target fall to the controls.
        const MeasurementRole role = analyte.values[at].role;
        (role == MeasurementRole::Standard ? counts.standardValues
         : role == MeasurementRole::Target ? counts.targetValues
                                           : counts.controlValues) += 1;
        ++counts.flags[static_cast<int>(analyte.results[at].flag)];
    }
}

namespace {

void printSummary(std::ostream& out, const FitSettings& settings, const FitCounts& counts,
                  const std::vector<std::string>& written, std::size_t tables) {
    if (settings.choices.useGivenCurves) {
        out << "Read the values of " << counts.curves << " of " << plural(counts.analytes, "analyte")
            << " off the curves in " << settings.curvesFile << '\n';
    } else {
        out << "Fitted " << counts.curves << " of " << plural(counts.analytes, "analyte") << " ("
            << modelText(settings.choices.model) << ", weights " << weightsText(settings.choices.weights) << ")\n";
    }
    out << "  standards    " << plural(counts.standards.size(), "standard") << ", "
        << plural(counts.standardValues, "value") << '\n';
    out << "  targets      " << plural(counts.targets.size(), "target") << ", " << plural(counts.targetValues, "value")
        << '\n';
    if (!counts.controls.empty()) {
        out << "  controls     " << plural(counts.controls.size(), "control") << ", "
            << plural(counts.controlValues, "value") << '\n';
    }
    const std::vector<std::string>& relative = counts.relative;
    if (!relative.empty()) {
        out << "  units        " << kRelativeUnitsText;
        // The names are listed only when some analytes, not all, have relative units: with 2 of 5
        // the line ends " for A, B", with 5 of 5 the loop never starts.
        for (std::size_t at = 0; relative.size() < counts.analytes && at < relative.size(); ++at) {
            out << (at == 0 ? " for " : ", ") << relative[at];
        }
        out << '\n';
    }
    for (const auto& [analyte, outcome] : counts.withoutCurve) {
        out << "  no curve     " << analyte << ": " << outcome << '\n';
    }
    out << "  flags        ";
    bool any = false;
    // Flag 0 means no flag and is held back to close the line: counts of 90, 4, 0 and 2 print
    // flags 1 and 3 with their texts, then "90 none".
    for (int flag = 1; flag < kValueFlagCount; ++flag) {
        if (counts.flags[flag] != 0) {
            out << (any ? ", " : "") << counts.flags[flag] << " " << flagText(static_cast<ValueFlag>(flag));
            any = true;
        }
    }
    out << (any ? ", " : "") << counts.flags[0] << " none\n";
    out << "  checks       ";
    if (counts.failedChecks + counts.warnedChecks == 0) {
        out << "every check passed\n";
    } else {
        out << counts.failedChecks << " failed, " << plural(counts.warnedChecks, "warning") << " (see " << kQcFileName
            << ")\n";
    }
    // The tables and the report one by one, then the pictures.
    out << "Wrote";
    // `written` holds the tables first and the pictures after them, and `tables` must not exceed
    // its size, or this unsigned difference wraps round.
    const std::size_t pictures = written.size() - tables;
    for (std::size_t at = 0; at < tables; ++at) {
        // " and " goes before the last table only when no picture follows. Three tables alone give
        // "a, b and c"; with one picture, "a, b, c and d"; with five, "a, b, c and 5 curve
        // pictures".
        out << (at == 0 ? " " : at + 1 == tables && pictures == 0 ? " and " : ", ") << written[at];
    }
    if (pictures == 1) {
        out << " and " << written[tables] << '\n';
    } else if (pictures > 1) {
        out << " and " << pictures << " curve pictures (<analyte>" << kCurveSvgSuffix << ")\n";
    } else {
        out << '\n';
    }
}
// The notes on standard error, the summary on standard output, and the
// run's status.
}  // namespace

int finishFit(const FitJob& job, Console& console, const Reporter& report) {
    const FitSettings& settings = job.settings;
    const FitCounts& counts = job.counts;
    bool needsAPerson = false;
    for (const FitNote& note : job.notes) {
        explainNote(report, note);
        needsAPerson = needsAPerson || note.kind == FitNote::Kind::Warning;
    }
    std::vector<std::string> shown;
    for (const std::string& name : job.names) {
        shown.push_back(pathInFolder(settings.outputFolder, name));
    }
    printSummary(console.out, settings, counts, shown, job.tables);
    // Failed checks count towards the status only if the settings ask for it; checks that merely
    // warned never do, whereas one warning note or one analyte without a curve is enough.
    const bool findings = settings.findingsNeedAPerson && counts.failedChecks != 0;
    return needsAPerson || findings || !counts.withoutCurve.empty() ? kFitNeedsAPerson : kFitDone;
}

}  // namespace luminex
