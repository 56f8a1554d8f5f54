/*
 * Looks the quantile up for up to 30 degrees of freedom and beyond that computes it from a series
 * in 1/v.
 */
#include "fit/student_quantile.h"

namespace luminex {

double studentQuantile975(std::size_t degreesOfFreedom) {
    // Exact values (to double precision) for few degrees of freedom, where
    // the expansion below is poor.
    static const double table[] = {
        12.706204736432095, 4.302652729911275,  3.182446305284263,  2.7764451051977987, 2.5705818366147395,
        2.4469118487916806, 2.3646242510102993, 2.3060041350333704, 2.2621571627409915, 2.2281388519649385,
        2.200985160082949,  2.1788128296634177, 2.1603686564610127, 2.1447866879169273, 2.131449545559323,
        2.1199052992210112, 2.1098155778331806, 2.10092204024096,   2.093024054408263,  2.0859634472658364,
        2.079613844727662,  2.0738730679040147, 2.0686576104190406, 2.0638985616280205, 2.059538552753294,
        2.055529438642871,  2.0518305164802833, 2.048407141795244,  2.045229642132703,  2.0422724563012373,
    };
    constexpr std::size_t tableSize = sizeof table / sizeof table[0];
    // Entry 0 stands for 1 degree of freedom, so 10 reads table[9], 2.228. Zero would pass this
    // test and index outside the table, hence the precondition.
    if (degreesOfFreedom <= tableSize)
        return table[degreesOfFreedom - 1];
    // The Cornish-Fisher expansion about the normal quantile z (Abramowitz
    // and Stegun 26.7.5).
    const double z = 1.959963984540054;
    const double z2 = z * z;
    // The coefficients g1 to g4 depend on z alone.
    const double g1 = (z2 + 1.0) * z / 4.0;
    const double g2 = ((5.0 * z2 + 16.0) * z2 + 3.0) * z / 96.0;
    const double g3 = (((3.0 * z2 + 19.0) * z2 + 17.0) * z2 - 15.0) * z / 384.0;
    const double g4 = ((((79.0 * z2 + 776.0) * z2 + 1482.0) * z2 - 1920.0) * z2 - 945.0) * z / 92160.0;
    const double v = static_cast<double>(degreesOfFreedom);
    // Nested form of z + g1/v + g2/v^2 + g3/v^3 + g4/v^4. For v = 31 the first correction is about
    // 0.0765 and the result about 2.0395.
    return z + (g1 + (g2 + (g3 + g4 / v) / v) / v) / v;
}

}  // namespace luminex
