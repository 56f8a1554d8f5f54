/*
 * Tests on the text of one cell, and the in-place change of a decimal comma into a point.
 * useDecimalPoint depends on hasDecimalComma having accepted the cell first.
 */
#include "import/cell_text.h"

#include <cassert>
#include <string>

#include "import/concentrations.h"
#include "import/digits.h"
#include "numbers/plain_number.h"

namespace luminex {

bool looksLikeFormula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    if (text[0] == '=' || text[0] == '+' || text[0] == '@') {
        return true;
    }
    return text[0] == '-' && text.size() > 1 && !isAsciiDigit(text[1]) && text[1] != '.';
}

bool holdsControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

bool hasDecimalComma(std::string_view text) {
    const std::size_t comma = text.find(',');
    // A second comma, or a point beside the comma, suggests grouped digits as in "1,234.5", so the
    // text is not taken.
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
        text.find('.') != std::string_view::npos) {
        return false;
    }
    std::string withPoint(text);
    withPoint[comma] = '.';
    return isPlainNumber(withPoint);
}

void useDecimalPoint(ByteBuffer& text, std::string_view cell) {
    assert(cell.data() >= text.data() && cell.data() + cell.size() <= text.data() + text.size());
    const auto offset = static_cast<std::size_t>(cell.data() - text.data());
    // One byte replaces one byte, so other views into the buffer keep their place and length.
    text.data()[offset + cell.find(',')] = '.';
}

}  // namespace luminex
