#include "fit/dilution_table.h"

#include "numbers/number_text.h"

namespace luminex {

DilutionProblem dilutionsFromTable(const TabTable& table, DilutionTable& dilutions) {
    if (table.lines.empty()) {
        return {"the file is empty: it needs a header with the columns ID and Dilution", 0};
    }
    const TabLine& header = table.lines.front();
    const std::size_t idColumn = columnOf(header, "ID");
    const std::size_t dilutionColumn = columnOf(header, "Dilution");
    if (idColumn == header.cells.size() || dilutionColumn == header.cells.size()) {
        return {"the header does not name the columns ID and Dilution", header.line};
    }
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        const TabLine& row = table.lines[at];
        const std::string id = idColumn < row.cells.size() ? row.cells[idColumn] : std::string();
        const std::string factor = dilutionColumn < row.cells.size() ? row.cells[dilutionColumn] : std::string();
        double value = 0.0;
        if (dilutions.unreadable.count(id) != 0) {
            continue;
        }
        if (!readNumber(factor, value) || !(value > 0.0)) {
            dilutions.byId.erase(id);
            dilutions.unreadable[id] = {
                row.line, "the dilution of \"" + id + "\" is \"" + factor + "\", which is not a positive number"};
            continue;
        }
        const auto [entry, added] = dilutions.byId.emplace(id, value);
        if (!added && entry->second != value) {
            dilutions.byId.erase(entry);
            dilutions.unreadable[id] = {row.line, "\"" + id + "\" is given a second, different dilution"};
        }
    }
    return {};
}

}  // namespace luminex
