/*
 * Turns one per-well block of an export into a Plate, or refuses it with a message naming the
 * line. readPlate first settles the columns from the header row, then goes through the rows once,
 * checking locations and cells and grouping wells by sample name. The plate holds views into the
 * export text and indexes from one of its vectors into another, so the text must stay alive and
 * the vectors must keep their order. Well names gain a plate number in a last pass, because the
 * need for it is known only after the last row.
 */
#include "import/plate.h"

#include <unordered_map>

#include "import/digits.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// Rows of letters, then a column number: A1, P24, AF48.
bool isWellName(std::string_view well) {
    // One or two letters, upper case only: "AF48" has two and passes, while "AAA1" and "a1" do
    // not.
    std::size_t letters = 0;
    while (letters < well.size() && well[letters] >= 'A' && well[letters] <= 'Z') {
        ++letters;
    }
    return letters > 0 && letters <= 2 && isAllDigits(well.substr(letters));
}

}  // namespace

bool breaksTableCell(std::string_view text) {
    // A loop, not find_first_of: it runs on every cell, and most cells are
    // a few bytes long.
    for (const char c : text) {
        // The first comparison dismisses any byte above a carriage return with a single test.
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would go
        // on to the other tests.
        if (static_cast<unsigned char>(c) <= '\r' && (c == '\t' || c == '\r' || c == '\n')) {
            return true;
        }
    }
    return false;
}

bool parseLocation(std::string_view location, std::string_view& plateNumber, std::string_view& well,
                   std::string_view& plateAndWell) {
    if (location.empty()) {
        return false;
    }
    const std::size_t open = location.find('(');
    const std::size_t comma = location.find(',');
    // With the comma after the parenthesis and ")" at the end, none of the lengths below can wrap
    // under zero. In "1(1,A1)" open is 1, comma is 3 and the size 7, so the well has 7 - 3 - 2 = 2
    // bytes, "A1", and the pair 7 - 1 - 2 = 4 bytes, "1,A1".
    if (open == std::string_view::npos || comma == std::string_view::npos || comma < open || location.back() != ')') {
        return false;
    }
    plateNumber = location.substr(open + 1, comma - open - 1);
    well = location.substr(comma + 1, location.size() - comma - 2);
    plateAndWell = location.substr(open + 1, location.size() - open - 2);
    // The outputs are already set when this check runs, so after a false result they may hold text
    // that is no plate number or well.
    return isAllDigits(location.substr(0, open)) && isAllDigits(plateNumber) && isWellName(well);
}

