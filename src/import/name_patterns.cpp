#include "import/name_patterns.h"

// GCC 12 warns of uninitialised members inside libstdc++'s own <regex> when
// it inlines the expression compiler at -O2 with the sanitizers; the
// warning is about the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>

namespace luminex {

struct RolePatterns::Compiled {
    std::regex expression;
};

const char* patternOptionOf(SampleRole role) {
    switch (role) {
        case SampleRole::Standard:
            return "--standards";
        case SampleRole::Control:
            return "--controls";
        case SampleRole::Background:
            return "--backgrounds";
        case SampleRole::Target:
            break;
    }
    return "--targets";
}

Status RolePatterns::add(SampleRole role, const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const std::string option = patternOptionOf(role);
    // std::regex reports a malformed expression only by throwing; this is
    // the one place it is caught, and it never escapes.
    auto compiled = std::make_shared<Compiled>();
    std::regex& expression = compiled->expression;
    try {
        expression.assign(text, std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error& error) {
        return Status::failure(option + " " + text + ": not a regular expression (" + error.what() + ")");
    }
    const std::size_t groups = expression.mark_count();
    if (groups > 1) {
        return Status::failure(
            option + " " + text + ": " + std::to_string(groups) +
            " capture groups; at most one may give the level number (write (?:...) for a group that does not)");
    }
    const bool levelled = role == SampleRole::Standard || role == SampleRole::Control;
    if (groups == 1 && !levelled) {
        return Status::failure(option + " " + text +
                               ": a capture group gives a level number, which only standards and controls have");
    }
    patterns_.push_back({role, option, text, std::move(compiled), groups == 1});
    return {};
}

RolePatterns::Match RolePatterns::match(std::string_view name) const {
    Match found;
    std::match_results<std::string_view::const_iterator> groups;
    for (std::size_t at = 0; at < patterns_.size(); ++at) {
        const Pattern& pattern = patterns_[at];
        if (!std::regex_match(name.begin(), name.end(), groups, pattern.expression->expression)) {
            continue;
        }
        found.matched = true;
        found.role = pattern.role;
        found.pattern = at;
        if (pattern.hasGroup && groups[1].matched) {
            found.hasLevelText = true;
            found.levelText = groups[1].str();
        }
        return found;
    }
    return found;
}

}  // namespace luminex
