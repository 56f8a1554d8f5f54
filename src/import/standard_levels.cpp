/*
 * Numbers the standards of a series, either as their names say or by ranking them. Captured digits
 * are read first and settle the matter only when every candidate has them; otherwise all are
 * ranked by concentration, or failing that by dilution, and any captured levels are overwritten.
 * Two equal keys make the ranking fail, since the order would be a guess.
 */
#include "import/standard_levels.h"

#include <algorithm>
#include <numeric>

#include "import/digits.h"
#include "import/dilution_series.h"
#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// Orders the candidates by `key`, falling or rising, and numbers them from
// 1. False (with `tie` the two names) when two share a key.
template <typename Key>
bool numberBy(std::vector<LevelCandidate>& candidates, Key key, bool falling, std::string& tie) {
    // Sorts indices and not the candidates, whose order the caller keeps. Concentrations 100, 400,
    // 25, falling, give the order 1, 0, 2 and so the levels 2, 1, 3.
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return falling ? key(candidates[a]) > key(candidates[b]) : key(candidates[a]) < key(candidates[b]);
    });
    for (std::size_t at = 0; at < order.size(); ++at) {
        // Equal keys are neighbours once sorted, so looking one back finds every tie. Levels
        // before the tie are already written by then.
        if (at > 0 && key(candidates[order[at]]) == key(candidates[order[at - 1]])) {
            tie = quoted(candidates[order[at - 1]].name) + " and " + quoted(candidates[order[at]].name);
            return false;
        }
        candidates[order[at]].level = at + 1;
    }
    return true;
}

}  // namespace

Status numberLevels(std::vector<LevelCandidate>& candidates, const std::string& option) {
    bool allGrouped = !candidates.empty();
    for (LevelCandidate& candidate : candidates) {
        if (!candidate.hasLevelText) {
            allGrouped = false;
            continue;
        }
        // Nine digits at most, so the value fits an unsigned long even where that has 32 bits.
        if (!isAllDigits(candidate.levelText) || candidate.levelText.size() > 9 ||
            !readCount(candidate.levelText, candidate.level)) {
            return Status::failure(option + " gives " + quoted(candidate.name) + " the level " +
                                   quoted(candidate.levelText) + ", which is not a level number");
        }
    }
    if (allGrouped) {
        return {};
    }
    const auto allKnown = [&](double LevelCandidate::*field) {
        return std::all_of(candidates.begin(), candidates.end(),
                           [&](const LevelCandidate& candidate) { return candidate.*field > 0; });
    };
    std::string tie;
    // A tie here fails at once, without trying the dilutions. An empty list also ends here, as a
    // success, since all_of holds for no candidates.
    if (allKnown(&LevelCandidate::concentration)) {
        if (numberBy(
                candidates, [](const LevelCandidate& c) { return c.concentration; }, true, tie)) {
            return {};
        }
        return Status::failure(option + " has no capture group for the level, and " + tie +
                               " have the same expected concentration, so their order is not known");
    }
    // Rising, because the least diluted standard is the top of the series and gets level 1.
    if (allKnown(&LevelCandidate::dilution)) {
        if (numberBy(
                candidates, [](const LevelCandidate& c) { return c.dilution; }, false, tie)) {
            return {};
        }
        return Status::failure(option + " has no capture group for the level, and " + tie +
                               " have the same dilution, so their order is not known");
    }
    return Status::failure(
        option +
        " has no capture group for the level number, and neither the expected concentrations nor the dilutions "
        "of all its standards are known to order them; add a group, as in 'Standard(\\d+)', or give a layout "
        "with their dilutions");
}

}  // namespace luminex
