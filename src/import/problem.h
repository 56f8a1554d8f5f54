#ifndef LUMINEX_PREP_IMPORT_PROBLEM_H
#define LUMINEX_PREP_IMPORT_PROBLEM_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/one_by_one.h"
#include "report/reporter.h"

namespace luminex {

// A warning or a note about one of the import's files, with the line it
// concerns (0: none applies), kept to be told once the import is done (a
// refusal is a Status, told at once). Warnings and notes carry their
// "warning: " or "note: " in `text`; a warning makes the import end in
// status 2, a note does not.
struct Problem {
    std::size_t line = 0;
    std::string text;
};

// Explains `problem` as being about the file `fileName`.
void explainProblem(const Reporter& report, std::string_view fileName, const Problem& problem);

// Warnings of one kind about single cells: the first few are kept one by
// one, the rest only counted (see OneByOne). REQUIRES: `warnings` outlives
// the object.
class CellWarnings {
public:
    static constexpr std::size_t kShownOneByOne = OneByOne::kShown;

    // `kind` is the count's own kind, "warning" or "note" as the texts added.
    explicit CellWarnings(std::vector<Problem>& warnings, const char* kind = "warning")
        : warnings_(warnings), kind_(kind) {}

    // Counts a warning; keeps it while fewer than kShownOneByOne are kept.
    void add(std::size_t line, std::string text);
    // Adds "KIND: N more <what>" when some were only counted.
    void finish(std::string_view what);

private:
    std::vector<Problem>& warnings_;
    const char* kind_;
    OneByOne shown_;
};

}  // namespace luminex

#endif
