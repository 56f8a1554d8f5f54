/*
 * Passes a problem to the reporter, with its line only where one applies, and keeps the first cell
 * warnings of a kind while the rest become one count.
 */
#include "import/problem.h"

namespace luminex {

void explainProblem(const Reporter& report, std::string_view fileName, const Problem& problem) {
    if (problem.line == 0) {
        report.explain(fileName, problem.text);
    } else {
        report.explain(fileName, problem.line, problem.text);
    }
}

void CellWarnings::add(std::size_t line, std::string text) {
    if (shown_.count()) {
        warnings_.push_back({line, std::move(text)});
    }
}

// Call it after the last add, since the count is read here.
void CellWarnings::finish(std::string_view what) {
    if (shown_.untold() != 0) {
        warnings_.push_back(
            {0, std::string(kind_) + ": " + std::to_string(shown_.untold()) + " more " + std::string(what)});
    }
}

}  // namespace luminex
