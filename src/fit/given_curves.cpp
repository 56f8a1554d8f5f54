/*
 * Turns a table's rows into curves keyed by analyte, in one pass. The header is resolved to column
 * positions first. Each row then ends in byAnalyte, in unusable with its reason, or in a failure
 * that stops the reading and leaves the rows before it in `curves`.
 */
#include "fit/given_curves.h"

#include "numbers/number_text.h"

namespace luminex {

Status givenCurvesFromTable(const TabTable& table, GivenCurves& curves) {
    if (table.lines.empty()) {
        return Status::failure("the file is empty: it needs a header naming Analyte, A, B, C, D and F");
    }
    const TabLine& header = table.lines.front();
    const char* const required[] = {"Analyte", "A", "B", "C", "D", "F"};
    std::size_t columns[6];
    for (std::size_t at = 0; at < 6; ++at) {
        columns[at] = columnOf(header, required[at]);
        if (columns[at] == header.cells.size()) {
            return Status::failureAt(header.line, std::string("the header has no column ") + required[at] +
                                                      ": a curves file names Analyte, A, B, C, D and F");
        }
    }
    const std::size_t modelColumn = columnOf(header, "Model");
    const std::size_t weightsColumn = columnOf(header, "Weights");
    const std::size_t outcomeColumn = columnOf(header, "Outcome");
    const std::size_t statisticColumn = columnOf(header, "Statistic");
    // A row may be shorter than the header, so a cell past its end reads as empty text.
    const auto cellOf = [](const TabLine& row, std::size_t column) {
        return column < row.cells.size() ? row.cells[column] : std::string();
    };
    std::map<std::string, std::size_t> seen;
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        const TabLine& row = table.lines[at];
        const std::string analyte = cellOf(row, columns[0]);
        // A refused insertion leaves the first row's line in place for the message. This comes
        // before the outcome is looked at, so an unusable row also counts as the analyte's one
        // row.
        const auto [first, added] = seen.emplace(analyte, row.line);
        if (!added) {
            return Status::failureAt(row.line, "the analyte \"" + analyte + "\" has a curve already, on line " +
                                                   std::to_string(first->second));
        }
        const std::string outcome = cellOf(row, outcomeColumn);
        if (!outcome.empty() && outcome != "fitted" && outcome != "given") {
            curves.unusable.push_back({analyte, "its outcome is \"" + outcome + "\"", row.line});
            continue;
        }
        double coefficients[5];
        bool numbers = true;
        for (std::size_t k = 0; k < 5; ++k) {
            // readNumber stands before the &&, so a bad coefficient does not stop the later ones
            // from being read. columns[0] is Analyte, hence k + 1.
            numbers = readNumber(cellOf(row, columns[k + 1]), coefficients[k]) && numbers;
        }
        if (!numbers) {
            curves.unusable.push_back({analyte, "a coefficient is not a number", row.line});
            continue;
        }
        const LogisticCurve curve{coefficients[0], coefficients[1], coefficients[2], coefficients[3], coefficients[4]};
        // Written as !(x > 0) so that a NaN in C or F is refused too, which x <= 0 would let
        // through.
        if (!(curve.c > 0.0) || !(curve.f > 0.0) || curve.b == 0.0 || curve.d == 0.0) {
            curves.unusable.push_back({analyte,
                                       "its coefficients are not those of a curve (C and F must be "
                                       "positive, B and D not 0)",
                                       row.line});
            continue;
        }
        curves.byAnalyte[analyte] = {curve, cellOf(row, modelColumn), cellOf(row, weightsColumn),
                                     cellOf(row, statisticColumn), row.line};
    }
    return {};
}

}  // namespace luminex
