#include "fit/results_tables.h"

#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void number(double value, std::string& out) { out += formatNumber(value); }

// The curve a row of curves.txt describes: the one in use, else (an analyte
// with no curve) none.
bool hasCurve(const AnalyteResult& analyte) { return analyte.inUse.present; }

void coefficient(const AnalyteResult& analyte, double LogisticCurve::*member, std::string& out) {
    if (hasCurve(analyte)) {
        number(analyte.inUse.curve.*member, out);
    }
}

const char* roleText(MeasurementRole role) {
    switch (role) {
        case MeasurementRole::Standard:
            return "standard";
        case MeasurementRole::Target:
            return "target";
        case MeasurementRole::Control:
            break;
    }
    return "control";
}

}  // namespace

const std::vector<CurveColumn>& curveColumns() {
    static const std::vector<CurveColumn> columns = {
        {"Analyte", [](const AnalyteResult& a, const FitChoices&, std::string& out) { out += a.analyte; }},
        {"Model",
         [](const AnalyteResult& a, const FitChoices& choices, std::string& out) {
             if (a.inUseIsFit) {
                 out += fittedModelText(a.fit);
             } else {
                 out += a.hasGiven ? a.given.model : modelText(choices.model);
             }
         }},
        {"Weights",
         [](const AnalyteResult& a, const FitChoices& choices, std::string& out) {
             out += a.inUseIsFit || !a.hasGiven ? weightsText(choices.weights) : a.given.weights;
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
             if (a.hasRSquared) {
                 number(a.rSquared, out);
             }
         }},
        {"Standards",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) { out += std::to_string(a.points.size()); }},
        {"LLOQ",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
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
             if (a.checks.hasBackground) {
                 number(a.checks.backgroundMean, out);
             }
         }},
        {"Controls",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             if (a.checks.controlsJudged != 0) {
                 out += std::to_string(a.checks.controlsPassed) + "/" + std::to_string(a.checks.controlsJudged);
             }
         }},
        {"Plate",
         [](const AnalyteResult& a, const FitChoices&, std::string& out) {
             if (a.checks.beadsCounted) {
                 out += a.checks.toBeRepeated ? "repeat" : "ok";
             }
         }},
    };
    return columns;
}

const std::vector<ConcentrationColumn>& concentrationColumns() {
    static const std::vector<ConcentrationColumn> columns = {
        {"Analyte", [](const AnalyteResult& a, std::size_t, std::string& out) { out += a.analyte; }},
        {"Role", [](const AnalyteResult& a, std::size_t v, std::string& out) { out += roleText(a.values[v].role); }},
        {"ID", [](const AnalyteResult& a, std::size_t v, std::string& out) { out += a.rowOf(a.values[v]).id; }},
        {"Name", [](const AnalyteResult& a, std::size_t v, std::string& out) { out += a.rowOf(a.values[v]).name; }},
        {"Replicate",
         [](const AnalyteResult& a, std::size_t v, std::string& out) { out += std::to_string(a.values[v].replicate); }},
        {"Value", [](const AnalyteResult& a, std::size_t v,
                     std::string& out) { out += a.rowOf(a.values[v]).values[a.values[v].replicate - 1]; }},
        {"Dilution",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (a.values[v].role != MeasurementRole::Standard) {
                 number(a.dilutions[v], out);
             }
         }},
        {"Concentration",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (a.results[v].hasConcentration) {
                 number(a.results[v].concentration, out);
             }
         }},
        {"Flag", [](const AnalyteResult& a, std::size_t v, std::string& out) { out += flagText(a.results[v].flag); }},
        {"QC",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (v < a.checks.valueChecks.size()) {
                 out += a.checks.valueChecks[v];
             }
         }},
        {"Expected",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (a.values[v].role == MeasurementRole::Standard) {
                 out += a.rowOf(a.values[v]).lead;
             }
         }},
        {"Recovery",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (a.results[v].hasRecovery) {
                 number(a.results[v].recovery, out);
             }
         }},
        {"Low95",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (a.results[v].hasInterval) {
                 number(a.results[v].low, out);
             }
         }},
        {"High95",
         [](const AnalyteResult& a, std::size_t v, std::string& out) {
             if (a.results[v].hasInterval) {
                 number(a.results[v].high, out);
             }
         }},
    };
    return columns;
}

void writeCurvesTable(OutputFile& file, const std::vector<AnalyteResult>& analytes, const FitChoices& choices) {
    const std::vector<CurveColumn>& columns = curveColumns();
    std::string line;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        line += column == 0 ? "" : "\t";
        line += columns[column].header;
    }
    line += kLineEnd;
    file.append(line);
    for (const AnalyteResult& analyte : analytes) {
        line.clear();
        for (std::size_t column = 0; column < columns.size(); ++column) {
            line += column == 0 ? "" : "\t";
            columns[column].cell(analyte, choices, line);
        }
        line += kLineEnd;
        file.append(line);
    }
}

void writeConcentrationsTable(OutputFile& file, const std::vector<AnalyteResult>& analytes) {
    const std::vector<ConcentrationColumn>& columns = concentrationColumns();
    std::string line;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        line += column == 0 ? "" : "\t";
        line += columns[column].header;
    }
    line += kLineEnd;
    file.append(line);
    for (const AnalyteResult& analyte : analytes) {
        for (std::size_t value = 0; value < analyte.values.size(); ++value) {
            line.clear();
            for (std::size_t column = 0; column < columns.size(); ++column) {
                line += column == 0 ? "" : "\t";
                columns[column].cell(analyte, value, line);
            }
            line += kLineEnd;
            file.append(line);
        }
    }
}

}  // namespace luminex
