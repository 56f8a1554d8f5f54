#ifndef LUMINEX_PREP_IMPORT_CELL_TEXT_H
#define LUMINEX_PREP_IMPORT_CELL_TEXT_H

#include <string_view>

#include "io/byte_buffer.h"

namespace luminex {

// True when a spreadsheet opening the tables would take `text` for a
// formula: it begins with '=', '+' or '@', or with '-' followed by anything
// but a digit or a point (so "-5" and "-.5" are numbers, "-" alone too).
bool looksLikeFormula(std::string_view text);

// True when `text` holds a control character (below U+0020, or DEL).
bool holdsControlCharacter(std::string_view text);

// True when `text` is a number written with one decimal comma ("26449,5"),
// as exports saved in many European locales write them.
bool hasDecimalComma(std::string_view text);

// Writes a decimal point over the decimal comma of `cell`, in place.
// REQUIRES: hasDecimalComma(cell), and `cell` lies inside `text`.
void useDecimalPoint(ByteBuffer& text, std::string_view cell);

}  // namespace luminex

#endif
