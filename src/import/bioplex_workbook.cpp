#include "import/bioplex_workbook.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "import/instrument_curves.h"

namespace luminex {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// One analyte's sheet: where its tables are (a sheet may hold a table of
// summary rows and one of raw rows, each under its own header).
struct AnalyteSheet {
    const WorkbookSheet* sheet = nullptr;
    std::size_t headerRow = 0;  // the first table's
    std::vector<std::map<std::string, std::size_t>> tables;  // columns by name, per table
    std::vector<std::size_t> rows;                            // the rows taken
    std::map<std::size_t, std::size_t> tableOfRow;
    std::size_t end = 0;  // the row after the last table

    std::size_t column(std::size_t row, const std::string& name) const {
        const auto table = tableOfRow.find(row);
        const std::map<std::string, std::size_t>& columns = tables[table == tableOfRow.end() ? 0 : table->second];
        const auto found = columns.find(name);
        return found == columns.end() ? kNone : found->second;
    }
    std::size_t column(const std::string& name) const {
        const auto found = tables.front().find(name);
        return found == tables.front().end() ? kNone : found->second;
    }
    const std::string& cell(std::size_t row, const std::string& name) const {
        static const std::string kEmpty;
        const std::size_t at = column(row, name);
        return at == kNone ? kEmpty : sheet->cell(row, at);
    }
};

// The columns of a table's header row: one naming Analyte, Type and Well.
bool isHeaderRow(const WorkbookSheet& sheet, std::size_t row, std::map<std::string, std::size_t>& columns) {
    std::map<std::string, std::size_t> named;
    for (std::size_t column = 0; column < sheet.rows[row].size(); ++column) {
        if (!sheet.rows[row][column].empty()) {
            named.emplace(sheet.rows[row][column], column);
        }
    }
    if (named.count("Analyte") != 0 && named.count("Type") != 0 && named.count("Well") != 0) {
        columns = std::move(named);
        return true;
    }
    return false;
}

// Finds the tables of `sheet` and their rows: each table's rows run from
// its header to the first row without a Type or a Well.
void findTables(AnalyteSheet& sheet) {
    const WorkbookSheet& cells = *sheet.sheet;
    for (std::size_t row = 0; row < cells.rows.size(); ++row) {
        std::map<std::string, std::size_t> columns;
        if (!isHeaderRow(cells, row, columns)) {
            continue;
        }
        if (sheet.tables.empty()) {
            sheet.headerRow = row;
        }
        sheet.tables.push_back(std::move(columns));
        const std::size_t table = sheet.tables.size() - 1;
        for (++row; row < cells.rows.size(); ++row) {
            sheet.tableOfRow[row] = table;
            if (sheet.cell(row, "Type").empty() || sheet.cell(row, "Well").empty()) {
                sheet.tableOfRow.erase(row);
                break;
            }
            sheet.rows.push_back(row);
        }
        sheet.end = row;
    }
}

// The first cell of a row of the footer that starts with `label`, or "".
std::string footerLine(const WorkbookSheet& sheet, std::size_t from, std::string_view label) {
    for (std::size_t row = from; row < sheet.rows.size(); ++row) {
        const std::string& first = sheet.cell(row, 0);
        if (first.compare(0, label.size(), label) == 0) {
            return first;
        }
    }
    return {};
}

bool isMarked(const std::string& cell) {
    return cell == "***" || cell == "---" || cell.compare(0, 3, "OOR") == 0 || (cell.size() > 1 && cell[0] == '*');
}

// What a marked cell is counted as.
std::string markOf(const std::string& cell) {
    if (cell == "***" || cell == "---") {
        return cell;
    }
    if (cell.compare(0, 3, "OOR") == 0) {
        return cell.find('<') != std::string::npos ? "OOR <" : cell.find('>') != std::string::npos ? "OOR >" : "OOR";
    }
    return "*value";
}

std::string plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

std::string bioplexStatistic(const std::string& statistic) { return statistic == "Median" ? "FI" : statistic; }

PlateProblem readBioplexWorkbook(const Workbook& workbook, const ImportSettings& settings, ExportFile& file) {
    std::vector<AnalyteSheet> sheets;
    std::string skipped;
    for (const WorkbookSheet& sheet : workbook.sheets) {
        AnalyteSheet found;
        found.sheet = &sheet;
        findTables(found);
        if (found.tables.empty()) {
            skipped += (skipped.empty() ? "\"" : ", \"") + sheet.name + "\"";
        } else {
            sheets.push_back(std::move(found));
        }
    }
    if (sheets.empty()) {
        return {0, "no sheet holds Bio-Plex Manager's table of wells (a row naming Analyte, Type and Well): this "
                   "is not a Bio-Plex Manager report workbook"};
    }
    const std::string statistic = bioplexStatistic(settings.statistic);

    // Raw rows are taken; a summary row of replicates ("G1,H1") only when
    // the sheet has no raw row of its wells.
    bool summaries = false;
    for (AnalyteSheet& sheet : sheets) {
        if (sheet.column(statistic) == kNone) {
            return {sheet.headerRow + 1, "the sheet \"" + sheet.sheet->name + "\" has no column \"" + statistic +
                                             "\" (for --statistic \"" + settings.statistic + "\")"};
        }
        std::set<std::string> raw;
        for (const std::size_t row : sheet.rows) {
            if (sheet.cell(row, "Well").find(',') == std::string::npos) {
                raw.insert(sheet.cell(row, "Well"));
            }
        }
        std::vector<std::size_t> kept;
        for (const std::size_t row : sheet.rows) {
            const std::string& wells = sheet.cell(row, "Well");
            bool covered = wells.find(',') != std::string::npos;
            for (std::size_t at = 0; covered && at <= wells.size();) {
                const std::size_t comma = std::min(wells.find(',', at), wells.size());
                covered = raw.count(wells.substr(at, comma - at)) != 0;
                at = comma + 1;
            }
            if (!covered) {
                kept.push_back(row);
                summaries = summaries || wells.find(',') != std::string::npos;
            }
        }
        sheet.rows = std::move(kept);
    }
    // A summary row stands at its first well.
    const auto wellOf = [](const std::string& well) { return well.substr(0, well.find(',')); };

    // The wells, in the order the sheets first give them.
    struct Well {
        std::string well;
        const AnalyteSheet* sheet;  // the first that holds it
        std::size_t row;
        std::vector<std::size_t> rows;  // per sheet, or kNone
    };
    std::vector<Well> wells;
    std::unordered_map<std::string, std::size_t> wellIndex;
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        const AnalyteSheet& sheet = sheets[index];
        std::set<std::string> seen;
        for (const std::size_t row : sheet.rows) {
            const std::string well = wellOf(sheet.cell(row, "Well"));
            if (!seen.insert(well).second) {
                return {row + 1, "the sheet \"" + sheet.sheet->name + "\" gives the well " + well + " twice"};
            }
            const auto [at, added] = wellIndex.emplace(well, wells.size());
            if (added) {
                wells.push_back({well, &sheet, row, std::vector<std::size_t>(sheets.size(), kNone)});
            }
            wells[at->second].rows[index] = row;
        }
    }

