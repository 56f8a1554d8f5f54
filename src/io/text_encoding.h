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

// Where a scan of text for UTF-8 stopped, and why: at the end (`offset` is
// the size), at a NUL byte, at a byte that begins no valid sequence
// (overlong, a surrogate, above U+10FFFF, a stray continuation), or at a
// sequence that the end cuts short (more bytes may complete it).
struct Utf8Scan {
    enum class Stop { End, Nul, Invalid, Cut };
    std::size_t offset = 0;
    Stop stop = Stop::End;
};

// Scans the `size` bytes at `text` for UTF-8 and NUL bytes in one pass,
// ASCII eight bytes at a time, so that a reader checks each block of a file
// while it is still in the cache.
Utf8Scan scanUtf8(const char* text, std::size_t size);

// True when `bytes` is UTF-8 throughout (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isUtf8(const ByteBuffer& bytes);

// Re-encodes Windows-1252 text (what xPONENT writes on Western PCs) as
// UTF-8. The five bytes Windows-1252 leaves undefined become the C1
// control characters of the same value, as Windows itself decodes them.
void decodeWindows1252(ByteBuffer& bytes);

}  // namespace luminex

#endif
