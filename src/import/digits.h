#ifndef LUMINEX_PREP_IMPORT_DIGITS_H
#define LUMINEX_PREP_IMPORT_DIGITS_H

#include <cstddef>
#include <string_view>

namespace luminex {

// ASCII digits only: what an export's numbers, wells and sample numbers are
// made of, whatever the locale (std::isdigit depends on it).
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `at` past the digits that start there and returns how many there
// were. REQUIRES: at <= text.size().
inline std::size_t skipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isAsciiDigit(text[at])) {
        ++at;
    }
    return at - start;
}

// True when `text` is one or more digits and nothing else.
inline bool isAllDigits(std::string_view text) {
    std::size_t at = 0;
    return skipDigits(text, at) > 0 && at == text.size();
}

}  // namespace luminex

#endif
