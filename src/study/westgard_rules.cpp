/*
 * Converts lists of rule names to bit masks and back, and finds which rules each point of a series
 * breaks. One table of bits and names serves both conversions. Judging first drops values that are
 * not finite, then tests each remaining point together with those just before it, and applies the
 * caller's choice of rules last.
 */
#include "study/westgard_rules.h"

#include <cctype>
#include <cmath>
#include <cstddef>

namespace luminex {

namespace {

struct RuleName {
    unsigned rule;
    const char* name;
};
// The order here is the order in which ruleNames lists the names. A new rule also has to join
// kEveryRule and the message in parseRules.
const RuleName kRuleNames[] = {{kRule1_2s, "1-2s"}, {kRule1_3s, "1-3s"}, {kRule2_2s, "2-2s"},
                               {kRuleR_4s, "R-4s"}, {kRule4_1s, "4-1s"}, {kRule10_x, "10-x"}};

std::string lowered(std::string text) {
    for (char& c : text) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// True when the `count` points ending at `last` all satisfy `holds`.
template <typename Holds>
bool lastPointsAll(const std::vector<double>& points, std::size_t last, std::size_t count, Holds holds) {
    // Adding to `last` rather than subtracting `count` avoids unsigned wrap-around: with count 4,
    // last 2 stops here, while last 3 tests points 0 to 3.
    if (last + 1 < count) {
        return false;
    }
    for (std::size_t k = last + 1 - count; k <= last; ++k) {
        if (!holds(points[k])) {
            return false;
        }
    }
    return true;
}

}  // namespace

Status parseRules(const std::string& text, unsigned& rules) {
    unsigned chosen = 0;
    std::size_t from = 0;
    // The bound includes the end of the text, so an empty list or a trailing comma, as in "1-2s,",
    // yields one empty item, which is refused as unknown.
    while (from <= text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::string item =
            trimmed(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        bool known = false;
        if (lowered(item) == "all") {
            chosen |= kEveryRule;
            known = true;
        }
        for (const RuleName& rule : kRuleNames) {
            if (lowered(item) == lowered(rule.name)) {
                chosen |= rule.rule;
                known = true;
            }
        }
        if (!known) {
            return Status::failure("'" + item +
                                   "' is not a rule; the rules are 1-2s, 1-3s, 2-2s, R-4s, 4-1s, 10-x and all");
        }
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    // Assigned only once every item is known, so a failure leaves the caller's mask alone.
    rules = chosen;
    return {};
}

std::string ruleNames(unsigned rules) {
    std::string names;
    for (const RuleName& rule : kRuleNames) {
        if ((rules & rule.rule) != 0) {
            names += names.empty() ? "" : ", ";
            names += rule.name;
        }
    }
    return names;
}

std::vector<unsigned> judgeSeries(const std::vector<double>& distances, unsigned rules) {
    std::vector<unsigned> broken(distances.size(), 0);
    // The points that are numbers, with where each came from.
    std::vector<double> points;
    std::vector<std::size_t> origin;
    for (std::size_t k = 0; k < distances.size(); ++k) {
        if (std::isfinite(distances[k])) {
            points.push_back(distances[k]);
            origin.push_back(k);
        }
    }
    // Both limits are given as positive numbers and compared strictly: a point at exactly 2.0 is
    // not beyond 2, and one at 0.0 ends a run on either side.
    const auto above = [](double limit) { return [limit](double z) { return z > limit; }; };
    const auto below = [](double limit) { return [limit](double z) { return z < -limit; }; };
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double z = points[k];
        unsigned here = 0;
        if (std::fabs(z) > 2.0) {
            here |= kRule1_2s;
        }
        if (std::fabs(z) > 3.0) {
            here |= kRule1_3s;
        }
        // Each side is tested separately: 2.5 then 2.1 breaks this rule, 2.5 then -2.1 breaks R-4s
        // instead.
        if (lastPointsAll(points, k, 2, above(2.0)) || lastPointsAll(points, k, 2, below(2.0))) {
            here |= kRule2_2s;
        }
        if (k >= 1 && ((z > 2.0 && points[k - 1] < -2.0) || (z < -2.0 && points[k - 1] > 2.0))) {
            here |= kRuleR_4s;
        }
        if (lastPointsAll(points, k, 4, above(1.0)) || lastPointsAll(points, k, 4, below(1.0))) {
            here |= kRule4_1s;
        }
        if (lastPointsAll(points, k, 10, above(0.0)) || lastPointsAll(points, k, 10, below(0.0))) {
            here |= kRule10_x;
        }
        // For 2.5, NaN, 2.1 the kept points come from places 0 and 2, so the second one's 1-2s and
        // 2-2s go to element 2 and element 1 stays 0.
        broken[origin[k]] = here & rules;
    }
    return broken;
}

}  // namespace luminex
