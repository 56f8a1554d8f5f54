#ifndef LUMINEX_PREP_IO_RECORDING_FILE_SYSTEM_H
#define LUMINEX_PREP_IO_RECORDING_FILE_SYSTEM_H

#include <cstddef>
#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex {

// Another file system, whose output operations are remembered: whether any
// output file was started, and which paths received a new file (a
// temporary file put in place by replace()), in order. A run hands it down
// instead of the file system it was given, so that whatever ends it (memory
// running out, say) it can still say which files it replaced. Recording
// never throws: a path that cannot be remembered for want of memory is
// counted as forgotten instead.
//
// What may run at once: one run uses an object.
class RecordingFileSystem : public FileSystemWrapper {
public:
    // REQUIRES: `target` outlives the object.
    explicit RecordingFileSystem(const FileSystem& target) : FileSystemWrapper(target) {}

    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override;
    Status replace(const std::string& from, const std::string& to) const override;

    // True once a temporary file was created: the run began writing.
    bool startedWriting() const { return startedWriting_; }
    // The paths that received a new file, in the order they did.
    const std::vector<std::string>& replaced() const { return replaced_; }
    // How many more paths received a new file but could not be remembered.
    std::size_t forgotten() const { return forgotten_; }

private:
    mutable bool startedWriting_ = false;
    mutable std::vector<std::string> replaced_;
    mutable std::size_t forgotten_ = 0;
};

// One sentence for an explanation: which files `record` says were replaced,
// "no output file was replaced" when none, and a count of the ones it could
// not remember. Allocates little, for use when memory ran out.
std::string describeReplacedFiles(const RecordingFileSystem& record);

}  // namespace luminex

#endif
