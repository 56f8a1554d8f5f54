#ifndef LUMINEX_PREP_IO_OUTPUT_FILE_H
#define LUMINEX_PREP_IO_OUTPUT_FILE_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "io/copy_bytes.h"
#include "platform/env.h"

namespace luminex {

// One output file, written whole or not at all. Its bytes go to a new
// temporary file in the same folder, through a small buffer; only when every
// byte was written and the file closed without error does it take the place
// of its name. On any failure the temporary file is removed and whatever
// stood under the name is left as it was. Bytes go out exactly as given. A
// file that replaces an earlier one gets the earlier one's permission bits
// (and its owner, where the process may set it). Its bytes are synced to
// the disk before it takes its name, and the folder after, so that a power
// cut leaves the whole new file or the whole earlier one.
//
// What may run at once: one thread uses an object; different objects are
// independent.
class OutputFile {
public:
    // REQUIRES: `files` outlives the object.
    explicit OutputFile(const FileSystem& files);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Takes over `other`'s file, buffer and state; `other` is left closed and
    // has no buffer, so it may only be destroyed.
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Abandons a file that was opened but not committed.
    ~OutputFile();

    // Starts the file `name` in `folder` (empty: the current directory).
    // Fails, leaving the object closed, when the name cannot receive a file
    // (see FileSystem::checkOutputName) or the temporary file cannot be
    // created. REQUIRES: !isOpen()
    Status open(const std::string& folder, const std::string& name);
    bool isOpen() const { return file_ != kNoFile; }

    // REQUIRES: isOpen(). After a failed write further bytes are dropped;
    // commit() reports the failure.
    void append(std::string_view bytes) {
        if (bytes.size() <= kCapacity - used_) {
            copyBytes(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            appendLarge(bytes);
        }
    }
    void append(char byte) {
        if (used_ == kCapacity) {
            flush();
        }
        buffer_[used_++] = byte;
    }

    // Writes what is buffered, closes the file and puts it in place under
    // its name. On failure the temporary file is removed; if it cannot be,
    // the failure's reason goes on to name it and say why. Either way the
    // object is closed afterwards. REQUIRES: isOpen()
    Status commit();
    // Closes and removes the temporary file; fails, naming it, when it
    // cannot be removed. REQUIRES: isOpen()
    Status abandon();

    // commit() in its two steps, for a set of files committed together.
    // finish() writes what is buffered, gives the file the permissions of
    // the file it will replace, syncs its bytes to the disk and closes it,
    // and lets go of the buffer; on failure the temporary file is removed
    // and the object is closed. On success it is finished: only
    // putInPlace(), discard() or takeFinished() may follow. A temporary
    // file that cannot be removed is named as commit() names it.
    // REQUIRES: isOpen()
    Status finish();
    bool isFinished() const { return finished_; }
    // Puts the finished file in place under its name and syncs the folder,
    // so that the name keeps the new file after a power cut; on a failure
    // to put it in place the temporary file is removed. REQUIRES:
    // isFinished()
    Status putInPlace();
    // Removes the finished file's temporary file; fails, naming it, when it
    // cannot be removed. REQUIRES: isFinished()
    Status discard();
    // Hands the finished file's temporary file over to the caller, who
    // answers for it from then on (puts it in place or removes it); returns
    // its path. The object is closed. REQUIRES: isFinished()
    std::string takeFinished();

    // True when the last commit() or putInPlace() put the file under its
    // name, even if it failed after that (its folder could not be synced).
    bool inPlace() const { return inPlace_; }

    // Where the file goes: `name` in `folder`, as given to open().
    // REQUIRES: open() succeeded.
    const std::string& path() const { return finalPath_; }

private:
    static constexpr std::size_t kCapacity = std::size_t{64} << 10;

    void appendLarge(std::string_view bytes);
    void flush();

    const FileSystem* files_;
    std::unique_ptr<char[]> buffer_;  // while open only
    std::string folder_;
    std::size_t used_ = 0;
    FileHandle file_ = kNoFile;
    std::string temporaryPath_;
    std::string finalPath_;
    Status writeStatus_;
    bool finished_ = false;
    bool inPlace_ = false;
};

}  // namespace luminex

#endif
