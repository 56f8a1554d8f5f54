/*
 * Runs judgeSeries on short series of distances and compares its bits, point by point, with those
 * written beside each series. A rule's bit is expected at the point that completes the pattern,
 * not at the earlier points leading up to it. Further tests narrow the choice of rules and check
 * how a list of rule names is read, named and refused.
 */
#include "study/westgard_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace luminex {
namespace {

// Ordered comparisons with NaN are false, so a gap lies beyond no limit and on neither side of the
// mean.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// A series of distances from the guide mean, in SDs, and the rules each
// point breaks, with every rule chosen.
struct SeriesCase {
    const char* what;
    std::vector<double> distances;
    // One entry per distance, gaps included: the vectors are compared whole, so a missing entry
    // fails the case.
    std::vector<unsigned> broken;
};

const SeriesCase kCases[] = {
    {"inside 2 SD breaks nothing", {0, 1.9, -1.9, 0.5}, {0, 0, 0, 0}},
    {"exactly 2 SD is not beyond it", {2.0, -2.0}, {0, 0}},
    {"beyond 2 SD warns", {0, 2.1, 0}, {0, kRule1_2s, 0}},
    {"beyond 3 SD", {-3.1}, {kRule1_2s | kRule1_3s}},
    {"two beyond 2 SD on one side", {2.5, 2.5}, {kRule1_2s, kRule1_2s | kRule2_2s}},
    {"two beyond 2 SD below", {-2.5, -2.2}, {kRule1_2s, kRule1_2s | kRule2_2s}},
    {"two beyond 2 SD apart by a point within", {2.5, 0, 2.5}, {kRule1_2s, 0, kRule1_2s}},
    {"a range of 4 SD across the mean", {2.5, -2.5}, {kRule1_2s, kRule1_2s | kRuleR_4s}},
    {"a range of 4 SD on one side is no R-4s", {3.5, -0.6}, {kRule1_2s | kRule1_3s, 0}},
    {"four beyond 1 SD on one side", {1.5, 1.5, 1.5, 1.5, 1.5}, {0, 0, 0, kRule4_1s, kRule4_1s}},
    {"four beyond 1 SD, but not on one side", {1.5, -1.5, 1.5, 1.5}, {0, 0, 0, 0}},
    {"ten on one side of the mean",
     {0.1, 0.2, 0.3, 0.4, 0.5, 0.5, 0.4, 0.3, 0.2, 0.1, 0.1},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, kRule10_x, kRule10_x}},
    {"nine on one side, then one across", {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0.1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"a gap is no point: the series closes over it", {2.5, kGap, 2.5}, {kRule1_2s, 0, kRule1_2s | kRule2_2s}},
};

TEST(WestgardRules, EachSeriesBreaksTheRulesItsPointsComplete) {
    for (const SeriesCase& c : kCases) {
        EXPECT_EQ(judgeSeries(c.distances, kEveryRule), c.broken) << c.what;
    }
}

TEST(WestgardRules, OnlyTheChosenRulesAreJudged) {
    const std::vector<double> distances{2.5, 3.5};
    // With every rule chosen, 2.5 then 3.5 would also break 1-2s and 2-2s; here only the 1-3s bit
    // may appear.
    EXPECT_EQ(judgeSeries(distances, kRule1_3s), (std::vector<unsigned>{0, kRule1_3s}));
    EXPECT_EQ(judgeSeries(distances, 0), (std::vector<unsigned>{0, 0}));
}

TEST(WestgardRules, RuleListsAreReadInAnyCaseAndNamedInOneOrder) {
    unsigned rules = 0;
    EXPECT_TRUE(parseRules("r-4s, 1-3S,10-x", rules).ok());
    EXPECT_EQ(rules, kRuleR_4s | kRule1_3s | kRule10_x);
    EXPECT_EQ(ruleNames(rules), "1-3s, R-4s, 10-x");
    EXPECT_TRUE(parseRules("all", rules).ok());
    EXPECT_EQ(rules, kEveryRule);
    // Starts from a rule the list does not name, so keeping the valid 1-3s before refusing 2-3s
    // would show.
    rules = kRule1_2s;
    EXPECT_FALSE(parseRules("1-3s,2-3s", rules).ok());
    EXPECT_EQ(rules, kRule1_2s) << "a list with an unknown rule changes nothing";
    EXPECT_FALSE(parseRules("", rules).ok());
}

}  // namespace
}  // namespace luminex
