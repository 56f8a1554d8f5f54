#include <unordered_set>

#include "run/assay_data_parser.h"

namespace luminex {

bool AssayDataParser::checkAnalyteNames(const Table& fiFirst, const Table& fiSecond, const Table& expFirst,
                                        const Table& expSecond) const {
    // A table without rows has no header to agree with: the file held fewer
    // than two tables.
    if (fiFirst.rows() == 0 || fiSecond.rows() == 0 || expFirst.rows() == 0 || expSecond.rows() == 0) {
        return false;
    }
    // Same bytes up to the line end means the same cells in the same number.
    const std::string_view header = fiFirst[0].text();
    return fiSecond[0].text() == header && expFirst[0].text() == header && expSecond[0].text() == header;
}

AnalyteNames AssayDataParser::extractAnalyteNames(const Table& fiFirst) const {
    AnalyteNames analytes;
    if (fiFirst.rows() == 0) {
        return analytes;
    }
    std::size_t column = 0;
    fiFirst[0].forEachField([&](std::string_view name) {
        if (column++ >= kFirstAnalyteColumn) {
            analytes.emplace_back(name);
        }
    });
    return analytes;
}

std::optional<std::size_t> AssayDataParser::findRepeatedAnalyteName(const AnalyteNames& analytes) const {
    std::unordered_set<std::string_view> seen;
    seen.reserve(analytes.size());
    for (std::size_t index = 0; index < analytes.size(); ++index) {
        if (!seen.insert(analytes[index]).second) {
            return index;
        }
    }
    return std::nullopt;
}

}  // namespace luminex
