/*
 * Lays out the curve table and the concentration table as tab-separated text. Each table is
 * defined by one list of columns, a header paired with a function that appends the cell's text,
 * and the header and row writers both walk that list, so titles and cells can't drift apart. The
 * cell functions only read finished results and leave a cell empty where a value is absent. Curve
 * rows are one per analyte, concentration rows one per measured value.
 */
#include "fit/results_tables.h"

#include <cmath>

#include "fit/plate_wells.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Computed doubles in both tables pass through here, so they share one number format; cells copied
// from the input files do not.
void number(double value, std::string& out) { out += formatNumber(value); }

// The curve a row of curves.txt describes: the one in use, else (an analyte
// with no curve) none.
bool hasCurve(const AnalyteResult& analyte) { return analyte.inUse.present; }

// The member pointer lets the five coefficient columns share one test: with no curve in use they
// all stay empty instead of showing meaningless numbers.
void coefficient(const AnalyteResult& analyte, double LogisticCurve::*member, std::string& out) {
    if (hasCurve(analyte)) {
        number(analyte.inUse.curve.*member, out);
    }
}

// The replicate's cell as read from its file.
const std::string& cellOf(const AnalyteResult& a, std::size_t v) {
    // Replicates count from 1, so replicate 2 reads values[1]; a replicate of 0 would index out of
    // range.
    return a.rowOf(a.values[v]).values[a.values[v].replicate - 1];
}

}  // namespace

const char* roleText(MeasurementRole role) {
    switch (role) {
        case MeasurementRole::Standard:
            return "standard";
        case MeasurementRole::Target:
            return "target";
        case MeasurementRole::Control:
            // Control leaves the switch to reach the final return, which also gives the function a
            // result for a value outside the listed roles.
            break;
    }
    return "control";
}

// The list is built on the first call and shared afterwards, so the reference stays valid. Its
// order is the order of the columns in the table, and an entry added here appears in both the
// header and the rows.
const std::vector<CurveColumn>& curveColumns() {
    static const std::vector<CurveColumn> columns = {
        {"Analyte", [](const AnalyteResult& a, const FitChoices&, std::string& out) { out += a.analyte; }},
        // The fit's model where its curve is in use; else the given curve's
        // model as its file names it; else, with no fit in use and no given
        // curve (no calibration file, or a fit that found no curve), the
        // model the settings asked for, as no fit tried says nothing else.
        {"Model",
         [](const AnalyteResult& a, const FitChoices& choices, std::string& out) {
             if (a.inUseIsFit) {
                 // Relies on inUseIsFit being set only when fit holds a value, as fit is
                 // dereferenced without a test of its own.
                 out += fittedModelText(*a.fit);
             } else {
                 out += a.given ? a.given->model : modelText(choices.model);
             }
         }},
        {"Weights",
         [](const AnalyteResult& a, const FitChoices& choices, std::string& out) {
             // The condition is (inUseIsFit or no given curve). The settings' weights therefore
             // serve both a fit in use and an analyte with no curve at all, and given is
             // dereferenced only when it is there.
             out += a.inUseIsFit || !a.given ? weightsText(choices.weights) : a.given->weights;
         }},
        {"A",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { coefficient(a, &LogisticCurve::a, out); }},
        {"B",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { coefficient(a, &LogisticCurve::b, out); }},
        {"C",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { coefficient(a, &LogisticCurve::c, out); }},
        {"D",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { coefficient(a, &LogisticCurve::d, out); }},
        {"F",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { coefficient(a, &LogisticCurve::f, out); }},
        {"R2",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             // Tests that a value is present, not its size, so an R2 of 0 is still written.
             if (a.rSquared) {
                 number(*a.rSquared, out);
             }
         }},
        {"Standards",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { out += std::to_string(a.points.size()); }},
        {"LLOQ",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             // quantificationLimits leaves both limits at 0 when it finds none; without this test
             // that 0 would read as a real limit.
             if (a.inUse.limits.found) {
                 number(a.inUse.limits.lower, out);
             }
         }},
        {"ULOQ",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             if (a.inUse.limits.found) {
                 number(a.inUse.limits.upper, out);
             }
         }},
        {"Outcome", [](const AnalyteResult& a, const FitChoices&, std::string& out) { out += a.outcome; }},
        {"Background",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             // The flag separates a background mean of 0, which is written, from no background,
             // which leaves the cell empty.
             if (a.checks.hasBackground) {
                 number(a.checks.backgroundMean, out);
             }
         }},
        {"Controls",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             // Written as passed/judged, so two passes out of three judged controls give "2/3".
             // With none judged the cell is empty rather than "0/0".
             if (a.checks.controlsJudged != 0) {
                 out += std::to_string(a.checks.controlsPassed) + "/" + std::to_string(a.checks.controlsJudged);
             }
         }},
        {"Plate",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             // Without bead counts the cell stays empty, so "ok" is not claimed for a plate that
             // was not judged on them.
             if (a.checks.beadsCounted) {
                 out += a.checks.toBeRepeated ? "repeat" : "ok";
             }
         }},
    };
    return columns;
}

