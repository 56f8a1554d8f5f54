/* Not part of musl. Every function and table here gets a name of its own, so
   that this copy never clashes with, or is replaced by, the C library's
   (emscripten's libc is musl too and has the same internal names). Included
   after <math.h>, so the C library's own declarations keep their names. */
#ifndef PORTABLE_NAMES_H
#define PORTABLE_NAMES_H

#define exp portable_libm_exp
#define log portable_libm_log
#define pow portable_libm_pow
#define log10 portable_libm_log10
#define log1p portable_libm_log1p
#define expm1 portable_libm_expm1

#define __exp_data portable_libm_exp_data
#define __log_data portable_libm_log_data
#define __pow_log_data portable_libm_pow_log_data

#define __math_xflow portable_libm_math_xflow
#define __math_uflow portable_libm_math_uflow
#define __math_oflow portable_libm_math_oflow
#define __math_divzero portable_libm_math_divzero
#define __math_invalid portable_libm_math_invalid

#endif
