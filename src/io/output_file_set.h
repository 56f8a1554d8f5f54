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
// its new file and no earlier file is kept. On failure `failedPath` and
// `status` say which file's step failed and why, and every name holds what
// it held before the commit, except the ones listed: a name in `newFiles`
// holds this run's new file (its earlier file could not be put back, or it
// had none and the new one could not be removed), and each pair of
// `earlierFilesKeptAs` is a name's earlier file and the path it is kept
// under, because it could not be put back under its name.
// `backupsLeft` lists the kept copies of earlier files that a successful
// commit could not remove afterwards (each file is in place all the same),
// and `temporariesLeft` says of each temporary file that could not be
// removed after a failure where it is and why.
struct OutputSetCommit {
    SystemStatus status;
    std::string failedPath;
    std::vector<std::string> newFiles;
    std::vector<std::pair<std::string, std::string>> earlierFilesKeptAs;
    std::vector<std::string> backupsLeft;
    std::vector<std::string> temporariesLeft;

    bool ok() const { return status.ok(); }
};

// What a person needs to know about `result`, for an explanation of its
// failedPath (failure) or of the run (success), without the program's or
// the file's name: the reason, and then which name holds which file and
// which copies and temporary files are left. On success, empty unless
// copies of earlier files are left. The same words for every program.
std::string explainOutputSetCommit(const OutputSetCommit& result);

// Several output files that belong together (a table and its companion, a
// fit and its report) committed as one: each file is written to a temporary
// file of its own and closed, all of them, before any is put in place;
// while they are put in place one by one, each earlier file under one of
// the names is kept under a backup name in its folder
// (".luminex-prep-<process>-XXXXXX.earlier"), and only when every new file
// is in place are the backups removed. A failure at any step puts every
// earlier file back (and removes the new files of names that had none), or
// says in the result exactly which name holds which file.
//
// Between moving a name's earlier file aside and putting its new file in
// place the name is briefly empty: a reader that looks at that instant
// finds no file, never a partial one. A signal that ends the process
// during commit() removes the temporary files not yet in place but leaves
// the backups, so that no earlier file is lost.
//
// What may run at once: one thread uses a set; different sets are
// independent.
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
    // REQUIRES: commit() and abandon() were not called; no two files of the
    // set have the same path.
    SystemStatus open(const std::string& folder, const std::string& name, OutputFile*& file);
    // The number of files opened so far.
    std::size_t size() const { return files_.size(); }

    // Writes, closes and puts in place every file of the set, as described
    // above. Afterwards the set holds no open file.
    // REQUIRES: commit() and abandon() were not called.
    OutputSetCommit commit();
    // Closes and removes every temporary file; no name is touched. Returns
    // the reasons (see OutputFile::abandon) for the ones left behind.
    std::vector<std::string> abandon();

private:
    const FileSystem& fileSystem_;
    std::vector<std::unique_ptr<OutputFile>> files_;
    bool finished_ = false;
};

}  // namespace luminex

#endif