    // Sample names: the Description, unless several Types share it.
    std::map<std::string, std::set<std::string>> typesOfDescription;
    for (const Well& well : wells) {
        typesOfDescription[well.sheet->cell(well.row, "Description")].insert(well.sheet->cell(well.row, "Type"));
    }
    std::vector<std::string_view> samples;
    for (const Well& well : wells) {
        const std::string& type = well.sheet->cell(well.row, "Type");
        const std::string& description = well.sheet->cell(well.row, "Description");
        if (description.empty()) {
            samples.push_back(file.own(type));
        } else if (typesOfDescription[description].size() > 1) {
            samples.push_back(file.own(description + " (" + type + ")"));
        } else {
            samples.push_back(file.own(description));
        }
        file.givenIds.push_back(type);
    }

    // The header lines of the first sheet, except its analyte's.
    const AnalyteSheet& first = sheets.front();
    for (std::size_t row = 0; row < first.headerRow; ++row) {
        const std::string& line = first.sheet->cell(row, 0);
        if (!line.empty() && line.compare(0, 8, "Analyte:") != 0) {
            CsvRecord record;
            record.line = row + 1;
            record.fields.push_back(file.own(line));
            file.headerLines.push_back(record);
        }
    }
    file.resultsLine = first.headerRow + 1;

