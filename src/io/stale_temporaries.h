#ifndef LUMINEX_PREP_IO_STALE_TEMPORARIES_H
#define LUMINEX_PREP_IO_STALE_TEMPORARIES_H

#include <string>
#include <utility>
#include <vector>

#include "io/replacement_journal.h"
#include "platform/env.h"

namespace luminex {

// What sweeping a folder found: the replacements of sets of files that runs
// left unfinished and that were mended (see replacement_journal.h), and the
// temporary files of runs that ended without finishing (killed outright, or
// the machine lost power), by name.
struct StaleTemporaries {
    std::vector<MendedReplacement> replacements;
    std::vector<std::string> removed;
    // The ones that could not be removed, each with the system's reason.
    std::vector<std::pair<std::string, std::string>> kept;
    // The copies of earlier files (OutputFileSet's ".earlier") that a run
    // which ended while replacing files left and no journal accounts for;
    // never removed, since one may be the only copy of a file.
    std::vector<std::string> earlierCopies;

    bool empty() const { return replacements.empty() && removed.empty() && kept.empty() && earlierCopies.empty(); }
};

// First mends every replacement of a set of files in `folder` (empty: the
// current directory) that a run which has ended left unfinished, putting
// the earlier set back or finishing the new one (see
// mendInterruptedReplacements()); then removes from `folder` every
// temporary file
// an output was being written into (see platform/temporary_name.h) whose
// process has ended. A file whose process may still be running (another run
// writing there right now) is left alone, and so is every other name, the
// kept copies of earlier files (".earlier") included: those of ended runs
// are listed, not removed. A folder that cannot be listed gives an empty
// result.
//
// What may run at once: anything; two sweeps of one folder at once each
// report the files they removed themselves.
StaleTemporaries removeStaleTemporaries(const FileSystem& files, const std::string& folder);

// The one explanation a run gives for `found`, without the program's name:
// for each mended replacement, which earlier files it put back and which
// new files it removed, or that it finished one, and what it could not
// mend; how many files of unfinished runs it removed, with their names,
// each one it could not remove with the reason, and each earlier copy left
// by an ended run. REQUIRES: !found.empty()
std::string describeStaleTemporaries(const StaleTemporaries& found);

}  // namespace luminex

#endif
