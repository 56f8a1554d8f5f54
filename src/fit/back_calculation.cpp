/*
 * Reads one measured value off an analyte's curve and gives it a concentration, one flag and,
 * where they apply, a recovery and an interval. Values that cannot have a concentration leave
 * early with their flag alone. For the rest the flag is settled before the interval is computed,
 * because a failed interval may set the flag only where nothing else has.
 */
#include "fit/back_calculation.h"

namespace luminex {

const char* flagText(ValueFlag flag) {
    switch (flag) {
        case ValueFlag::None:
            return "";
        case ValueFlag::Missing:
            return "missing";
        case ValueFlag::BeyondLowConcentrations:
            return "<";
        case ValueFlag::BeyondHighConcentrations:
            return ">";
        case ValueFlag::Hook:
            return "hook";
        case ValueFlag::Extrapolated:
            return "extrapolated";
        case ValueFlag::BelowLloq:
            return "below LLOQ";
        case ValueFlag::AboveUloq:
            return "above ULOQ";
        case ValueFlag::NoLimits:
            return "no LOQ";
        case ValueFlag::NoInterval:
            return "no interval";
        case ValueFlag::NoCurve:
            return "no curve";
    }
    return "";
}

BackCalculated backCalculate(const CurveInUse& curve, const CurveFit* fit, const MeasuredValue& value,
                             double dilution) {
    BackCalculated result;
    // Comes before the curve test, so an unreadable cell is flagged Missing even when the analyte
    // has no curve.
    if (!value.isNumber) {
        result.flag = ValueFlag::Missing;
        return result;
    }
    if (!curve.present) {
        result.flag = ValueFlag::NoCurve;
        return result;
    }
    const CurveInverse inverse = invertCurve(curve.curve, value.value);
    if (inverse.side == CurveSide::BeyondLowConcentrations) {
        result.flag = ValueFlag::BeyondLowConcentrations;
        return result;
    }
    if (inverse.side == CurveSide::BeyondHighConcentrations) {
        result.flag = ValueFlag::BeyondHighConcentrations;
        return result;
    }
    // Range and limits are compared with the undiluted concentration, the scale the standards are
    // on. With a top standard of 1000 and a dilution of 100, a reading at 20 is reported as 2000
    // and is still not Extrapolated.
    const double undiluted = inverse.concentration;
    const double factor = value.role == MeasurementRole::Standard ? 1.0 : dilution;
    result.hasConcentration = true;
    result.concentration = undiluted * factor;
    // Judged on the reading itself, not on its concentration, and a reading equal to hookValue
    // counts as hooked. The order of this chain is the precedence of the flags.
    if (curve.hooked && (curve.hookRising ? value.value >= curve.hookValue : value.value <= curve.hookValue)) {
        result.flag = ValueFlag::Hook;
    } else if (curve.hasRange && (undiluted < curve.lowestStandard || undiluted > curve.highestStandard)) {
        result.flag = ValueFlag::Extrapolated;
    } else if (curve.limits.found && undiluted < curve.limits.lower) {
        result.flag = ValueFlag::BelowLloq;
    } else if (curve.limits.found && undiluted > curve.limits.upper) {
        result.flag = ValueFlag::AboveUloq;
    } else if (curve.hasRange && !curve.limits.found) {
        result.flag = ValueFlag::NoLimits;
    }
    if (value.role == MeasurementRole::Standard && value.hasExpected) {
        result.hasRecovery = true;
        // Uses the undiluted concentration: 45 read back for an expected 50 gives 90.
        result.recovery = 100.0 * undiluted / value.expected;
    }
    if (fit != nullptr) {
        // Each value is a single reading, hence 1 replicate. Both ends are scaled by the same
        // factor as the concentration, so the interval stays around it.
        const ConcentrationInterval interval = concentrationInterval(*fit, value.value, 1);
        if (interval.valid) {
            result.hasInterval = true;
            result.low = interval.low * factor;
            result.high = interval.high * factor;
        } else if (result.flag == ValueFlag::None) {
            result.flag = ValueFlag::NoInterval;
        }
    }
    return result;
}

}  // namespace luminex
