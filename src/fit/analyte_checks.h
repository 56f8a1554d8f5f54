#ifndef LUMINEX_PREP_FIT_ANALYTE_CHECKS_H
#define LUMINEX_PREP_FIT_ANALYTE_CHECKS_H

#include <cstddef>
#include <string>
#include <vector>

#include "fit/plate_checks.h"

namespace luminex {

// What a finding's value is counted in: qc.txt's Unit column names it.
enum class CheckUnit {
    Percent,        // "%"
    Beads,          // "beads"
    Reading,        // the plate's statistic (as plate.txt names it)
    Concentration,  // the analyte's unit of concentration
    RSquared,       // "R2": a curve's coefficient of determination
};

// One check that failed (or warns), as qc.txt lists it.
struct CheckFinding {
    std::string check;  // the check's name, as kLowBeads
    std::string id;
    std::string name;
    std::string well;  // one well, or the wells of a sample joined by commas
    // What was judged, a number as written or computed (17 significant
    // digits); empty where there is no number (a control without a
    // concentration).
    std::string value;
    CheckUnit unit = CheckUnit::Reading;
    std::string threshold;  // what it was judged against
    CheckVerdict verdict = CheckVerdict::Fail;
};

// What the plate's checks found for one analyte.
struct AnalyteChecks {
    std::vector<CheckFinding> findings;
    // Per value of the analyte (as AnalyteResult::values): the checks it
    // fails, joined by ", ", as concentrations.txt's QC column says.
    std::vector<std::string> valueChecks;
    bool hasBackground = false;
    double backgroundMean = 0;  // of the background wells' values
    std::size_t controlsPassed = 0;
    std::size_t controlsJudged = 0;
    bool toBeRepeated = false;
    bool beadsCounted = false;  // the plate's bead counts were known, so the plate rule was judged
};

}  // namespace luminex

#endif
