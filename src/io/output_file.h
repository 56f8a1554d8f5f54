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
// stood under the name is left as it was. Bytes go out exactly as given.
class OutputFile {
public:
    // REQUIRES: `files` outlives the object.
    explicit OutputFile(const FileSystem& files);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&&) = default;
    OutputFile& operator=(OutputFile&&) = delete;
    // Abandons a file that was opened but not committed.
    ~OutputFile();

    // Starts the file `name` in `folder` (empty: the current directory).
    // Fails, leaving the object closed, when the name cannot receive a file
    // (see FileSystem::checkOutputName) or the temporary file cannot be
    // created. REQUIRES: !isOpen()
    SystemStatus open(const std::string& folder, const std::string& name);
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
    // its name. On failure the temporary file is removed. Either way the
    // object is closed afterwards. REQUIRES: isOpen()
    SystemStatus commit();
    // Closes and removes the temporary file. REQUIRES: isOpen()
    void abandon();

private:
    static constexpr std::size_t kCapacity = std::size_t{64} << 10;

    void appendLarge(std::string_view bytes);
    void flush();

    const FileSystem* files_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    FileHandle file_ = kNoFile;
    std::string temporaryPath_;
    std::string finalPath_;
    SystemStatus writeStatus_;
};

}  // namespace luminex

#endif
