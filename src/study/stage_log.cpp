/*
 * Picks messages out of a stage's captured console text and rewrites the folder paths in it. Both
 * searches share one scan over the lines that begin with the program's name, and differ in the
 * test they pass to it. Both path functions share one replacement pass and take the prefix to look
 * for from pathInFolder().
 */
#include "study/stage_log.h"

#include <optional>
#include <string_view>

#include "platform/env.h"

namespace luminex {

namespace {

// What the first line of `text` that `programName` wrote ("PROGRAM: ...")
// says after its name, among the lines for which `wanted` holds of that.
template <typename Wanted>
std::optional<std::string_view> firstSaid(std::string_view text, const std::string& programName, Wanted wanted) {
    const std::string prefix = programName + ": ";
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            // A last line without a line break counts too.
            end = text.size();
        }
        const std::string_view line = text.substr(begin, end - begin);
        if (line.compare(0, prefix.size(), prefix) == 0 && wanted(line.substr(prefix.size()))) {
            return line.substr(prefix.size());
        }
        begin = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::string firstExplanation(const std::string& text, const std::string& programName, const std::string& otherwise) {
    const std::optional<std::string_view> said = firstSaid(text, programName, [](std::string_view) { return true; });
    return said ? std::string(*said) : otherwise;
}

std::string firstWarning(const std::string& text, const std::string& programName) {
    // "FILE:LINE: warning: ..." or "FILE: warning: ..." or "warning: ...".
    const std::optional<std::string_view> said = firstSaid(text, programName, [](std::string_view words) {
        // In "a.csv:3: warning: x" the word is at 9 and follows ": ", so it counts; in "no
        // warning: x" it does not.
        const std::size_t at = words.find("warning: ");
        return at == 0 || (at != std::string_view::npos && at >= 2 && words.compare(at - 2, 2, ": ") == 0);
    });
    return said ? std::string(*said) : std::string();
}

std::string replacedEverywhere(const std::string& text, const std::string& prefix, const std::string& with) {
    // An empty prefix is found at every position without moving on, so the loop would never end.
    if (prefix.empty()) {
        return text;
    }
    std::string shown;
    std::size_t from = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, from)) {
        shown.append(text, from, at - from);
        shown += with;
        // The search resumes after the match in the original text, so what was put in is never
        // searched again.
        from = at + prefix.size();
    }
    shown.append(text, from, std::string::npos);
    return shown;
}

std::string withinFolder(const std::string& text, const std::string& folder) {
    return folder.empty() ? text : replacedEverywhere(text, pathInFolder(folder, ""), "");
}

std::string withFolderSlashed(const std::string& text, const std::string& folder) {
    if (folder.empty()) {
        return text;
    }
    // Joining two one-letter names puts the system's separator at index 1.
    const char separator = pathInFolder("a", "b")[1];
    std::string slashed = pathInFolder(folder, "");
    for (char& c : slashed) {
        c = c == separator ? '/' : c;
    }
    return replacedEverywhere(text, pathInFolder(folder, ""), slashed);
}

}  // namespace luminex
