#ifndef LUMINEX_PREP_NUMBERS_NUMBER_TEXT_H
#define LUMINEX_PREP_NUMBERS_NUMBER_TEXT_H

#include <string>
#include <string_view>

namespace luminex {

// Every program's one way between doubles and their text, the same bytes on
// every build (Linux, Windows, the page) and in the C locale whatever the
// process's locale. Pure functions: any number may run at once.
//
// Reading is fast_float's, correctly rounded as strtod is (35 ns a reading
// with the plain-number check, against 105 for strtod of a copy; see
// bench/number_text_benchmark.cpp). Writing is printf's text: by exact_decimal.h
// where it holds the value, else std::to_chars, else (the page's C++
// library has no std::to_chars for doubles) snprintf, all three giving the
// same characters.
//
// Infinities and NaN never come out of a reader; every writer takes them
// and writes "inf", "-inf" or "nan" (never "-nan": a NaN's sign bit differs
// between builds), so a caller that must not show one checks first.

// Reads the whole of `text` as a finite number under the one number rule
// (isPlainNumber: no blanks, "NaN", "inf", hexadecimal or separators).
// False, with `value` untouched, for any other text and for numbers beyond
// double's range ("1e999"); "1e-999" reads as 0, as strtod reads it.
bool readNumber(std::string_view text, double& value);

// Reads the whole of `digits` as a count: decimal digits only (no sign, no
// blanks), at most what an unsigned long holds. False, with `value`
// untouched, otherwise.
bool readCount(std::string_view digits, unsigned long& value);

// atoi's reading of `text` (blanks, a sign, decimal digits, the rest
// ignored; 0 without digits) without its undefined behaviour on overflow:
// out-of-range values saturate at int's range. For the converter's option
// whose value is handed on and ignored, so nothing more is asked of it.
// REQUIRES: `text` ends with a NUL.
int leadingInteger(const char* text);

// True when `text` is a plain number too large for a double: what a reader
// names when it refuses one.
bool isOverflowingNumber(std::string_view text);

// `value` with 17 significant digits ("%.17g"), so that reading the text
// back gives the same double: how numbers go into files.
std::string formatNumber(double value);

// `value` with `digits` (1 to 17) significant digits ("%.*g"), for people
// to read (the summary, the report), never for recomputing.
std::string formatForReading(double value, int digits = 4);

// `value` with `decimals` (0 to 17) digits after the point ("%.*f"), for
// coordinates.
std::string formatFixed(double value, int decimals);

// Appends formatFixed(value, decimals) to `out`.
void appendFixed(std::string& out, double value, int decimals);

// The fewest significant digits that read back as `value` (32.24459, not
// 32.244590000000002), as a spreadsheet shows a number cell it stores as a
// double: positional notation from 1e-5 to below 1e15 ("0.00005",
// "275010"), else "%.*e" ("1e+20", "1.5e-07"). The digits are the
// correctly rounded ones, the first count (1 to 17) that reads back.
std::string shortestText(double value);

// The same fewest digits in "%.*g" form, as curve-fitting software reads a
// dilution or a concentration ("62.5", "0.01", "1e-07", "2.5e+20"), written
// out in full where it has more integer digits than significant ones and
// is below 1e15 ("1000", not "1e+03").
std::string shortestDecimal(double value);

}  // namespace luminex

#endif
