#ifndef LUMINEX_PREP_FIT_PLATE_CHECKS_H
#define LUMINEX_PREP_FIT_PLATE_CHECKS_H

#include <cstddef>
#include <string>
#include <vector>

namespace luminex {

// The checks a lab runs on every plate before it trusts a concentration,
// each as a pure function of the numbers it needs, so the fitter, its
// tests and the page share them. Every threshold is a setting.
struct CheckThresholds {
    double beadsFailBelow = 35;
    double beadsWarnBelow = 50;
    double cvAbove = 100;  // replicate %CV is judged only where the mean value is above this
    double targetCvPercent = 15;
    double standardCvPercent = 20;  // standards and controls
    double recoveryLow = 70;
    double recoveryHigh = 130;
    double backgroundAbove = 100;
    double repeatFraction = 0.30;  // of an analyte's wells failing the bead count
    double rSquaredBelow = 0.98;   // a curve's R2 below this is a poor fit
};

enum class CheckVerdict { Pass, Warn, Fail };

// The names the findings carry in `QC` and `qc.txt`.
constexpr const char* kLowBeads = "low beads";
constexpr const char* kHighCv = "high CV";
constexpr const char* kRecovery = "recovery";
constexpr const char* kBackground = "background";
constexpr const char* kOutOfOrder = "out of order";
constexpr const char* kHook = "high-dose hook";
constexpr const char* kControlRange = "control range";
constexpr const char* kPoorFit = "poor fit";
constexpr const char* kOutweighs = "outweighs the curve";

// A bead count of one well and analyte: fail below beadsFailBelow, warn
// below beadsWarnBelow.
CheckVerdict checkBeadCount(double beads, const CheckThresholds& thresholds);

// The %CV (sample standard deviation over mean, in percent) of a sample's
// replicate values; `valid` false for fewer than two values or a mean that
// is not positive.
struct ReplicateSpread {
    bool valid = false;
    double mean = 0;
    double cvPercent = 0;
};
ReplicateSpread replicateSpread(const std::vector<double>& values);
// Fails a spread above the role's limit, where the mean is above cvAbove.
CheckVerdict checkReplicateCv(const ReplicateSpread& spread, bool isTarget, const CheckThresholds& thresholds);

// A standard's recovery (100 × back-fitted / expected) outside the range.
CheckVerdict checkRecovery(double recoveryPercent, const CheckThresholds& thresholds);

// A background well's value above backgroundAbove.
CheckVerdict checkBackground(double value, const CheckThresholds& thresholds);

// The levels of a series whose mean breaks its direction. `means` holds
// each level's mean value in order of rising concentration; `rising` says
// which way the fitted curve goes. A level is out of order when its mean
// does not lie beyond the previous level's in that direction. The top
// levels that fall back are the high-dose hook instead: a run of levels at
// the top of the series, each back on the one below it.
struct SeriesOrder {
    std::vector<std::size_t> outOfOrder;  // indexes into `means`
    std::vector<std::size_t> hook;        // the levels of the hook, rising
};
SeriesOrder checkSeriesOrder(const std::vector<double>& means, bool rising);

// A curve is a poor fit when its R2 is below rSquaredBelow, or when more
// than a third of its standard levels fail recovery.
CheckVerdict checkCurveRSquared(double rSquared, const CheckThresholds& thresholds);
CheckVerdict checkLevelsFailingRecovery(std::size_t failing, std::size_t levels);

// A control's back-calculated concentration against its range [low, high].
CheckVerdict checkControl(double concentration, double low, double high);

// An analyte is to be repeated when repeatFraction or more of its wells
// fail the bead count.
bool plateToBeRepeated(std::size_t failingWells, std::size_t wells, const CheckThresholds& thresholds);

}  // namespace luminex

#endif
