#ifndef LUMINEX_PREP_NUMBERS_PLAIN_NUMBER_H
#define LUMINEX_PREP_NUMBERS_PLAIN_NUMBER_H

#include <string_view>

namespace luminex {

// True when the whole of `cell`, as copied, is a number as curve-fitting
// software reads one: an optional sign, digits with an optional decimal
// point (at least one digit), and an optional exponent ("e" or "E", an
// optional sign, digits). So "1,5", "NaN", "---", "26.mar", "12,123.99",
// "" and " 12" are not numbers. The one rule of every program.
bool isPlainNumber(std::string_view cell);

}  // namespace luminex

#endif
