#ifndef LUMINEX_PREP_OUTPUT_OUTPUT_FILE_H
#define LUMINEX_PREP_OUTPUT_OUTPUT_FILE_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "tables/copy_bytes.h"

namespace luminex {

// An output file filled through a large buffer and written with few system
// calls. Bytes go out exactly as given (no text-mode translation). Any failed
// write or close is remembered and reported by finish(), so a full disk is
// never mistaken for success.
class OutputFile {
public:
    OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates or replaces `path`. False when it cannot be opened.
    bool open(const std::string& path);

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
            flushBuffer();
        }
        buffer_[used_++] = byte;
    }

    // Writes what is buffered and closes the file. False if any byte could
    // not be written or the close failed.
    bool finish();

private:
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;

    void appendLarge(std::string_view bytes);
    void flushBuffer();
    void writeAll(const char* bytes, std::size_t count);

    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    int fd_ = -1;
    bool failed_ = false;
};

// A file name made from an analyte name must stay a plain name in the current
// directory: a "/" would lead elsewhere and a NUL byte would cut the name.
bool isPlainFileName(std::string_view name);

}  // namespace luminex

#endif
