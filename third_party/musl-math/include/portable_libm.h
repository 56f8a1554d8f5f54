/* Not part of musl: the declarations of this copy's functions under their
   own names. Each gives the same bits on every target it is built for, as
   long as the library is compiled without fast-math and without contraction
   (its CMakeLists.txt sees to that). Pure functions of their argument; safe
   to call from any number of threads at once. */
#ifndef PORTABLE_LIBM_H
#define PORTABLE_LIBM_H

#ifdef __cplusplus
extern "C" {
#endif

double portable_libm_exp(double x);
double portable_libm_log(double x);
double portable_libm_pow(double x, double y);
double portable_libm_log10(double x);
double portable_libm_log1p(double x);
double portable_libm_expm1(double x);

#ifdef __cplusplus
}
#endif

#endif
