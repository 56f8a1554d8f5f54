/*
 * Draws one analyte's plate as an SVG string, built up piece by piece from the well list. A first
 * pass over the wells settles the grid size, because the width and height stand in the opening
 * tag; a second pass draws a cell for each well that has a place. The colour comes from the bead
 * count and the thresholds, but the outline and cross come from the findings stored in the
 * analyte, so its checks must have been run before the map is drawn.
 */
#include "fit/plate_map.h"

#include <set>

#include "fit/markup_text.h"
#include "numbers/number_text.h"
#include "tables/row.h"

namespace luminex {

namespace {

// The margin leaves room for the column numbers above and the row letters on the left. Cell
// positions, labels and the overall size all derive from these three, in SVG user units.
constexpr int kCellWidth = 38;
constexpr int kCellHeight = 30;
constexpr int kMargin = 22;

// Row and column (from 0) of "A1" or "2,A1"; false for anything else.
bool placeOf(const std::string& well, int& row, int& column) {
    const std::size_t comma = well.find(',');
    const std::string name = comma == std::string::npos ? well : well.substr(comma + 1);
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'P') {
        return false;
    }
    int number = 0;
    for (std::size_t at = 1; at < name.size(); ++at) {
        // The size of `number` is tested before another digit is taken, so it never exceeds 999
        // and a long run of digits cannot overflow the int.
        if (name[at] < '0' || name[at] > '9' || number > 99) {
            return false;
        }
        number = number * 10 + (name[at] - '0');
    }
    // "A12" gives row 0, column 11 and "P24" gives row 15, column 23. "A0" gives column -1 and is
    // refused, after row and column have been written, so callers use them only when the result is
    // true.
    row = name[0] - 'A';
    column = number - 1;
    return column >= 0 && column < 24;
}

// The wells of the analyte's failed checks (a finding names one well, or a
// sample's wells joined by commas).
std::set<std::string> failedWells(const AnalyteResult& analyte) {
    std::set<std::string> failed;
    for (const CheckFinding& finding : analyte.checks.findings) {
        // Warnings leave no mark on the map, and findings about the curve or the plate as a whole
        // name no well.
        if (finding.verdict != CheckVerdict::Fail || finding.well.empty()) {
            continue;
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = finding.well.find(',', start);
            failed.insert(finding.well.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    return failed;
}

}  // namespace

// The tests run in order and the first match decides; an ID that matches none of them gives a
// space.
char wellRoleLetter(const std::string& id) {
    return isStandardId(id) ? 'S' : isTargetId(id) ? 'X' : isBackgroundId(id) ? 'B' : isControlId(id) ? 'C' : ' ';
}

std::string plateMapSvg(const PlateWells& wells, const AnalyteResult& analyte, const CheckThresholds& thresholds) {
    if (wells.wells().empty()) {
        return {};
    }
    const std::size_t countColumn = wells.countColumn(analyte.analyte);
    bool large = false;
    for (const PlateWellRow& well : wells.wells()) {
        int row = 0;
        int column = 0;
        if (placeOf(well.well, row, column) && (row >= 8 || column >= 12)) {
            large = true;
        }
    }
    const int rows = large ? 16 : 8;
    const int columns = large ? 24 : 12;
    const std::set<std::string> failed = failedWells(analyte);
    // For the small grid this is 22 + 12 × 38 + 4 = 482 wide and 22 + 8 × 30 + 4 = 266 high; the
    // last 4 keep the edge cells off the border.
    const int width = kMargin + columns * kCellWidth + 4;
    const int height = kMargin + rows * kCellHeight + 4;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\" aria-label=\"";
    appendEscaped(svg, "roles and bead counts of " + analyte.analyte + " by well");
    svg += "\" font-family=\"sans-serif\" font-size=\"10\" text-anchor=\"middle\">\n";
    for (int column = 0; column < columns; ++column) {
        svg += "<text x=\"" + std::to_string(kMargin + column * kCellWidth + kCellWidth / 2) + "\" y=\"14\">" +
               std::to_string(column + 1) + "</text>";
    }
    for (int row = 0; row < rows; ++row) {
        svg += "<text x=\"10\" y=\"" + std::to_string(kMargin + row * kCellHeight + kCellHeight / 2 + 4) + "\">" +
               std::string(1, static_cast<char>('A' + row)) + "</text>";
    }
    svg += "\n";
    for (const PlateWellRow& well : wells.wells()) {
        int row = 0;
        int column = 0;
        if (!placeOf(well.well, row, column) || row >= rows || column >= columns) {
            continue;
        }
        double beads = 0;
        // The order matters: the column and the presence of counts are tested before the count is
        // indexed. A count that does not read as a number is treated like a missing one, so the
        // cell turns grey and shows a dash.
        const bool counted = countColumn != static_cast<std::size_t>(-1) && !well.counts.empty() &&
                             readNumber(well.counts[countColumn], beads);
        const char* fill = !counted                                                  ? "#d0d0d0"
                           : checkBeadCount(beads, thresholds) == CheckVerdict::Fail ? "#e8877f"
                           : checkBeadCount(beads, thresholds) == CheckVerdict::Warn ? "#f5cf6e"
                                                                                     : "#a9d6a8";
        const bool failedHere = failed.count(well.well) != 0;
        const int x = kMargin + column * kCellWidth;
        const int y = kMargin + row * kCellHeight;
        const int middle = x + kCellWidth / 2;
        svg += "<g><title>";
        // IDs and names come from the input, so they go through appendEscaped to keep the markup
        // well formed.
        appendEscaped(svg, well.well + " " + well.id + " " + well.name + ": " +
                               (counted ? well.counts[countColumn] + " beads" : std::string("no count")) +
                               (failedHere ? ", a check failed" : ""));
        svg += "</title><rect x=\"" + std::to_string(x + 1) + "\" y=\"" + std::to_string(y + 1) + "\" width=\"" +
               std::to_string(kCellWidth - 2) + "\" height=\"" + std::to_string(kCellHeight - 2) + "\" fill=\"" + fill +
               (failedHere ? "\" stroke=\"#1b1b1b\" stroke-width=\"2.5\"/>" : "\" stroke=\"#777\"/>");
        svg += "<text x=\"" + std::to_string(middle) + "\" y=\"" + std::to_string(y + 12) + "\" font-weight=\"bold\">";
        svg += wellRoleLetter(well.id);
        svg += "</text><text x=\"" + std::to_string(middle) + "\" y=\"" + std::to_string(y + 24) + "\">";
        appendEscaped(svg, counted ? well.counts[countColumn] : std::string("-"));
        svg += "</text>";
        if (failedHere) {
            const int right = x + kCellWidth - 4;
            // The cross starts at (right - 6, y + 4), runs 6 right and 6 down, moves back up 6
            // without drawing, then runs 6 left and 6 down.
            svg += "<path d=\"M" + std::to_string(right - 6) + " " + std::to_string(y + 4) +
                   "l6 6m0-6l-6 6\" "
                   "stroke=\"#1b1b1b\" stroke-width=\"1.5\"/>";
        }
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace luminex
