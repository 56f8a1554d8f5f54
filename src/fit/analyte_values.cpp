/*
 * Turns the cells of an analyte's files into numbers and picks out the standards' points for the
 * curve fit. Each replicate cell yields one MeasuredValue, whether it is readable or not, so later
 * steps can still report the unreadable ones. Standards are handled apart, since they alone can
 * become points or give rise to notes; targets and controls then share one plain loop.
 */
#include "fit/analyte_values.h"

#include <map>
#include <string>
#include <utility>

#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// Of the values left out in one file, this many are named one by one.
constexpr std::size_t kLeftOutNamed = 20;

// The replicate number is told only for a row with several cells; with one, the ID is enough to
// find it.
std::string replicateText(const MeasuredRow& row, std::size_t replicate) {
    return quoted(row.id) + (row.values.size() > 1 ? " (replicate " + std::to_string(replicate) + ")" : "");
}

}  // namespace

AnalyteValues collectValues(const AnalyteFile* calibration, const AnalyteFile* target, const AnalyteFile* controls,
                            CurveWeights weights, std::vector<FitNote>& notes) {
    AnalyteValues collected;
    if (calibration != nullptr) {
        std::size_t named = 0;
        std::size_t kept = 0;
        // Counts every call but writes a note only for the first kLeftOutNamed, so a badly damaged
        // file cannot flood the notes.
        const auto leaveOut = [&](const MeasuredRow& row, std::string text) {
            ++collected.leftOut;
            if (++named <= kLeftOutNamed) {
                notes.push_back({FitNote::Kind::Warning, calibration->path, row.line, std::move(text)});
            }
        };
        std::map<std::string, std::size_t> firstLineOf;
        for (std::size_t at = 0; at < calibration->rows.size(); ++at) {
            const MeasuredRow& row = calibration->rows[at];
            // emplace keeps the line stored first, so a third listing also points back to the
            // first one, not to the second.
            const auto [first, added] = firstLineOf.emplace(row.id, row.line);
            if (!added) {
                notes.push_back({FitNote::Kind::Warning, calibration->path, row.line,
                                 "the standard " + quoted(row.id) + " is listed again (first on line " +
                                     std::to_string(first->second) + "): its values count twice in the fit"});
            }
            double expected = 0.0;
            // The fit works on the logarithm of the concentration, so zero and negative ones
            // cannot be used. This is decided once per row: a bad expected concentration leaves
            // out all of the row's replicates.
            const bool hasExpected = readNumber(row.lead, expected) && expected > 0.0;
            for (std::size_t cell = 0; cell < row.values.size(); ++cell) {
                // Replicates count from 1 while `at` and `cell` count from 0. `expected` is stored
                // whatever it holds, so read it only when hasExpected is true.
                MeasuredValue value{MeasurementRole::Standard, at, cell + 1, false, 0.0, hasExpected, expected, false};
                value.isNumber = readNumber(row.values[cell], value.value);
                const std::string who = "the standard " + replicateText(row, cell + 1);
                // Tested before the expected concentration, so a cell with both problems is warned
                // about and counted once.
                if (!value.isNumber) {
                    leaveOut(row, who + " is " + quoted(row.values[cell]) + ", not a number: left out of the fit");
                } else if (!hasExpected) {
                    leaveOut(row, who + " has the expected concentration " + quoted(row.lead) +
                                      ", not a positive number: left out of the fit");
                } else {
                    // The instrument keeps such standards in its weighted
                    // fit (its coefficients are optimal only with them), so
                    // they are kept and said.
                    if (weights == CurveWeights::InverseSquare && !(value.value > 0.0) && ++kept <= kLeftOutNamed) {
                        notes.push_back({FitNote::Kind::Note, calibration->path, row.line,
                                         who + " is " + row.values[cell] +
                                             ", at or below 0: kept in the fit as the instrument keeps it, weighed "
                                             "by 1/y2 (by 1 where it is 0)"});
                    }
                    // Set together with the point, so `points` holds exactly the values marked
                    // inFit, in the same order. It must come before the push below, which stores a
                    // copy.
                    value.inFit = true;
                    collected.points.push_back({expected, value.value});
                }
                collected.values.push_back(value);
            }
        }
        // With 23 values left out, 20 have their own warning and this one says 3 more; its line is
        // 0 because it belongs to no single row.
        if (named > kLeftOutNamed) {
            notes.push_back({FitNote::Kind::Warning, calibration->path, 0,
                             std::to_string(named - kLeftOutNamed) + " more standard values are left out of the fit"});
        }
    }
    for (const auto& [file, role] :
         {std::pair{target, MeasurementRole::Target}, {controls, MeasurementRole::Control}}) {
        if (file == nullptr) {
            continue;
        }
        for (std::size_t at = 0; at < file->rows.size(); ++at) {
            const MeasuredRow& row = file->rows[at];
            for (std::size_t cell = 0; cell < row.values.size(); ++cell) {
                // `at` starts again from 0 in each file, so a row is identified by role and index
                // together. No expected concentration is looked for here, and an unreadable cell
                // shows only as isNumber false.
                MeasuredValue value{role, at, cell + 1, false, 0.0, false, 0.0, false};
                value.isNumber = readNumber(row.values[cell], value.value);
                collected.values.push_back(value);
            }
        }
    }
    return collected;
}

}  // namespace luminex