// A row is an analyte and the index of one of its values. The same index is used in values,
// results and dilutions, so those two must be at least as long as values; only valueChecks is
// tested for its length.
const std::vector<ConcentrationColumn>& concentrationColumns() {
    using Row = ConcentrationRow;
    static const std::vector<ConcentrationColumn> columns = {
        {"Analyte", [](const Row& r, std::string& out) { out += r.analyte.analyte; }},
        {"Role", [](const Row& r, std::string& out) { out += roleText(r.analyte.values[r.value].role); }},
        {"ID", [](const Row& r, std::string& out) { out += r.analyte.rowOf(r.analyte.values[r.value]).id; }},
        {"Name", [](const Row& r, std::string& out) { out += r.analyte.rowOf(r.analyte.values[r.value]).name; }},
        {"Well",
         [](const Row& r, std::string& out) {
             const MeasuredValue& value = r.analyte.values[r.value];
             // The well is found by ID and replicate number, so the analyte's replicates must be
             // numbered in plate order. The cell is empty where the plate has no such well.
             if (const PlateWellRow* well = r.wells.replicateOf(r.analyte.rowOf(value).id, value.replicate)) {
                 out += well->well;
             }
         }},
        {"Replicate",
         [](const Row& r, std::string& out) { out += std::to_string(r.analyte.values[r.value].replicate); }},
        {"Value",
         [](const Row& r, std::string& out) {
             // Value and Text split one cell between them: a reading that is a number goes here
             // and any other goes to Text, in both cases copied as read rather than reformatted.
             if (r.analyte.values[r.value].isNumber) {
                 out += cellOf(r.analyte, r.value);
             }
         }},
        {"Text",
         [](const Row& r, std::string& out) {
             if (!r.analyte.values[r.value].isNumber) {
                 out += cellOf(r.analyte, r.value);
             }
         }},
        {"Dilution",
         [](const Row& r, std::string& out) {
             // A NaN dilution stands for none known and leaves the cell empty. Standards get no
             // dilution even when one is stored for them.
             if (r.analyte.values[r.value].role != MeasurementRole::Standard &&
                 !std::isnan(r.analyte.dilutions[r.value])) {
                 number(r.analyte.dilutions[r.value], out);
             }
         }},
        {"Concentration",
         [](const Row& r, std::string& out) {
             if (r.analyte.results[r.value].hasConcentration) {
                 number(r.analyte.results[r.value].concentration, out);
             }
         }},
        {"Flag", [](const Row& r, std::string& out) { out += flagText(r.analyte.results[r.value].flag); }},
        {"QC",
         [](const Row& r, std::string& out) {
             // The bound allows valueChecks to be shorter than values, even empty, in which case
             // the cell is left empty.
             if (r.value < r.analyte.checks.valueChecks.size()) {
                 out += r.analyte.checks.valueChecks[r.value];
             }
         }},
        {"Expected",
         [](const Row& r, std::string& out) {
             // The expected concentration as written, where it is a number.
             const MeasuredValue& value = r.analyte.values[r.value];
             double expected = 0.0;
             const std::string& lead = r.analyte.rowOf(value).lead;
             // The parsed number serves only as a test and is then dropped; the text itself is
             // written, so "100.0" is not shortened.
             if (value.role == MeasurementRole::Standard && readNumber(lead, expected)) {
                 out += lead;
             }
         }},
        {"Recovery",
         [](const Row& r, std::string& out) {
             if (r.analyte.results[r.value].hasRecovery) {
                 number(r.analyte.results[r.value].recovery, out);
             }
         }},
        {"Low95",
         [](const Row& r, std::string& out) {
             // Low95 and High95 depend on the same flag, so they are filled or empty together.
             if (r.analyte.results[r.value].hasInterval) {
                 number(r.analyte.results[r.value].low, out);
             }
         }},
        {"High95",
         [](const Row& r, std::string& out) {
             if (r.analyte.results[r.value].hasInterval) {
                 number(r.analyte.results[r.value].high, out);
             }
         }},
    };
    return columns;
}

void writeCurvesHeader(std::string& line) {
    const std::vector<CurveColumn>& columns = curveColumns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        // The tab goes before each column but the first, so a line has no trailing tab.
        line += column == 0 ? "" : "\t";
        line += columns[column].header;
    }
    line += kLineEnd;
}

// Appends to `line` without clearing it, so a caller can gather several rows in one string.
void writeCurvesRow(std::string& line, const AnalyteResult& analyte, const FitChoices& choices) {
    const std::vector<CurveColumn>& columns = curveColumns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        line += column == 0 ? "" : "\t";
        // The cell function appends straight to the line. One that adds nothing still has its tab,
        // so each row keeps the full number of columns.
        columns[column].cell(analyte, choices, line);
    }
    line += kLineEnd;
}

void writeConcentrationsHeader(OutputFile& file) {
    const std::vector<ConcentrationColumn>& columns = concentrationColumns();
    std::string line;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        line += column == 0 ? "" : "\t";
        line += columns[column].header;
    }
    line += kLineEnd;
    // The line is completed first and handed over in a single append, unlike the other writers
    // here, which leave the output to their caller.
    file.append(line);
}

// Adds one line per measured value, in the order of analyte.values; an analyte without values adds
// nothing.
void writeConcentrationsRows(std::string& lines, const AnalyteResult& analyte, const PlateWells& wells) {
    const std::vector<ConcentrationColumn>& columns = concentrationColumns();
    for (std::size_t value = 0; value < analyte.values.size(); ++value) {
        const ConcentrationRow row{analyte, value, wells};
        for (std::size_t column = 0; column < columns.size(); ++column) {
            lines += column == 0 ? "" : "\t";
            columns[column].cell(row, lines);
        }
        lines += kLineEnd;
    }
}

}  // namespace luminex
