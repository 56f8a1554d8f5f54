#ifndef LUMINEX_PREP_REPORT_COUNTED_H
#define LUMINEX_PREP_REPORT_COUNTED_H

#include <cstddef>
#include <string>

namespace luminex {

// A count as the programs' messages and summaries say it: "1 analyte",
// "2 analytes". `word` is the singular of a noun whose plural adds "s".
inline std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace luminex

#endif
