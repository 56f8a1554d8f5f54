#ifndef LUMINEX_PREP_IO_OUTPUT_FILE_SET_H
#define LUMINEX_PREP_IO_OUTPUT_FILE_SET_H

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/output_file.h"
#include "platform/env.h"

namespace luminex {

// How committing a set of output files ended. On success every name holds
// its new file, every name to empty is empty, and no earlier file is kept.
// On failure `failedPath` and `status` say which file's step failed and
// why, and every name holds what it held before the commit, except the
// ones listed: a name in `newFiles` holds this run's new file (its earlier
// file could not be put back, or it had none and the new one could not be
// removed), and each pair of `earlierFilesKeptAs` is a name's earlier file
// and the path it is kept under, because it could not be put back under
// its name; `mendedLater` says that the set's journal stays, so that the
// next run in the folder tries again. `backupsLeft` lists the kept copies
// of earlier files that a successful commit could not remove afterwards
// (each file is in place all the same), `temporariesLeft` says of each
// temporary file that could not be removed after a failure where it is and
// why, and `removed` lists the names to empty that held a file.
// `notSynced`, on success, says why the folder could not be synced once the
// set was in place: the copies of the earlier files and the journal then
// stay, for the next run in the folder to remove.
struct OutputSetCommit {
    Status status;
    std::string failedPath;
    std::vector<std::string> newFiles;
    std::vector<std::pair<std::string, std::string>> earlierFilesKeptAs;
    bool mendedLater = false;
    std::vector<std::string> backupsLeft;
    std::vector<std::string> temporariesLeft;
    std::vector<std::string> removed;
    std::string notSynced;

    bool ok() const { return status.ok(); }
};

// What a person needs to know about `result`, for an explanation of its
// failedPath (failure) or of the run (success), without the program's or
// the file's name: the reason, and then which name holds which file and
// which copies and temporary files are left. On success, empty unless
// copies of earlier files are left. The same words for every program.
std::string explainOutputSetCommit(const OutputSetCommit& result);

// Several output files that belong together (a table and its companions, a
// fit, its report and its pictures) committed as one, so that their folder
// holds the whole earlier set or the whole new one, whatever ends the run:
//
// 1. Each file is written to a temporary file of its own, synced to the
//    disk and closed, all of them, before any name is touched.
// 2. A journal naming every file, its temporary file and the name its
//    earlier file will be kept under (".luminex-prep-<process>-XXXXXX
//    .earlier") is put in the folder, synced (see replacement_journal.h).
// 3. Every earlier file is moved aside; the folder is synced. Then every new
//    file takes its name; the folder is synced. Moving all aside first, with
//    a sync between, means no new file can reach the disk before an earlier
//    file it replaces is safe under its copy's name.
// 4. The journal is marked as replaced; then the copies and the journal are
//    removed.
//
// A failure at any step before 4 puts every earlier file back (and removes
// the new files of names that had none), or says in the result exactly
// which name holds which file. A handled signal (see beginReplacement())
// that comes during steps 2 to 4 ends the process only when they are done;
// one that comes before removes the temporary files and touches no name. A
// run that ends outright (SIGKILL, a power cut) leaves the journal, from
// which the next run in the folder mends the set (see
// mendInterruptedReplacements()). While the files are moved, a reader that
// looks at a name may find no file, never a partial one.
//
// A set of a thousand files works: finish() closes each file (and lets go
// of its buffer) as soon as it is written, so that only the files still
// being written are open.
//
// What may run at once: one thread uses a set; different sets are
// independent, in different folders or in one. Where the file system takes
// threads, a file the set opened may be finished (OutputFile::finish(), as
// FinishingThreads does) on another thread while the set's thread opens
// others; the caller waits for those before commit() or abandon().
class OutputFileSet {
public:
    // REQUIRES: `files` outlives the set.
    explicit OutputFileSet(const FileSystem& files);
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;
    // Abandons every file that was opened and not committed.
    ~OutputFileSet();

    // Starts one more file of the set, `name` in `folder` (empty: the
    // current directory), as OutputFile::open() does; on success `file`
    // receives where its bytes go (OutputFile::append), valid until the set
    // is destroyed. On failure nothing is added and `file` is untouched.
    // REQUIRES: commit() and abandon() were not called; every file and
    // name of the set is in the same folder; no two have the same path.
    Status open(const std::string& folder, const std::string& name, OutputFile*& file);
    // Writes what is buffered of `file`, syncs and closes it now instead of
    // at commit(); no name is touched. On failure its temporary file is
    // removed and the set may only be abandoned or destroyed.
    // REQUIRES: `file` came from open() of this set and is open.
    Status finish(OutputFile& file);
    // Adds a name that takes, with the set, what stands in `folder` under
    // `temporary` now: a file or a folder that the caller made there under a
    // temporary name (see createTemporaryFolder()) and finished (its files
    // and the folder's entries synced). The set owns it from here: commit()
    // puts it in place of `name` as it does its own files (a folder that
    // `name` held is kept aside and put back or removed the same way), and
    // abandon() removes it. REQUIRES: as open(); `temporary` is a file name
    // of the form nextTemporaryName() gives.
    void adopt(const std::string& folder, const std::string& name, const std::string& temporary);
    // Adds a name that the set empties: whatever stands under `name` in
    // `folder` when the set is committed is removed with the replacement,
    // or put back with the rest. REQUIRES: as open().
    void removeWith(const std::string& folder, const std::string& name);
    // The number of files opened so far.
    std::size_t size() const { return files_.size(); }

    // Writes, closes and puts in place every file of the set, as described
    // above. Afterwards the set holds no open file.
    // REQUIRES: commit() and abandon() were not called; finish() did not
    // fail.
    OutputSetCommit commit();
    // Closes and removes every temporary file; no name is touched. Returns
    // the reasons (see OutputFile::abandon) for the ones left behind.
    std::vector<std::string> abandon();

private:
    const FileSystem& fileSystem_;
    std::string folder_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<OutputFile>> files_;
    std::vector<std::pair<std::string, std::string>> adopted_;  // name, temporary
    std::vector<std::string> toRemove_;
    bool finished_ = false;
};

}  // namespace luminex

#endif
