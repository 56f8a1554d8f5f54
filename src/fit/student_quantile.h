#ifndef LUMINEX_PREP_FIT_STUDENT_QUANTILE_H
#define LUMINEX_PREP_FIT_STUDENT_QUANTILE_H

#include <cstddef>

namespace luminex {

// The 97.5% quantile of Student's t distribution with this many degrees of
// freedom (the half-width factor of a two-sided 95% interval), to a relative
// 2e-8 or better. REQUIRES: degreesOfFreedom >= 1.
double studentQuantile975(std::size_t degreesOfFreedom);

}  // namespace luminex

#endif
