#ifndef LUMINEX_PREP_IMPORT_NAME_PATTERNS_H
#define LUMINEX_PREP_IMPORT_NAME_PATTERNS_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "import/sample_ids.h"

namespace luminex {

// The patterns of --standards, --controls, --backgrounds and --targets:
// regular expressions (ECMAScript, as std::regex has it in every build)
// matched against each whole sample name, ignoring case. For standards and
// controls a first capture group gives the level number.
class RolePatterns {
public:
    // Adds the pattern for `role`; an empty `text` adds nothing. Fails, and
    // adds nothing, when the pattern is refused (not a valid expression,
    // more than one capture group, a group for a role that has no levels).
    Status add(SampleRole role, const std::string& text);

    bool empty() const { return patterns_.empty(); }

    struct Match {
        bool matched = false;
        SampleRole role = SampleRole::Target;
        std::size_t pattern = 0;  // which pattern, in the order they were added
        bool hasLevelText = false;
        std::string levelText;  // what the capture group matched
    };
    // The first pattern, in the order added, that matches the whole `name`.
    Match match(std::string_view name) const;

    // The option that gave pattern number `pattern`, and its text.
    const std::string& optionOf(std::size_t pattern) const { return patterns_[pattern].option; }
    const std::string& textOf(std::size_t pattern) const { return patterns_[pattern].text; }
    std::size_t size() const { return patterns_.size(); }

private:
    // The compiled expression stays inside name_patterns.cpp, the one
    // place that instantiates std::regex.
    struct Compiled;
    struct Pattern {
        SampleRole role;
        std::string option;
        std::string text;
        std::shared_ptr<const Compiled> expression;
        bool hasGroup;
    };
    std::vector<Pattern> patterns_;
};

// The option that sets the pattern of `role`: "--standards" and so on.
const char* patternOptionOf(SampleRole role);

}  // namespace luminex

#endif
