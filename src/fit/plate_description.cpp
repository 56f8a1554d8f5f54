/*
 * Maps the rows of a Field/Value table onto the strings of a PlateDescription. The header gives
 * the positions of the two columns, then each later row is matched by name against a local list of
 * targets. `present` is set only after the header has been accepted, so a refused table leaves the
 * description as it was.
 */
#include "fit/plate_description.h"

#include <set>
#include <utility>

namespace luminex {

Status plateDescriptionFromTable(const TabTable& table, PlateDescription& description) {
    if (table.lines.empty()) {
        return Status::failure("it is empty: a header Field, Value is expected");
    }
    const TabLine& header = table.lines.front();
    const std::size_t field = columnOf(header, "Field");
    const std::size_t value = columnOf(header, "Value");
    if (field == header.cells.size() || value == header.cells.size()) {
        return Status::failure("its header has no Field and Value columns");
    }
    const std::pair<const char*, std::string*> known[] = {
        {"Plate", &description.plate},
        {"Export", &description.exportFile},
        {"Format", &description.format},
        {"Instrument", &description.instrument},
        {"Serial", &description.serial},
        {"Software", &description.software},
        {"Run", &description.run},
        {"Operator", &description.operatorName},
        {"Statistic", &description.statistic},
        {"Wells", &description.wells},
        {"Analytes", &description.analytes},
    };
    std::set<std::string> taken;
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        const std::vector<std::string>& cells = table.lines[at].cells;
        // The name is recorded before it is looked up, so a second Plate row is skipped even when
        // the first had no value. A row too short to reach the Field column is skipped too.
        if (field >= cells.size() || !taken.insert(cells[field]).second) {
            continue;
        }
        for (const auto& [name, target] : known) {
            if (cells[field] == name) {
                *target = value < cells.size() ? cells[value] : std::string();
            }
        }
    }
    description.present = true;
    return {};
}

}  // namespace luminex
