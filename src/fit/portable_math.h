#ifndef LUMINEX_PREP_FIT_PORTABLE_MATH_H
#define LUMINEX_PREP_FIT_PORTABLE_MATH_H

#include <portable_libm.h>

namespace luminex {

// The elementary functions of the fit, from one implementation (musl's)
// compiled into this program, so that Linux, Windows and the page round the
// last bit alike; each C library's own std::exp, std::log and std::pow do
// not. Their results are correctly rounded or within one unit in the last
// place, with the C library's special values (exp(-inf) = 0, log(0) = -inf,
// log of a negative number NaN, and so on). Pure; safe from any thread.
// std::sqrt needs no such copy: IEEE arithmetic rounds it exactly.
inline double portableExp(double x) { return portable_libm_exp(x); }
inline double portableExpm1(double x) { return portable_libm_expm1(x); }
inline double portableLog(double x) { return portable_libm_log(x); }
inline double portableLog1p(double x) { return portable_libm_log1p(x); }
inline double portableLog10(double x) { return portable_libm_log10(x); }
inline double portablePow(double x, double y) { return portable_libm_pow(x, y); }

}  // namespace luminex

#endif
