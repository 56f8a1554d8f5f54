#ifndef LUMINEX_PREP_FIT_EXACT_DECIMAL_H
#define LUMINEX_PREP_FIT_EXACT_DECIMAL_H

#include <string>
#include <string_view>

namespace luminex {

// Decimal text of doubles by integer arithmetic alone. The C library's
// printf and strtod give the same characters and values, but the
// WebAssembly build's go through software long double arithmetic and are
// ten times slower there; these keep the page's fitter near the native one.
//
// Each covers the values the files hold (magnitudes of about 1e-22 to 1e21,
// up to 17 digits) exactly, rounding half to even on the value's exact
// binary expansion, as glibc does; outside that range it returns false and
// leaves its output alone, and the caller uses the C library. Pure
// functions: any number may run at once.

// Appends `value` as printf's "%.*f" with `decimals` (0 to 17) would write it
// in the C locale. Requires a finite `value`.
bool appendFixedExactly(std::string& out, double value, int decimals);

// Appends `value` as printf's "%.*g" with `precision` (1 to 17) would write
// it in the C locale. Requires a finite `value`.
bool appendGeneralExactly(std::string& out, double value, int precision);

// The double nearest to `plainNumber` (ties to even), as strtod reads it.
// Requires text that isPlainNumber accepts; false, with `value` untouched,
// for more than 19 significant digits or a value that is not an exact
// product or quotient of two doubles.
bool readDecimalExactly(std::string_view plainNumber, double& value);

}  // namespace luminex

#endif
