#ifndef LUMINEX_PREP_IMPORT_IMPORT_TEXT_H
#define LUMINEX_PREP_IMPORT_IMPORT_TEXT_H

#include <cstddef>
#include <string>

#include "base/status.h"
#include "import/problem.h"
#include "io/byte_buffer.h"
#include "platform/env.h"

namespace luminex {

// How a text file of the import was brought to UTF-8.
enum class TextEncoding {
    Utf8,         // it was UTF-8 (or UTF-16) throughout
    Windows1252,  // nothing in it was UTF-8 beyond ASCII: decoded whole as Windows-1252
    Mixed,        // valid UTF-8 and bytes that are not: those bytes alone decoded as Windows-1252
};

struct ImportText {
    ByteBuffer bytes;  // UTF-8
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t firstInvalidLine = 0;  // Mixed: the line of the first byte that was not UTF-8
};

// Reads a text file of the import (the export, a roles or a concentrations
// file) whole and brings it to UTF-8: a byte order mark is skipped, UTF-16
// decoded, and bytes that are not UTF-8 taken as Windows-1252 (see
// TextEncoding). Fails, at the line where one applies, when it cannot be
// had as text.
Status readImportText(const FileSystem& files, const std::string& name, ImportText& text);

}  // namespace luminex

#endif
