#include "study/stage_log.h"

#include <string_view>

#include "platform/env.h"

namespace luminex {

std::string firstExplanation(const std::string& text, const std::string& programName, const std::string& otherwise) {
    const std::string prefix = programName + ": ";
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (text.compare(begin, prefix.size(), prefix) == 0) {
            return text.substr(begin + prefix.size(), end - begin - prefix.size());
        }
        begin = end + 1;
    }
    return otherwise;
}

std::string firstWarning(const std::string& text, const std::string& programName) {
    const std::string prefix = programName + ": ";
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + begin, end - begin);
        // "FILE:LINE: warning: ..." or "FILE: warning: ..." or "warning: ...".
        if (line.compare(0, prefix.size(), prefix) == 0) {
            const std::string_view said = line.substr(prefix.size());
            const std::size_t at = said.find("warning: ");
            if (at == 0 || (at != std::string_view::npos && at >= 2 && said.compare(at - 2, 2, ": ") == 0)) {
                return std::string(said);
            }
        }
        begin = end + 1;
    }
    return {};
}

std::string replacedEverywhere(const std::string& text, const std::string& prefix, const std::string& with) {
    if (prefix.empty()) {
        return text;
    }
    std::string shown;
    std::size_t from = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, from)) {
        shown.append(text, from, at - from);
        shown += with;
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
    const char separator = pathInFolder("a", "b")[1];
    std::string slashed = pathInFolder(folder, "");
    for (char& c : slashed) {
        c = c == separator ? '/' : c;
    }
    return replacedEverywhere(text, pathInFolder(folder, ""), slashed);
}

}  // namespace luminex
