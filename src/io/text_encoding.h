#ifndef LUMINEX_PREP_IO_TEXT_ENCODING_H
#define LUMINEX_PREP_IO_TEXT_ENCODING_H

#include <cstddef>

#include "io/byte_buffer.h"

namespace luminex {

struct Decoding {
    enum class Outcome {
        Ok,
        OddLength,          // UTF-16 with an odd number of bytes
        UnpairedSurrogate,  // UTF-16 with half a surrogate pair
    };
    Outcome outcome = Outcome::Ok;
    std::size_t line = 0;  // where the problem is, 1-based, in the text decoded so far
};

// True when `bytes` begins with a UTF-16 byte order mark (either order).
bool startsAsUtf16(const ByteBuffer& bytes);

// Brings a file as labs save it to the byte form the reader works on: a
// UTF-8 byte order mark is dropped, and a file that starts with a UTF-16 byte
// order mark (either byte order) is re-encoded as UTF-8 without it. Anything
// else is left byte for byte as it is. On a failure `bytes` is unspecified.
Decoding normalizeEncoding(ByteBuffer& bytes);

// True when `bytes` is UTF-8 throughout (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isUtf8(const ByteBuffer& bytes);

// Re-encodes Windows-1252 text (what xPONENT writes on Western PCs) as
// UTF-8. The five bytes Windows-1252 leaves undefined become the C1
// control characters of the same value, as Windows itself decodes them.
void decodeWindows1252(ByteBuffer& bytes);

}  // namespace luminex

#endif
