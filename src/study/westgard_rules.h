#ifndef LUMINEX_PREP_STUDY_WESTGARD_RULES_H
#define LUMINEX_PREP_STUDY_WESTGARD_RULES_H

#include <string>
#include <vector>

#include "base/status.h"

namespace luminex {

// The Westgard rules a study judges each metric's series of plates by, as
// bits, so that one point can break several.
enum WestgardRule : unsigned {
    kRule1_2s = 1u << 0,  // one point beyond 2 SD: a warning only
    kRule1_3s = 1u << 1,  // one point beyond 3 SD
    kRule2_2s = 1u << 2,  // two points in a row beyond 2 SD on the same side
    kRuleR_4s = 1u << 3,  // two points in a row, one beyond +2 SD, the other beyond -2 SD
    kRule4_1s = 1u << 4,  // four points in a row beyond 1 SD on the same side
    kRule10_x = 1u << 5,  // ten points in a row on the same side of the mean
};
constexpr unsigned kEveryRule = kRule1_2s | kRule1_3s | kRule2_2s | kRuleR_4s | kRule4_1s | kRule10_x;
// The rules that reject a run; 1-2s only warns.
constexpr unsigned kRejectingRules = kEveryRule & ~kRule1_2s;

// Reads a comma-separated list of rule names ("1-2s,1-3s,2-2s,R-4s,4-1s,10-x",
// in any case, or "all") into `rules`. Fails, leaving `rules` as it was,
// with what is wrong with the text, for a usage error.
Status parseRules(const std::string& text, unsigned& rules);

// The names of the rules set in `rules`, in the order above, separated by
// ", "; empty when none is.
std::string ruleNames(unsigned rules);

// Judges a series of points, each given as its distance from the guide mean
// in guide SDs ((value - mean) / SD), in run order: element k of the result
// holds the rules of `rules` that point k breaks, looking back over the
// points before it (a rule over several points is broken by the point that
// completes it). A point that is not a number breaks nothing and counts as
// no point: the series closes over it.
std::vector<unsigned> judgeSeries(const std::vector<double>& distances, unsigned rules);

}  // namespace luminex

#endif
