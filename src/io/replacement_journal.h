#ifndef LUMINEX_PREP_IO_REPLACEMENT_JOURNAL_H
#define LUMINEX_PREP_IO_REPLACEMENT_JOURNAL_H

// The record a replacement of a set of files keeps in their folder while it
// moves them, so that whatever ends it (SIGKILL, a power cut, a crash) a
// later run can put the set back together: every earlier file back under
// its name, or, once every new file was in place, the whole new set.
//
// The journal is written to a temporary file, synced, and renamed to
// ".luminex-prep-<process>-XXXXXX.replacing" before the first earlier file
// is moved, and the folder is synced, so it is on the disk, whole, before
// anything it describes happens. When every new file is in place (and the
// folder synced) it is renamed to "...replaced": from then on the new set
// is the one to keep. Renames are atomic, so a journal is found whole
// under one of the two names or not at all. Its text: a first line, then
// one line per file (its name, the temporary file that holds its new
// bytes, the name its earlier file is kept under while the set is moved;
// either of the last two empty when there is none), tab-separated, with
// "\\", tab, line feed and carriage return written as "\\\\", "\\t", "\\n",
// "\\r"; then "end".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/env.h"

namespace luminex {

// One file of a replacement, by file names inside the set's folder.
struct ReplacedFile {
    std::string name;
    std::string temporary;  // empty: the name is only to be emptied
    std::string earlier;    // empty: the name held nothing
};

// The suffix of the name an earlier file is kept under while its set is
// moved: a temporary name, then this.
constexpr std::string_view kEarlierCopySuffix = ".earlier";
// The suffixes of a journal's two names.
constexpr std::string_view kReplacingSuffix = ".replacing";
constexpr std::string_view kReplacedSuffix = ".replaced";

std::string journalText(const std::vector<ReplacedFile>& files);
// False when `text` is not a whole journal.
bool parseJournal(std::string_view text, std::vector<ReplacedFile>& files);

// Writes the journal of `files` in `folder` and puts it in place under
// "<temporary name>.replacing", synced with its folder; `path` receives its
// path. On failure no journal is left (its temporary file removed) and
// nothing else is touched.
Status startJournal(const FileSystem& fs, const std::string& folder, const std::vector<ReplacedFile>& files,
                    std::string& path);
// Renames the journal `path` to its "...replaced" name; `path` then names
// it. The caller syncs the folder. REQUIRES: `path` came from
// startJournal().
Status markReplaced(const FileSystem& fs, std::string& path);

// What putting a set back together did, by file name. Every name not
// listed was already as it should be.
struct Mended {
    std::vector<std::string> restored;  // its earlier file is back under it
    std::vector<std::string> removed;   // a new file of a name that had none, removed
    std::vector<std::string>
        newFiles;  // holds the new file still: it could not be removed or its earlier file put back
    std::vector<std::pair<std::string, std::string>> earlierKeptAs;  // name, the copy it could not be put back from
    std::vector<std::string> copiesLeft;                             // an earlier copy a finished set could not remove
    std::vector<std::string> temporariesLeft;                        // why a temporary file is still there
    std::string notSynced;  // why the folder could not be synced after: the files may not be on the disk yet

    bool complete() const {
        return newFiles.empty() && earlierKeptAs.empty() && copiesLeft.empty() && notSynced.empty();
    }
};

// Puts every earlier file of `files` in `folder` back under its name, and
// removes the new file of each name that had none, judging each file by
// what stands in the folder now, so that it does the right thing after any
// step of a replacement and again after itself; removes the temporary
// files that are left. Then syncs the folder.
Mended restoreEarlierFiles(const FileSystem& fs, const std::string& folder, const std::vector<ReplacedFile>& files);
// Removes the earlier copies of a set whose new files are all in place.
Mended removeEarlierCopies(const FileSystem& fs, const std::string& folder, const std::vector<ReplacedFile>& files);

// What a later run found of the journals of replacements that ended
// unfinished (their process has ended), and what it did about them.
struct MendedReplacement {
    std::string journal;    // the journal's file name
    bool finished = false;  // the new set was whole: its earlier copies were removed
    bool readable = true;   // false: the journal could not be read, and nothing was done
    std::string reason;     // why it could not be read
    Mended mended;
};

// Mends, in `folder`, every replacement whose journal was left by a process
// that has ended, and removes each journal once its set is mended. A
// journal of this process, or of one that may be running, is left alone.
// What may run at once: as removeStaleTemporaries().
std::vector<MendedReplacement> mendInterruptedReplacements(const FileSystem& fs, const std::string& folder);

// True when `name` is a journal's name (either suffix) of a temporary name.
bool isJournalName(std::string_view name, std::uint64_t& processId);

}  // namespace luminex

#endif
