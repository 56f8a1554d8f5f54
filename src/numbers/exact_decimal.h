#ifndef LUMINEX_PREP_NUMBERS_EXACT_DECIMAL_H
#define LUMINEX_PREP_NUMBERS_EXACT_DECIMAL_H

#include <string>

namespace luminex {

// Decimal text of doubles by 128-bit integer arithmetic alone, rounding half
// to even on the value's exact binary expansion as glibc's printf does, in
// the C locale. A little faster than std::to_chars with a precision (89
// against 103 ns for "%.17g" natively, four times snprintf's speed; see
// bench/number_text_benchmark.cpp), and the WebAssembly build's C++ library
// has no such std::to_chars while its printf goes through software long
// double.
//
// Each writes only where its 128-bit steps hold the value; elsewhere it
// returns false and leaves `out` alone, and the caller writes by other
// means. Where each writes, for a finite `value`:
// - appendGeneralExactly, appendScientificExactly: |value| from about
//   10^(P-23) (P the significant digits: 1e-6 for 17, 1e-19 for 4; the
//   border is a decade wide) to about 1.7e38 (2^127), and zero;
// - appendFixedExactly: |value| below 2^(127-53-B), B the bits of
//   10^decimals (about 1e21 for 17 decimals, 1.7e38 for none), and every
//   smaller value.
// Without 128-bit integers (no __int128) each always returns false. Pure
// functions: any number may run at once.

// Appends `value` as printf's "%.*f" with `decimals` (0 to 17) would write it.
// Requires a finite `value`.
bool appendFixedExactly(std::string& out, double value, int decimals);

// Appends `value` as printf's "%.*g" with `precision` (1 to 17) would write
// it. Requires a finite `value`.
bool appendGeneralExactly(std::string& out, double value, int precision);

// Appends `value` as printf's "%.*e" with `decimals` (0 to 16) would write
// it. Requires a finite `value`.
bool appendScientificExactly(std::string& out, double value, int decimals);

}  // namespace luminex

#endif
