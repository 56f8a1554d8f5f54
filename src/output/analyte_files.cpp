/*
 * Words the message for an analyte file that failed and defines a shared block of newlines.
 */
#include "output/analyte_files.h"

namespace luminex {

const char kEmptyLine[kLinePadding] = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};

// Any failure other than CannotOpen is reported as a write failure.
void reportFileFailure(const Reporter& report, FileFailure failure, const std::string& analyte,
                       const std::string& /*fileName*/, const SystemStatus& /*status*/) {
    report.out() << "*******ERROR: can not " << (failure == FileFailure::CannotOpen ? "open" : "write") << " file \""
                 << analyte << "\", please check.......\n";
}

}  // namespace luminex
