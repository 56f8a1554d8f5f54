#ifndef LUMINEX_PREP_REPORT_REPORTER_H
#define LUMINEX_PREP_REPORT_REPORTER_H

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "base/status.h"
#include "report/console.h"

namespace luminex {

// The two voices of a run. Standard output carries the lines callers and
// logs have always seen; each problem also gets one explanation on standard
// error, in the form compilers and coreutils use, so that a person or an
// editor can go straight to it:
//
//   PROGRAM: FILE:LINE: explanation
//   PROGRAM: FILE: explanation        (where no line applies)
//   PROGRAM: explanation              (where no file applies)
//
// Bytes in an explanation (from names and cells) that a terminal would act
// on, control characters and bidirectional overrides, are shown as \xNN (see
// terminal_text.h), so that no input can move, clear or recolour a terminal
// or turn its text around.
class Reporter {
public:
    // REQUIRES: `console` outlives the reporter.
    Reporter(Console& console, std::string programName);

    std::ostream& out() const { return console_.out; }
    const std::string& programName() const { return programName_; }

    // Standard output is flushed first, so that on a terminal the
    // explanation follows the line it explains.
    void explain(std::string_view file, std::size_t line, std::string_view text) const;
    void explain(std::string_view file, std::string_view text) const;
    void explain(std::string_view text) const;
    // A failure about `file`: at its line, or without one where its line
    // is 0. REQUIRES: !failure.ok()
    void explain(std::string_view file, const Status& failure) const;

private:
    void writeExplanation(const std::string& text) const;

    Console& console_;
    std::string programName_;
};

// `text` in double quotes, as explanations show names, IDs and cells.
std::string quoted(std::string_view text);

// Flushes the console's standard output and returns whether every line
// reached it; when not (a full disk, a closed stream), explains that on
// standard error as `programName`, so that messages that never arrived
// cannot pass for a clean run. Flushes standard error last either way.
bool finishConsole(Console& console, const std::string& programName);

}  // namespace luminex

#endif
