#ifndef LUMINEX_PREP_IO_INPUT_FILE_H
#define LUMINEX_PREP_IO_INPUT_FILE_H

#include <cstddef>
#include <string>

#include "io/byte_buffer.h"
#include "platform/env.h"

namespace luminex {

// How reading a whole input file ended.
struct InputRead {
    enum class Outcome {
        Complete,      // `bytes` holds the whole file as UTF-8 text
        CannotOpen,    // missing, not permitted, or a directory
        ReadFailed,    // opened, but a read failed before the end
        InvalidUtf16,  // a UTF-16 byte order mark, then no valid UTF-16
        NotText,       // a NUL byte: binary data, or UTF-16 without a byte order mark
    };
    Outcome outcome = Outcome::Complete;
    // CannotOpen, ReadFailed: the system's reason; InvalidUtf16: what is wrong.
    std::string reason;
    // InvalidUtf16, NotText: the 1-based line of the problem.
    std::size_t line = 0;
    // Complete, with checkUtf8: whether the text is UTF-8 throughout (as
    // isUtf8), found while reading; false without checkUtf8.
    bool utf8 = false;
};

// Reads the file `name` through `files` into `bytes` and brings it to UTF-8
// (see normalizeEncoding). A file that is not text is refused as soon as a
// read delivers a NUL byte, so an endless device such as /dev/zero is
// refused at once instead of filling memory.
// With `checkUtf8`, each block is also checked as UTF-8 as it is read (in
// the same pass as the search for NUL), for a reader that decodes other
// bytes: see InputRead::utf8.
InputRead readInputFile(const FileSystem& files, const std::string& name, ByteBuffer& bytes, bool checkUtf8 = false);

// What a person is told of a read that did not complete, without the file's
// name or line (the line is read.line for InvalidUtf16 and NotText, none
// otherwise). Empty for Complete.
std::string describeInputRead(const InputRead& read);

}  // namespace luminex

#endif
