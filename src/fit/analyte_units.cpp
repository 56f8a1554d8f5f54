/*
 * Finds the units row of an expected concentration file from gaps in the line numbers, then
 * answers whether an analyte's unit is the relative one.
 */
#include "fit/analyte_units.h"

#include <string_view>

namespace luminex {

namespace {

constexpr std::size_t kFirstAnalyteColumn = 3;
constexpr std::string_view kRelativeUnit = "1/dilution";

std::string_view withoutOuterSpaces(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

AnalyteUnits unitsFromConcentrationTable(const TabTable& table) {
    AnalyteUnits units;
    // Blank lines are left out of the table, so the header is the first
    // line that does not follow its predecessor directly.
    std::size_t expected = 1;
    for (std::size_t at = 0; at < table.lines.size(); ++at) {
        if (table.lines[at].line == expected) {
            ++expected;
            continue;
        }
        // A blank line after the header, or the end of the file, means there is no units row;
        // without this test a data row would be read as units.
        if (at + 1 >= table.lines.size() || table.lines[at + 1].line != table.lines[at].line + 1) {
            return units;
        }
        const TabLine& header = table.lines[at];
        const TabLine& row = table.lines[at + 1];
        for (std::size_t column = kFirstAnalyteColumn; column < header.cells.size() && column < row.cells.size();
             ++column) {
            // For an analyte named in two columns, emplace keeps the unit of the first.
            units.byAnalyte.emplace(header.cells[column], std::string(withoutOuterSpaces(row.cells[column])));
        }
        return units;
    }
    return units;
}

bool hasRelativeUnits(const AnalyteUnits& units, const std::string& analyte) {
    const auto found = units.byAnalyte.find(analyte);
    return found != units.byAnalyte.end() && found->second == kRelativeUnit;
}

}  // namespace luminex
