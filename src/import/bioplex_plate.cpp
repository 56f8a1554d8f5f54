/*
 * Writes a plate from a Bio-Plex Manager export into an ExportFile in the shape of xPONENT's
 * blocks. The wells' sample names and locations are worked out once, up front, because several
 * blocks repeat them and find them by the well's position in the plate. Fields are string views,
 * so texts go through file.own, which returns the view that is kept. The summary lines on excluded
 * standards and marked cells come last and change none of the blocks.
 */
#include "import/bioplex_plate.h"
#include "report/counted.h"

#include <map>
#include <set>

namespace luminex {

namespace {

// A lone "*" is not a mark: the last test wants text after the star, as in "*12.5". A cell shorter
// than three characters, an empty one included, simply fails to match "OOR".
bool isMarked(const std::string& cell) {
    return cell == "***" || cell == "---" || cell.compare(0, 3, "OOR") == 0 || (cell.size() > 1 && cell[0] == '*');
}

// What a marked cell is counted as.
std::string markOf(const std::string& cell) {
    // Tested before the fallback, since "***" also starts with a star and would otherwise be
    // counted as "*value".
    if (cell == "***" || cell == "---") {
        return cell;
    }
    if (cell.compare(0, 3, "OOR") == 0) {
        // The number after the sign is dropped, so "OOR < 1.2" and "OOR < 3.4" share one count.
        return cell.find('<') != std::string::npos ? "OOR <" : cell.find('>') != std::string::npos ? "OOR >" : "OOR";
    }
    return "*value";
}

// "N cells of COLUMN, kept as Bio-Plex wrote them: *** 3, --- 1", or "".
std::string markedCells(const std::vector<BioplexWell>& wells, std::vector<std::string> BioplexWell::*cells,
                        const std::string& column) {
    // Ordered by the mark's text, so the list does not depend on the order of the wells.
    std::map<std::string, std::size_t> marks;
    std::size_t total = 0;
    for (const BioplexWell& well : wells) {
        for (const std::string& cell : well.*cells) {
            if (isMarked(cell)) {
                ++marks[markOf(cell)];
                ++total;
            }
        }
    }
    if (total == 0) {
        return {};
    }
    std::string list;
    for (const auto& [mark, count] : marks) {
        list += (list.empty() ? "" : ", ") + mark + " " + std::to_string(count);
    }
    return "  marked       " + plural(total, "cell") + " of " + column + ", kept as Bio-Plex wrote them: " + list;
}

}  // namespace

void exportBioplexPlate(const BioplexPlate& plate, const std::string& blockName, const std::string& statistic,
                        ExportFile& file) {
    // Gathered over the whole plate before a name is given: if wells of S1 and S3 are both
    // described as "Standard1", the first of them already needs its Type added.
    std::map<std::string, std::set<std::string>> typesOfDescription;
    for (const BioplexWell& well : plate.wells) {
        typesOfDescription[well.description].insert(well.type);
    }
    std::vector<std::string_view> samples;
    std::vector<std::string_view> locations;
    for (std::size_t at = 0; at < plate.wells.size(); ++at) {
        const BioplexWell& well = plate.wells[at];
        if (well.description.empty()) {
            samples.push_back(file.own(well.type));
        } else if (typesOfDescription[well.description].size() > 1) {
            samples.push_back(file.own(well.description + " (" + well.type + ")"));
        } else {
            samples.push_back(file.own(well.description));
        }
        // The order counts from 1, so the first well, at A1, gives "1(1,A1)".
        locations.push_back(file.own(std::to_string(at + 1) + "(1," + well.well + ")"));
        file.givenIds.push_back(well.type);
    }
    std::vector<std::string_view> analytes;
    for (const std::string& analyte : plate.analytes) {
        analytes.push_back(file.own(analyte));
    }
    // Adds the name and the block in step, so both lists grow in the same order. The reference
    // points into `file.blocks`, and each block is filled before the next one is added.
    const auto addBlock = [&](const std::string& name) -> ExportBlock& {
        file.blockNames.emplace_back(name, plate.line);
        file.blocks.emplace_back(name, plate.line);
        return file.blocks.back();
    };
    const auto addPerWellBlock = [&](const std::string& name, std::vector<std::string> BioplexWell::*cells) {
        ExportBlock& block = addBlock(name);
        CsvRecord row;
        row.line = plate.line;
        row.fields = {"Location", "Sample"};
        row.fields.insert(row.fields.end(), analytes.begin(), analytes.end());
        row.fields.push_back("Total Events");
        block.appendRow(row);
        for (std::size_t at = 0; at < plate.wells.size(); ++at) {
            row.line = plate.wells[at].line;
            row.fields = {locations[at], samples[at]};
            for (const std::string& cell : plate.wells[at].*cells) {
                row.fields.push_back(file.own(cell));
            }
            // Empty cells at the end are cut: the values 12, "" and "" leave Location, Sample and
            // 12. The location always has text, so the loop stops there at the latest. Total
            // Events has a heading but no cell in these rows.
            while (!row.fields.empty() && row.fields.back().empty()) {
                row.fields.pop_back();
            }
            block.appendRow(row);
        }
    };
    // Five is the most this function adds: the statistic, Count, Dilution Factor, Standard
    // Expected Concentration and Units.
    file.blocks.reserve(file.blocks.size() + 5);
    file.perWellBlock = blockName;
    addPerWellBlock(blockName, &BioplexWell::values);
    if (plate.hasCounts) {
        addPerWellBlock("Count", &BioplexWell::counts);
    }
    if (plate.hasDilutions) {
        ExportBlock& block = addBlock("Dilution Factor");
        CsvRecord row;
        row.line = plate.line;
        row.fields = {"Location", "Sample", "Dilution Factor"};
        block.appendRow(row);
        for (std::size_t at = 0; at < plate.wells.size(); ++at) {
            row.line = plate.wells[at].line;
            row.fields = {locations[at], samples[at], file.own(plate.wells[at].dilution)};
            block.appendRow(row);
        }
    }
    if (plate.hasExpected) {
        ExportBlock& block = addBlock("Standard Expected Concentration");
        CsvRecord row;
        row.line = plate.line;
        row.fields = {"Reagent"};
        row.fields.insert(row.fields.end(), analytes.begin(), analytes.end());
        block.appendRow(row);
        std::set<std::string_view> done;
        for (std::size_t at = 0; at < plate.wells.size(); ++at) {
            const std::string& type = plate.wells[at].type;
            // The order of the tests matters: only a standard's name may enter `done`. Replicates
            // share a sample name, so the first well gives the row and later ones are skipped. A
            // Type such as ES1 starts with E and gets no row.
            if (type.empty() || type[0] != 'S' || !done.insert(samples[at]).second) {
                continue;
            }
            row.line = plate.wells[at].line;
            row.fields = {samples[at]};
            for (const std::string& cell : plate.wells[at].expected) {
                row.fields.push_back(file.own(cell));
            }
            block.appendRow(row);
        }
    }
    if (!plate.units.empty()) {
        ExportBlock& block = addBlock("Units");
        CsvRecord row;
        row.line = plate.line;
        row.fields = {"Analyte:"};
        row.fields.insert(row.fields.end(), analytes.begin(), analytes.end());
        block.appendRow(row);
        row.fields = {"Units:"};
        for (const std::string& unit : plate.units) {
            row.fields.push_back(file.own(unit));
        }
        block.appendRow(row);
    }

    // The excluded standards' wells keep their rows in the per-well blocks; here they are only
    // counted by Type for the summary.
    std::map<std::string, std::size_t> excluded;
    for (const BioplexWell& well : plate.wells) {
        if (well.type.compare(0, 2, "ES") == 0) {
            ++excluded[well.type];
        }
    }
    if (!excluded.empty()) {
        std::string list;
        for (const auto& [type, count] : excluded) {
            list += (list.empty() ? "" : ", ") + type + " (" + plural(count, "well") + ")";
        }
        file.summaryLines.push_back("  excluded     " + list +
                                    ": standards the lab excluded, kept out of the standards");
    }
    // Where the wells hold no expected cells the second text is empty, and no line is added for
    // it.
    for (const std::string& line : {markedCells(plate.wells, &BioplexWell::values, statistic),
                                    markedCells(plate.wells, &BioplexWell::expected, "Exp Conc")}) {
        if (!line.empty()) {
            file.summaryLines.push_back(line);
        }
    }
}

}  // namespace luminex
