#ifndef LUMINEX_PREP_FIT_NUMBER_TEXT_H
#define LUMINEX_PREP_FIT_NUMBER_TEXT_H

#include <string>
#include <string_view>

namespace luminex {

// Reads a cell as a finite decimal number: an optional sign, digits with at
// most one decimal point, an optional exponent, and nothing else (no blanks,
// no "NaN", "inf" or hexadecimal, no thousands separators). False, with
// `value` untouched, for any other text and for numbers beyond double's range.
bool parseNumber(std::string_view text, double& value);

// `value` with 17 significant digits ("%.17g"), so that reading the text
// back gives the same double.
std::string formatNumber(double value);

// `value` with `digits` significant digits, for people to read (the summary,
// the report), never for recomputing.
std::string formatForReading(double value, int digits = 4);

// `value` with `decimals` digits after the point ("%.*f"), for coordinates.
std::string formatFixed(double value, int decimals);

// Appends formatFixed(value, decimals) to `out`.
void appendFixed(std::string& out, double value, int decimals);

}  // namespace luminex

#endif
