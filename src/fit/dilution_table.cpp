/*
 * Builds the map from ID to dilution factor, either from a table's rows or from the Descriptions
 * of measured rows. Both ways keep one rule: starting from an empty DilutionTable, an ID ends in
 * `byId` or in `unreadable`, not in both. A bad ID is recorded with its line and reason while
 * reading goes on, so one bad row does not fail the whole table.
 */
#include "fit/dilution_table.h"

#include "numbers/number_text.h"

namespace luminex {

Status dilutionsFromTable(const TabTable& table, DilutionTable& dilutions) {
    if (table.lines.empty()) {
        return Status::failure("the file is empty: it needs a header with the columns ID and Dilution");
    }
    const TabLine& header = table.lines.front();
    const std::size_t idColumn = columnOf(header, "ID");
    const std::size_t dilutionColumn = columnOf(header, "Dilution");
    // columnOf answers with the number of cells when no cell has the name.
    if (idColumn == header.cells.size() || dilutionColumn == header.cells.size()) {
        return Status::failureAt(header.line, "the header does not name the columns ID and Dilution");
    }
    for (std::size_t at = 1; at < table.lines.size(); ++at) {
        const TabLine& row = table.lines[at];
        // A row too short to reach a column reads as an empty cell there.
        const std::string id = idColumn < row.cells.size() ? row.cells[idColumn] : std::string();
        const std::string factor = dilutionColumn < row.cells.size() ? row.cells[dilutionColumn] : std::string();
        double value = 0.0;
        // Without this skip, a later good row would put the ID back into `byId`; it also keeps the
        // first line and reason.
        if (dilutions.unreadable.count(id) != 0) {
            continue;
        }
        // Written as !(value > 0.0) so that NaN is refused along with zero and negatives.
        if (!readNumber(factor, value) || !(value > 0.0)) {
            dilutions.byId.erase(id);
            dilutions.unreadable[id] = {
                row.line, "the dilution of \"" + id + "\" is \"" + factor + "\", which is not a positive number"};
            continue;
        }
        // emplace leaves an existing entry alone, so a repeat of the same factor is harmless: 400,
        // 400 keeps 400, while 400, 200 drops the ID.
        const auto [entry, added] = dilutions.byId.emplace(id, value);
        if (!added && entry->second != value) {
            dilutions.byId.erase(entry);
            dilutions.unreadable[id] = {row.line, "\"" + id + "\" is given a second, different dilution"};
        }
    }
    return {};
}

DilutionTable dilutionsFromDescriptions(const std::vector<MeasuredRow>& rows) {
    DilutionTable dilutions;
    for (const MeasuredRow& row : rows) {
        double factor = 0.0;
        if (!dilutionOfDescription(row.lead, factor) || dilutions.unreadable.count(row.id) != 0) {
            continue;
        }
        // Factors are compared as numbers, not as text: "400" and "1:400" on two rows of one ID
        // agree.
        const auto [entry, added] = dilutions.byId.emplace(row.id, factor);
        if (!added && entry->second != factor) {
            dilutions.byId.erase(entry);
            dilutions.unreadable[row.id] = {row.line,
                                            "the Descriptions of \"" + row.id + "\" give two different dilutions"};
        }
    }
    return dilutions;
}

bool dilutionOfDescription(const std::string& description, double& factor) {
    std::string_view text = description;
    // The prefix goes only when something follows it: "1:400" becomes "400", but "1:" is passed on
    // whole.
    if (text.size() > 2 && text[0] == '1' && (text[1] == ':' || text[1] == '/')) {
        text.remove_prefix(2);
    }
    double value = 0.0;
    if (!readNumber(text, value) || !(value > 0.0)) {
        return false;
    }
    factor = value;
    return true;
}

}  // namespace luminex
