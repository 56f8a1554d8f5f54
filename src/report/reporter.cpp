/*
 * Builds the explanation lines of a run and settles its console at the end. The explain()
 * overloads put their location in front of the text and all end in writeExplanation(), the one
 * place that adds the program name, escapes and flushes.
 */
#include "report/reporter.h"

#include <utility>

#include "report/terminal_text.h"

namespace luminex {

Reporter::Reporter(Console& console, std::string programName)
    : console_(console), programName_(std::move(programName)) {}

void Reporter::explain(std::string_view file, std::size_t line, std::string_view text) const {
    writeExplanation(std::string(file) + ":" + std::to_string(line) + ": " + std::string(text));
}

void Reporter::explain(std::string_view file, std::string_view text) const {
    writeExplanation(std::string(file) + ": " + std::string(text));
}

void Reporter::explain(std::string_view text) const { writeExplanation(std::string(text)); }

void Reporter::explain(std::string_view file, const Status& failure) const {
    if (failure.line() == 0) {
        explain(file, failure.reason());
    } else {
        explain(file, failure.line(), failure.reason());
    }
}

void Reporter::writeExplanation(const std::string& text) const {
    console_.out.flush();
    // The line feed stays outside the escaped text, since shownSafely() would turn it into \x0A.
    console_.err << shownSafely(programName_ + ": " + text) << '\n';
    console_.err.flush();
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool finishConsole(Console& console, const std::string& programName) {
    // The stream keeps its failed state, so a write lost earlier in the run shows here too.
    const bool delivered = static_cast<bool>(console.out.flush());
    if (!delivered) {
        const bool known = console.outFailure != nullptr && !console.outFailure->ok();
        Reporter(console, programName)
            .explain("standard output: write error: " +
                     (known ? console.outFailure->reason() : std::string("the stream refused its bytes")));
    }
    console.err.flush();
    return delivered;
}

}  // namespace luminex