Status readPlate(const ExportBlock& block, Plate& plate) {
    // Clears whatever an earlier read left. A refusal further down leaves the plate partly filled.
    plate = Plate();
    plate.block = &block;
    if (block.rows() == 0) {
        return Status::failureAt(block.line(), "the \"" + block.name() + "\" block has no rows");
    }
    const std::size_t width = block.width(0);
    const std::size_t headerLine = block.lineOf(0);
    // The width stands for "not found", as no header cell has that index. The same test makes the
    // first of two equal headers win.
    std::size_t locationColumn = width;
    std::size_t sampleColumn = width;
    for (std::size_t column = 0; column < width; ++column) {
        if (block.cell(0, column) == "Location" && locationColumn == width) {
            locationColumn = column;
        } else if (block.cell(0, column) == "Sample" && sampleColumn == width) {
            sampleColumn = column;
        }
    }
    if (locationColumn == width) {
        return Status::failureAt(
            headerLine, "the \"" + block.name() + "\" block has no Location column, so it is not a block of wells");
    }
    if (sampleColumn == width || sampleColumn < locationColumn) {
        return Status::failureAt(headerLine, "the \"" + block.name() + "\" block has no Sample column after Location");
    }
    plate.sampleColumn = sampleColumn;
    for (std::size_t column = sampleColumn + 1; column < width; ++column) {
        const std::string_view name = block.cell(0, column);
        if (name == "Total Events") {
            continue;
        }
        if (name.empty()) {
            return Status::failureAt(headerLine,
                                     "column " + std::to_string(column + 1) + " of the block's header has no name");
        }
        if (breaksTableCell(name)) {
            return Status::failureAt(headerLine,
                                     "the analyte name in column " + std::to_string(column + 1) +
                                         " holds a tab or a line break, which a tab-separated table cannot hold");
        }
        // The three vectors grow together, so one analyte number indexes them all even where Total
        // Events was skipped between two analytes.
        plate.analyteColumns.push_back(column);
        plate.analytes.push_back(name);
        plate.exportAnalytes.push_back(name);
    }
    if (plate.analytes.empty()) {
        return Status::failureAt(headerLine, "the \"" + block.name() + "\" block names no analyte");
    }

    std::unordered_map<std::string_view, std::size_t> wellRows;
    std::unordered_map<std::string_view, std::size_t> sampleIndexes;
    wellRows.reserve(block.rows());
    sampleIndexes.reserve(block.rows());
    bool severalPlates = false;
    for (std::size_t row = 1; row < block.rows(); ++row) {
        const std::size_t line = block.lineOf(row);
        if (block.width(row) > width) {
            return Status::failureAt(line, "this row has " + std::to_string(block.width(row)) +
                                               " fields, more than the " + std::to_string(width) +
                                               " the block's header names");
        }
        const std::string_view location = block.cell(row, locationColumn);
        std::string_view plateNumber;
        std::string_view well;
        std::string_view plateAndWell;
        if (!parseLocation(location, plateNumber, well, plateAndWell)) {
            return Status::failureAt(
                line, quoted(location) + " is not a well location of the form N(P,Well), such as 1(1,A1)");
        }
        // The key leaves out the number before the parenthesis: 1(1,A1) and 97(1,A1) are the same
        // well twice, 1(1,A1) and 97(2,A1) are two wells. A failed emplace keeps the earlier
        // entry, which gives the first line for the message.
        const auto [seen, added] = wellRows.emplace(plateAndWell, row);
        if (!added) {
            return Status::failureAt(line, "well " + std::string(well) + " of plate " + std::string(plateNumber) +
                                               " is here a second time (first on line " +
                                               std::to_string(block.lineOf(seen->second)) + ")");
        }
        // Any plate number other than "1" sets this, even if it is the only one in the block.
        severalPlates = severalPlates || plateNumber != "1";
        const std::string_view sample = block.cell(row, sampleColumn);
        if (breaksTableCell(sample)) {
            return Status::failureAt(
                line, "the sample name holds a tab or a line break, which a tab-separated table cannot hold");
        }
        for (const std::size_t column : plate.analyteColumns) {
            if (breaksTableCell(block.cell(row, column))) {
                return Status::failureAt(line,
                                         "the value " + quoted(block.cell(row, column)) +
                                             " holds a tab or a line break, which a tab-separated table cannot hold");
            }
        }
        // A new name takes the next free index and a known one keeps its own: samples S1, S1, S2
        // give 0, 0, 1. The sample must be added before its well, while wells.size() is still the
        // index this well is about to get.
        const auto [index, isNew] = sampleIndexes.emplace(sample, plate.samples.size());
        if (isNew) {
            plate.samples.push_back(PlateSample{sample, plate.wells.size()});
        }
        ++plate.samples[index->second].wellCount;
        plate.wells.push_back(PlateWell{row, location, well, sample, index->second});
    }
    if (plate.wells.empty()) {
        return Status::failureAt(headerLine, "the \"" + block.name() + "\" block has no wells");
    }
    if (severalPlates) {
        // A batch of several plates: the well alone would name two wells.
        for (PlateWell& well : plate.wells) {
            std::string_view plateNumber;
            std::string_view name;
            // The result can be ignored because this location already parsed in the loop above.
            // The last argument overwrites the well's name, so "A1" becomes "2,A1".
            parseLocation(well.location, plateNumber, name, well.well);
        }
    }
    return {};
}

}  // namespace luminex
