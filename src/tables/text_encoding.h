#ifndef LUMINEX_PREP_TABLES_TEXT_ENCODING_H
#define LUMINEX_PREP_TABLES_TEXT_ENCODING_H

#include "tables/byte_buffer.h"

namespace luminex {

enum class DecodeStatus {
    Ok,
    Malformed,  // a UTF-16 file with an odd number of bytes or an unpaired surrogate
};

// Brings a file as labs save it to the byte form the reader works on:
// a UTF-8 byte order mark is dropped, and a file that starts with a UTF-16
// byte order mark (either byte order) is re-encoded as UTF-8 without it.
// Anything else is left byte for byte as it is.
DecodeStatus normalizeEncoding(ByteBuffer& bytes);

}  // namespace luminex

#endif
