#include "import/plate.h"

#include <unordered_map>

namespace luminex {

namespace {

bool allDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Rows of letters, then a column number: A1, P24, AF48.
bool isWellName(std::string_view well) {
    std::size_t letters = 0;
    while (letters < well.size() && well[letters] >= 'A' && well[letters] <= 'Z') {
        ++letters;
    }
    return letters > 0 && letters <= 2 && allDigits(well.substr(letters));
}

std::string quotedView(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

bool breaksTableCell(std::string_view text) { return text.find_first_of("\t\r\n") != std::string_view::npos; }

bool parseLocation(std::string_view location, std::string_view& plateNumber, std::string_view& well) {
    const std::size_t open = location.find('(');
    const std::size_t comma = location.find(',');
    if (open == std::string_view::npos || comma == std::string_view::npos || comma < open || location.empty() ||
        location.back() != ')') {
        return false;
    }
    plateNumber = location.substr(open + 1, comma - open - 1);
    well = location.substr(comma + 1, location.size() - comma - 2);
    return allDigits(location.substr(0, open)) && allDigits(plateNumber) && isWellName(well);
}

PlateProblem readPlate(const ExportBlock& block, Plate& plate) {
    plate = Plate();
    plate.block = &block;
    if (block.rows.empty()) {
        return {block.line, "the \"" + block.name + "\" block has no rows"};
    }
    const CsvRecord& header = block.rows[0];
    std::size_t locationColumn = header.fields.size();
    std::size_t sampleColumn = header.fields.size();
    for (std::size_t column = 0; column < header.fields.size(); ++column) {
        if (header.fields[column] == "Location" && locationColumn == header.fields.size()) {
            locationColumn = column;
        } else if (header.fields[column] == "Sample" && sampleColumn == header.fields.size()) {
            sampleColumn = column;
        }
    }
    if (locationColumn == header.fields.size()) {
        return {header.line, "the \"" + block.name + "\" block has no Location column, so it is not a block of wells"};
    }
    if (sampleColumn == header.fields.size() || sampleColumn < locationColumn) {
        return {header.line, "the \"" + block.name + "\" block has no Sample column after Location"};
    }
    std::vector<std::size_t> analyteColumns;
    for (std::size_t column = sampleColumn + 1; column < header.fields.size(); ++column) {
        const std::string_view name = header.fields[column];
        if (name == "Total Events") {
            continue;
        }
        if (name.empty()) {
            return {header.line, "column " + std::to_string(column + 1) + " of the block's header has no name"};
        }
        if (breaksTableCell(name)) {
            return {header.line, "the analyte name in column " + std::to_string(column + 1) +
                                     " holds a tab or a line break, which a tab-separated table cannot hold"};
        }
        analyteColumns.push_back(column);
        plate.analytes.push_back(name);
    }
    if (plate.analytes.empty()) {
        return {header.line, "the \"" + block.name + "\" block names no analyte"};
    }

    std::unordered_map<std::string, std::size_t> wellLines;
    std::unordered_map<std::string_view, std::size_t> sampleIndexes;
    bool severalPlates = false;
    for (std::size_t row = 1; row < block.rows.size(); ++row) {
        const CsvRecord& record = block.rows[row];
        if (record.fields.size() > header.fields.size()) {
            return {record.line, "this row has " + std::to_string(record.fields.size()) + " fields, more than the " +
                                     std::to_string(header.fields.size()) + " the block's header names"};
        }
        const std::string_view location = record.field(locationColumn);
        std::string_view plateNumber;
        std::string_view well;
        if (!parseLocation(location, plateNumber, well)) {
            return {record.line,
                    quotedView(location) + " is not a well location of the form N(P,Well), such as 1(1,A1)"};
        }
        const std::string key = std::string(plateNumber) + "," + std::string(well);
        const auto [seen, added] = wellLines.emplace(key, record.line);
        if (!added) {
            return {record.line, "well " + std::string(well) + " of plate " + std::string(plateNumber) +
                                     " is here a second time (first on line " + std::to_string(seen->second) + ")"};
        }
        severalPlates = severalPlates || plateNumber != "1";
        const std::string_view sample = record.field(sampleColumn);
        if (breaksTableCell(sample)) {
            return {record.line,
                    "the sample name holds a tab or a line break, which a tab-separated table cannot hold"};
        }
        PlateWell plateWell{record.line, location, std::string(well), sample, 0, {}};
        for (const std::size_t column : analyteColumns) {
            const std::string_view value = record.field(column);
            if (breaksTableCell(value)) {
                return {record.line, "the value " + quotedView(value) +
                                         " holds a tab or a line break, which a tab-separated table cannot hold"};
            }
            plateWell.values.push_back(value);
        }
        const auto [index, isNew] = sampleIndexes.emplace(sample, plate.samples.size());
        if (isNew) {
            plate.samples.push_back(PlateSample{sample, plate.wells.size()});
        }
        plateWell.sampleIndex = index->second;
        ++plate.samples[index->second].wellCount;
        plate.wells.push_back(std::move(plateWell));
    }
    if (plate.wells.empty()) {
        return {header.line, "the \"" + block.name + "\" block has no wells"};
    }
    if (severalPlates) {
        // A batch of several plates: the well alone would name two wells.
        for (PlateWell& well : plate.wells) {
            std::string_view plateNumber;
            std::string_view name;
            parseLocation(well.location, plateNumber, name);
            well.well = std::string(plateNumber) + "," + std::string(name);
        }
    }
    return {};
}

}  // namespace luminex
