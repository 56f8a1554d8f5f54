/*
 * Copies a Field/Value table into a list of pairs, which `value` later searches from the front, so
 * a repeated name is stored twice but answered by its first row.
 */
#include "fit/plate_file.h"

namespace luminex {

std::string PlateFile::value(const char* field) const {
    for (const auto& [name, text] : fields) {
        if (name == field) {
            return text;
        }
    }
    return {};
}

std::string plateFileFromTable(const TabTable& table, PlateFile& plate) {
    if (table.lines.empty()) {
        return "the file is empty: it needs a header with the columns Field and Value";
    }
    const TabLine& header = table.lines.front();
    const std::size_t fieldColumn = columnOf(header, "Field");
    const std::size_t valueColumn = columnOf(header, "Value");
    if (fieldColumn == header.cells.size() || valueColumn == header.cells.size()) {
        return "the header does not name the columns Field and Value";
    }
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        const std::vector<std::string>& cells = table.lines[at].cells;
        // A row too short for either column gets an empty string there, so each row after the
        // header yields exactly one pair.
        plate.fields.emplace_back(fieldColumn < cells.size() ? cells[fieldColumn] : std::string(),
                                  valueColumn < cells.size() ? cells[valueColumn] : std::string());
    }
    return {};
}

}  // namespace luminex
