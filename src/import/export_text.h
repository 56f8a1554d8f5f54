#ifndef LUMINEX_PREP_IMPORT_EXPORT_TEXT_H
#define LUMINEX_PREP_IMPORT_EXPORT_TEXT_H

#include "tables/byte_buffer.h"

namespace luminex {

// True when `bytes` is UTF-8 throughout (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isUtf8(const ByteBuffer& bytes);

// Re-encodes Windows-1252 text (what xPONENT writes on Western PCs) as
// UTF-8. The five bytes Windows-1252 leaves undefined become the C1
// control characters of the same value, as Windows itself decodes them.
void decodeWindows1252(ByteBuffer& bytes);

}  // namespace luminex

#endif
