/*
 * Rewrites a number's text through a double, and words the refusal for one that is not finite.
 */
#include "import/shown_number.h"

#include <cmath>

#include "import/number_text.h"

namespace luminex {

bool shownNumber(std::string_view text, std::string& shown) {
    double value = 0;
    if (!readNumber(text, value)) {
        shown = std::string(text);
        return true;
    }
    if (!std::isfinite(value)) {
        return false;
    }
    shown = shortestText(value);
    return true;
}

std::string tooLargeNumber(std::string_view text) {
    // Quotes at most 40 bytes, adding "..." only when something was cut.
    return "the number \"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "..." : "") +
           "\" is too large to hold";
}

}  // namespace luminex
