#include "fit/analyte_values.h"

#include <string>

#include "fit/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// Of the values left out in one file, this many are named one by one.
constexpr std::size_t kLeftOutNamed = 20;

std::string replicateText(const MeasuredRow& row, std::size_t replicate) {
    return quoted(row.id) + (row.values.size() > 1 ? " (replicate " + std::to_string(replicate) + ")" : "");
}

}  // namespace

AnalyteValues collectValues(const AnalyteFile* calibration, const AnalyteFile* target, CurveWeights weights,
                            std::vector<FitNote>& notes) {
    AnalyteValues collected;
    if (calibration != nullptr) {
        std::size_t named = 0;
        const auto leaveOut = [&](const MeasuredRow& row, std::string text) {
            ++collected.leftOut;
            if (++named <= kLeftOutNamed) {
                notes.push_back({FitNote::Kind::Warning, calibration->path, row.line, std::move(text)});
            }
        };
        for (std::size_t at = 0; at < calibration->rows.size(); ++at) {
            const MeasuredRow& row = calibration->rows[at];
            double expected = 0.0;
            const bool hasExpected = parseNumber(row.lead, expected) && expected > 0.0;
            for (std::size_t cell = 0; cell < row.values.size(); ++cell) {
                MeasuredValue value{MeasurementRole::Standard, at, cell + 1, false, 0.0, hasExpected, expected, false};
                value.isNumber = parseNumber(row.values[cell], value.value);
                const std::string who = "the standard " + replicateText(row, cell + 1);
                if (!value.isNumber) {
                    leaveOut(row, who + " is " + quoted(row.values[cell]) + ", not a number: left out of the fit");
                } else if (!hasExpected) {
                    leaveOut(row, who + " has the expected concentration " + quoted(row.lead) +
                                      ", not a positive number: left out of the fit");
                } else if (weights == CurveWeights::InverseSquare && !(value.value > 0.0)) {
                    leaveOut(row, who + " is " + row.values[cell] +
                                      ", at or below 0, which 1/y2 weights cannot weigh: left out of the fit");
                } else {
                    value.inFit = true;
                    collected.points.push_back({expected, value.value});
                }
                collected.values.push_back(value);
            }
        }
        if (named > kLeftOutNamed) {
            notes.push_back({FitNote::Kind::Warning, calibration->path, 0,
                             std::to_string(named - kLeftOutNamed) + " more standard values are left out of the fit"});
        }
    }
    if (target != nullptr) {
        for (std::size_t at = 0; at < target->rows.size(); ++at) {
            const MeasuredRow& row = target->rows[at];
            for (std::size_t cell = 0; cell < row.values.size(); ++cell) {
                MeasuredValue value{MeasurementRole::Target, at, cell + 1, false, 0.0, false, 0.0, false};
                value.isNumber = parseNumber(row.values[cell], value.value);
                collected.values.push_back(value);
            }
        }
    }
    return collected;
}

}  // namespace luminex
