#ifndef LUMINEX_PREP_IMPORT_STANDARD_LEVELS_H
#define LUMINEX_PREP_IMPORT_STANDARD_LEVELS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace luminex {

// A sample that a name pattern made a standard (or a control), with what is
// known of its place in the series.
struct LevelCandidate {
    std::string_view name;
    bool hasLevelText = false;  // the pattern's capture group matched
    std::string levelText;
    double dilution = 0;       // 0: not known
    double concentration = 0;  // 0: not known
    unsigned long level = 0;   // the result: 1 for the top of the series
};

// Numbers `candidates` (distinct names): a capture group's digits give the
// level as written; without one, levels count from 1 by falling
// concentration where every candidate's is known, else by rising dilution
// where every candidate's is known. Fails, naming `option`, when no levels
// can be given (a group that matched no number, neither known for every
// candidate, two candidates at one concentration or dilution).
Status numberLevels(std::vector<LevelCandidate>& candidates, const std::string& option);

}  // namespace luminex

#endif