    std::vector<std::string_view> analytes;
    for (const AnalyteSheet& sheet : sheets) {
        const std::string& named = sheet.rows.empty() ? std::string() : sheet.cell(sheet.rows.front(), "Analyte");
        analytes.push_back(file.own(named.empty() ? sheet.sheet->name : named));
    }
    std::vector<std::string_view> locations;
    for (std::size_t at = 0; at < wells.size(); ++at) {
        locations.push_back(file.own(std::to_string(at + 1) + "(1," + wells[at].well + ")"));
    }
    const auto valueOf = [&](const Well& well, std::size_t sheet, const std::string& column) {
        // The workbook goes when the read ends: the file keeps its own copy.
        return well.rows[sheet] == kNone ? std::string_view()
                                         : file.own(sheets[sheet].cell(well.rows[sheet], column));
    };
    const auto addBlock = [&](const std::string& name) -> ExportBlock& {
        file.blockNames.emplace_back(name, first.headerRow + 1);
        file.blocks.emplace_back(name, first.headerRow + 1);
        return file.blocks.back();
    };
    const auto addPerWellBlock = [&](const std::string& name, const std::string& column) {
        ExportBlock& block = addBlock(name);
        CsvRecord header;
        header.line = first.headerRow + 1;
        header.fields = {"Location", "Sample"};
        header.fields.insert(header.fields.end(), analytes.begin(), analytes.end());
        header.fields.push_back("Total Events");
        block.appendRow(header);
        for (std::size_t at = 0; at < wells.size(); ++at) {
            CsvRecord row;
            row.line = wells[at].row + 1;
            row.fields = {locations[at], samples[at]};
            for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
                row.fields.push_back(valueOf(wells[at], sheet, column));
            }
            while (!row.fields.empty() && row.fields.back().empty()) {
                row.fields.pop_back();
            }
            block.appendRow(row);
        }
    };
    file.blocks.reserve(4);
    addPerWellBlock(settings.statistic, statistic);
    if (first.column("Bead Count") != kNone && statistic != "Bead Count") {
        addPerWellBlock("Count", "Bead Count");
    }
    if (first.column("Dilution") != kNone) {
        ExportBlock& block = addBlock("Dilution Factor");
        CsvRecord header;
        header.line = first.headerRow + 1;
        header.fields = {"Location", "Sample", "Dilution Factor"};
        block.appendRow(header);
        for (std::size_t at = 0; at < wells.size(); ++at) {
            CsvRecord row;
            row.line = wells[at].row + 1;
            row.fields = {locations[at], samples[at], file.own(wells[at].sheet->cell(wells[at].row, "Dilution"))};
            block.appendRow(row);
        }
    }
    if (first.column("Exp Conc") != kNone) {
        ExportBlock& block = addBlock("Standard Expected Concentration");
        CsvRecord header;
        header.line = first.headerRow + 1;
        header.fields = {"Reagent"};
        header.fields.insert(header.fields.end(), analytes.begin(), analytes.end());
        block.appendRow(header);
        std::set<std::string_view> done;
        for (std::size_t at = 0; at < wells.size(); ++at) {
            const std::string& type = file.givenIds[at];
            if (type.empty() || type[0] != 'S' || !done.insert(samples[at]).second) {
                continue;
            }
            CsvRecord row;
            row.line = wells[at].row + 1;
            row.fields = {samples[at]};
            for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
                row.fields.push_back(valueOf(wells[at], sheet, "Exp Conc"));
            }
            block.appendRow(row);
        }
    }

    // The curves, one per sheet that prints its equation.
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        const std::size_t after = sheets[sheet].end;
        const std::string equation = footerLine(*sheets[sheet].sheet, after, "Std. Curve:");
        std::string regression = footerLine(*sheets[sheet].sheet, after, "Regression Type:");
        InstrumentCurve curve;
        if (!equation.empty() && curveOfBioplex(equation, regression, analytes[sheet], curve)) {
            file.curves.push_back(std::move(curve));
        }
    }

    // The summary: layout, excluded standards, marked cells.
    file.summaryLines.push_back("  format       Bio-Plex Manager workbook, one sheet per analyte (" +
                                plural(sheets.size(), "sheet") + ")" +
                                (skipped.empty() ? std::string() : "; not a table of wells, skipped: " + skipped));
    file.summaryLines.push_back("  statistic    " + statistic +
                                (summaries ? ", with summary rows of replicates where the sheets have no raw rows "
                                             "of their wells: each stands at its first well"
                                           : ""));
    std::map<std::string, std::size_t> excluded;
    for (const std::string& type : file.givenIds) {
        if (type.compare(0, 2, "ES") == 0) {
            ++excluded[type];
        }
    }
    if (!excluded.empty()) {
        std::string list;
        for (const auto& [type, count] : excluded) {
            list += (list.empty() ? "" : ", ") + type + " (" + plural(count, "well") + ")";
        }
        file.summaryLines.push_back("  excluded     " + list + ": standards the lab excluded, kept out of the "
                                                               "standards");
    }
    for (const std::string& column : {statistic, std::string("Exp Conc")}) {
        std::map<std::string, std::size_t> marks;
        std::size_t total = 0;
        for (const Well& well : wells) {
            for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
                const std::string_view cell = valueOf(well, sheet, column);
                if (isMarked(std::string(cell))) {
                    ++marks[markOf(std::string(cell))];
                    ++total;
                }
            }
        }
        if (total != 0) {
            std::string list;
            for (const auto& [mark, count] : marks) {
                list += (list.empty() ? "" : ", ") + mark + " " + std::to_string(count);
            }
            file.summaryLines.push_back("  marked       " + plural(total, "cell") + " of " + column +
                                        ", kept as Bio-Plex wrote them: " + list);
        }
    }
    return {};
}

}  // namespace luminex
