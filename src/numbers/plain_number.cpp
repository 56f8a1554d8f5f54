/*
 * Scans a cell once from left to right with a single index, which skipDigits moves past each run
 * of digits, and accepts the cell only if that index stops exactly at its end.
 */
#include "numbers/plain_number.h"

#include <cstddef>

namespace luminex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves `at` past the digits there; returns how many.
std::size_t skipDigits(std::string_view cell, std::size_t& at) {
    const std::size_t from = at;
    while (at < cell.size() && isDigit(cell[at])) {
        ++at;
    }
    return at - from;
}

}  // namespace

bool isPlainNumber(std::string_view cell) {
    std::size_t at = 0;
    if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) {
        ++at;
    }
    std::size_t digits = skipDigits(cell, at);
    if (at < cell.size() && cell[at] == '.') {
        ++at;
        digits += skipDigits(cell, at);
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+"
    // fail.
    if (digits == 0) {
        return false;
    }
    if (at < cell.size() && (cell[at] == 'e' || cell[at] == 'E')) {
        ++at;
        if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) {
            ++at;
        }
        if (skipDigits(cell, at) == 0) {
            return false;
        }
    }
    return at == cell.size();
}

}  // namespace luminex
