#ifndef LUMINEX_PREP_TABLES_FILE_BYTES_H
#define LUMINEX_PREP_TABLES_FILE_BYTES_H

#include <string>

#include "tables/byte_buffer.h"

namespace luminex {

enum class FileReadStatus {
    Complete,     // every byte up to the end of the file is in the buffer
    CannotOpen,   // missing, not permitted, or not a file with contents (a directory)
    ReadFailed,   // opened, but reading stopped on an error; the buffer holds what came before
};

// Reads a whole file in large blocks.
FileReadStatus readFileBytes(const std::string& fileName, ByteBuffer& bytes);

}  // namespace luminex

#endif
