#include "fit/plate_map.h"

#include <set>

#include "fit/markup_text.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

constexpr int kCell = 26;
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
        if (name[at] < '0' || name[at] > '9' || number > 99) {
            return false;
        }
        number = number * 10 + (name[at] - '0');
    }
    row = name[0] - 'A';
    column = number - 1;
    return column >= 0 && column < 24;
}

}  // namespace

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
    std::set<std::string> failed;
    for (const CheckFinding& finding : analyte.checks.findings) {
        if (finding.verdict != CheckVerdict::Fail) {
            continue;
        }
        std::size_t start = 0;
        while (start <= finding.well.size() && !finding.well.empty()) {
            const std::size_t comma = finding.well.find(',', start);
            failed.insert(finding.well.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    const int width = kMargin + columns * kCell + 4;
    const int height = kMargin + rows * kCell + 4;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\" aria-label=\"";
    appendEscaped(svg, "bead counts of " + analyte.analyte + " by well");
    svg += "\" font-family=\"sans-serif\" font-size=\"10\">\n";
    for (int column = 0; column < columns; ++column) {
        svg += "<text x=\"" + std::to_string(kMargin + column * kCell + kCell / 2) +
               "\" y=\"14\" text-anchor=\"middle\">" + std::to_string(column + 1) + "</text>";
    }
    for (int row = 0; row < rows; ++row) {
        svg += "<text x=\"4\" y=\"" + std::to_string(kMargin + row * kCell + kCell / 2 + 4) + "\">" +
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
        const bool counted = countColumn != static_cast<std::size_t>(-1) && !well.counts.empty() &&
                             readNumber(well.counts[countColumn], beads);
        const char* fill = !counted                                                  ? "#d0d0d0"
                           : checkBeadCount(beads, thresholds) == CheckVerdict::Fail ? "#e06c62"
                           : checkBeadCount(beads, thresholds) == CheckVerdict::Warn ? "#f2c04c"
                                                                                     : "#8cc78b";
        const int x = kMargin + column * kCell;
        const int y = kMargin + row * kCell;
        svg += "<rect x=\"" + std::to_string(x + 1) + "\" y=\"" + std::to_string(y + 1) + "\" width=\"" +
               std::to_string(kCell - 2) + "\" height=\"" + std::to_string(kCell - 2) + "\" fill=\"" + fill +
               "\" stroke=\"#555\" stroke-width=\"0.5\"><title>";
        appendEscaped(svg, well.well + " " + well.id + " " + well.name + ": " +
                               (counted ? well.counts[countColumn] + " beads" : std::string("no count")));
        svg += "</title></rect>";
        if (failed.count(well.well) != 0) {
            const std::string x0 = std::to_string(x + 5);
            const std::string y0 = std::to_string(y + 5);
            const std::string x1 = std::to_string(x + kCell - 5);
            const std::string y1 = std::to_string(y + kCell - 5);
            svg += "<path d=\"M" + x0 + " " + y0 + "L" + x1 + " " + y1 + "M" + x1 + " " + y0 + "L" + x0 + " " + y1 +
                   "\" stroke=\"#1b1b1b\" stroke-width=\"2\"/>";
        }
        svg += "\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace luminex
