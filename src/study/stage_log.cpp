#include "study/stage_log.h"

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

}  // namespace luminex
