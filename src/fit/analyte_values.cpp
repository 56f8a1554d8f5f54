#include "fit/analyte_values.h"

#include <map>
#include <string>
#include <utility>

#include "numbers/number_text.h"
#include "report/one_by_one.h"
#include "report/reporter.h"

namespace luminex {

namespace {

std::string replicateText(const MeasuredRow& row, std::size_t replicate) {
    return quoted(row.id) + (row.values.size() > 1 ? " (replicate " + std::to_string(replicate) + ")" : "");
}

// A number with blanks around it reads as no number here, though it looks
// like one: such a cell is explained, so that a person can mend it.
bool isSpacedNumber(const std::string& cell) {
    const std::size_t first = cell.find_first_not_of(" \t");
    const std::size_t last = cell.find_last_not_of(" \t");
    double value = 0.0;
    return first != std::string::npos && (first != 0 || last + 1 != cell.size()) &&
           readNumber(std::string_view(cell).substr(first, last + 1 - first), value);
}
constexpr const char* kSpacedNumber =
    "a number with spaces around it, which is not read as a number (remove the spaces)";

std::string whyNoNumber(const std::string& cell) { return isSpacedNumber(cell) ? kSpacedNumber : "not a number"; }

}  // namespace

AnalyteValues collectValues(const AnalyteFile* calibration, const AnalyteFile* target, const AnalyteFile* controls,
                            CurveWeights weights, std::vector<FitNote>& notes) {
    AnalyteValues collected;
    if (calibration != nullptr) {
        // Each kind of finding in one file is told for its first few
        // values, then counted.
        OneByOne leftOut;
        OneByOne listedAgain;
        OneByOne kept;
        const auto leaveOut = [&](const MeasuredRow& row, std::string text) {
            ++collected.leftOut;
            if (leftOut.count()) {
                notes.push_back({FitNote::Kind::Warning, calibration->path, row.line, std::move(text)});
            }
        };
        std::map<std::string, std::size_t> firstLineOf;
        for (std::size_t at = 0; at < calibration->rows.size(); ++at) {
            const MeasuredRow& row = calibration->rows[at];
            const auto [first, added] = firstLineOf.emplace(row.id, row.line);
            if (!added && listedAgain.count()) {
                notes.push_back({FitNote::Kind::Warning, calibration->path, row.line,
                                 "the standard " + quoted(row.id) + " is listed again (first on line " +
                                     std::to_string(first->second) + "): its values count twice in the fit"});
            }
            double expected = 0.0;
            const bool hasExpected = readNumber(row.lead, expected) && expected > 0.0;
            for (std::size_t cell = 0; cell < row.values.size(); ++cell) {
                MeasuredValue value{MeasurementRole::Standard, at, cell + 1, false, 0.0, hasExpected, expected, false};
                value.isNumber = readNumber(row.values[cell], value.value);
                const std::string who = "the standard " + replicateText(row, cell + 1);
                if (!value.isNumber) {
                    leaveOut(row, who + " is " + quoted(row.values[cell]) + ", " + whyNoNumber(row.values[cell]) +
                                      ": left out of the fit");
                } else if (!hasExpected) {
                    leaveOut(row, who + " has the expected concentration " + quoted(row.lead) +
                                      ", not a positive number: left out of the fit");
                } else {
                    // The instrument keeps such standards in its weighted
                    // fit (its coefficients are optimal only with them), so
                    // they are kept and said.
                    if (weights == CurveWeights::InverseSquare && !(value.value > 0.0) && kept.count()) {
                        notes.push_back({FitNote::Kind::Note, calibration->path, row.line,
                                         who + " is " + row.values[cell] +
                                             ", at or below 0: kept in the fit as the instrument keeps it, weighed "
                                             "by 1/y2 (by 1 where it is 0)"});
                    }
                    value.inFit = true;
                    collected.points.push_back({expected, value.value});
                }
                collected.values.push_back(value);
            }
        }
        if (leftOut.untold() != 0) {
            notes.push_back({FitNote::Kind::Warning, calibration->path, 0,
                             std::to_string(leftOut.untold()) + " more standard values are left out of the fit"});
        }
        if (listedAgain.untold() != 0) {
            notes.push_back({FitNote::Kind::Warning, calibration->path, 0,
                             std::to_string(listedAgain.untold()) +
                                 " more standards are listed again: their values count twice in the fit"});
        }
        if (kept.untold() != 0) {
            notes.push_back(
                {FitNote::Kind::Note, calibration->path, 0,
                 std::to_string(kept.untold()) + " more standard values at or below 0 are kept in the fit"});
        }
    }
    for (const auto& [file, role] :
         {std::pair{target, MeasurementRole::Target}, {controls, MeasurementRole::Control}}) {
        if (file == nullptr) {
            continue;
        }
        std::map<std::string, std::size_t> firstLineOf;
        OneByOne listedAgain;
        OneByOne spaced;
        for (std::size_t at = 0; at < file->rows.size(); ++at) {
            const MeasuredRow& row = file->rows[at];
            const auto [first, added] = firstLineOf.emplace(row.id, row.line);
            if (!added && role == MeasurementRole::Target && listedAgain.count()) {
                notes.push_back({FitNote::Kind::Warning, file->path, row.line,
                                 "the target " + quoted(row.id) + " is listed again (first on line " +
                                     std::to_string(first->second) +
                                     "): each listing is read as a sample of its own, with the same ID"});
            }
            for (std::size_t cell = 0; cell < row.values.size(); ++cell) {
                MeasuredValue value{role, at, cell + 1, false, 0.0, false, 0.0, false};
                value.isNumber = readNumber(row.values[cell], value.value);
                // A marker such as "---" says itself that there is no value;
                // a number with spaces around it looks like one, so it is said.
                if (!value.isNumber && role == MeasurementRole::Target && isSpacedNumber(row.values[cell]) &&
                    spaced.count()) {
                    notes.push_back({FitNote::Kind::Warning, file->path, row.line,
                                     "the target " + replicateText(row, cell + 1) + " is " + quoted(row.values[cell]) +
                                         ", " + kSpacedNumber + ": it gets no concentration"});
                }
                collected.values.push_back(value);
            }
        }
        if (listedAgain.untold() != 0) {
            notes.push_back({FitNote::Kind::Warning, file->path, 0,
                             std::to_string(listedAgain.untold()) + " more targets are listed again"});
        }
        if (spaced.untold() != 0) {
            notes.push_back(
                {FitNote::Kind::Warning, file->path, 0,
                 std::to_string(spaced.untold()) + " more target values are numbers with spaces around them"});
        }
    }
    return collected;
}

}  // namespace luminex
