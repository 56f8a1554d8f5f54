/*
 * Holds the parts of the analyte writer that do not depend on the kind of line: the empty source
 * line, and the two-part message for a file that failed.
 */
#include "convert/output/analyte_file_writer.h"

namespace luminex {

// An array with fewer initialisers than elements is filled up with zero bytes, so a larger
// kLinePadding would compile without this check and end in zeros instead of line feeds.
static_assert(kLinePadding == 16, "kEmptyLine holds one line feed per byte of padding");
const char kEmptyLine[kLinePadding] = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                                       '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};

void reportFileFailure(const Reporter& report, const FileSystem& files, FileFailure failure, const std::string& analyte,
                       const std::string& folder, const std::string& fileName, const Status& status) {
    report.out() << "*******ERROR: can not " << (failure == FileFailure::CannotOpen ? "open" : "write") << " file \""
                 << analyte << "\", please check.......\n";
    // Returns early because this file is in place: neither "not written" nor the fate of an
    // earlier file applies.
    if (failure == FileFailure::NotSynced) {
        report.explain(fileName, "written, but " + status.reason());
        return;
    }
    std::string explanation = "not written: " + status.reason();
    // Only a name that can hold a file can hold one from before.
    if (files.checkOutputName(folder, fileName).ok()) {
        explanation += files.exists(pathInFolder(folder, fileName))
                           ? "; the file of that name from before is left as it was"
                           : "; there is no file of that name";
    }
    report.explain(fileName, explanation);
}

}  // namespace luminex
