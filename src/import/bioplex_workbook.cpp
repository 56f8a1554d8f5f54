/*
 * Turns a Bio-Plex Manager report workbook into an ExportFile. Each sheet is searched for tables
 * of wells, then sorted by whether its first table has an Analyte column: with one, the sheet is
 * one analyte and its columns are data types; without one, the sheet is one data type and its
 * columns are analytes. Either reader settles the statistic, drops summary rows that raw rows
 * cover, gathers a BioplexPlate and hands it to exportBioplexPlate. The tables found point into
 * the workbook, which has to stay in place meanwhile.
 */
#include "import/bioplex_workbook.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "import/bioplex_plate.h"
#include "import/instrument_curves.h"
#include "import/statistic_choice.h"

namespace luminex {

namespace {

// Stands for "no such row or column": the largest std::size_t, which no index reaches.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Columns of the tables that are not analytes in a sheet per data type.
const std::set<std::string> kWellColumns = {"Type",     "Well",  "Description", "Outlier",
                                            "Dilution", "Group", "Ratio",       "Sampling Errors"};

// A sheet's tables of wells: each under a header row naming Type and Well
// (a sheet may hold a table of summary rows and one of raw rows), each
// running to the first row without a Type or a Well.
struct SheetTables {
    // Borrowed from the workbook, not owned; the cells are read through it.
    const WorkbookSheet* sheet = nullptr;
    std::size_t headerRow = kNone;                           // the first table's
    std::vector<std::map<std::string, std::size_t>> tables;  // columns by name, per table
    std::vector<std::size_t> rows;                           // the rows taken
    // For each row taken, the index in `tables` of the header it stands under.
    std::map<std::size_t, std::size_t> tableOfRow;
    std::size_t end = 0;  // the row after the last table

    bool perAnalyte() const { return !tables.empty() && tables.front().count("Analyte") != 0; }
    // Asks the first table's header only, and needs at least one table: readBioplexWorkbook sets
    // sheets without one aside before a reader calls this.
    std::size_t column(const std::string& name) const {
        const auto found = tables.front().find(name);
        return found == tables.front().end() ? kNone : found->second;
    }
    // Looks the name up in the header of the row's own table, so Well may be column 1 in the upper
    // table and column 2 in the lower one. A row in no table falls back to the first header, and
    // an unknown name gives an empty text.
    std::string cell(std::size_t row, const std::string& name) const {
        const auto table = tableOfRow.find(row);
        const std::map<std::string, std::size_t>& columns = tables[table == tableOfRow.end() ? 0 : table->second];
        const auto found = columns.find(name);
        return found == columns.end() ? std::string() : sheet->cell(row, found->second);
    }
    // The cell of `row` in column `column` of the table the row is in.
    std::string cellAt(std::size_t row, std::size_t column) const { return sheet->cell(row, column); }
};

// Walks the sheet once: the outer loop looks for a header, and the inner one moves the same `row`
// on through the wells below it, so rows taken as wells are not tested as headers. A sheet without
// a header comes back with `tables` empty and `headerRow` at kNone.
SheetTables tablesOf(const WorkbookSheet& sheet) {
    SheetTables found;
    found.sheet = &sheet;
    for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
        // Only a row with the text cells Type and Well is a header: the
        // others are not made into maps of their cells.
        const std::vector<WorkbookCell>& cells = sheet.rows[row];
        const auto holds = [&cells](const char* text) {
            return std::any_of(cells.begin(), cells.end(),
                               [text](const WorkbookCell& cell) { return !cell.isNumber && cell.text == text; });
        };
        if (!holds("Type") || !holds("Well")) {
            continue;
        }
        std::map<std::string, std::size_t> columns;
        for (const WorkbookCell& cell : cells) {
            // emplace keeps the first column where a header gives a name twice.
            columns.emplace(cell.shown(), cell.column);
        }
        if (found.tables.empty()) {
            found.headerRow = row;
        }
        found.tables.push_back(std::move(columns));
        const std::size_t table = found.tables.size() - 1;
        for (++row; row < sheet.rows.size(); ++row) {
            // Set before the two cells are read, because cell() finds the row's header through
            // this map; taken back if the row turns out to end the table.
            found.tableOfRow[row] = table;
            if (found.cell(row, "Type").empty() || found.cell(row, "Well").empty()) {
                found.tableOfRow.erase(row);
                break;
            }
            found.rows.push_back(row);
        }
        // The row that ended the table, or the sheet's row count when the table runs to the
        // bottom.
        found.end = row;
    }
    return found;
}

// Keeps the raw rows of a sheet, and the summary rows of replicates
// ("G1,H1") whose wells have no raw row. True when a summary row is kept.
bool keepRawRows(SheetTables& sheet) {
    // The raw wells are gathered in a pass of their own, since a summary row may stand above the
    // raw rows it covers.
    std::set<std::string> raw;
    for (const std::size_t row : sheet.rows) {
        if (sheet.cell(row, "Well").find(',') == std::string::npos) {
            raw.insert(sheet.cell(row, "Well"));
        }
    }
    bool summaries = false;
    std::vector<std::size_t> kept;
    for (const std::size_t row : sheet.rows) {
        const std::string& wells = sheet.cell(row, "Well");
        // Only a summary row starts as covered, so a raw row skips the loop and is kept. For
        // "G1,H1" the loop looks up "G1" from 0 and "H1" from 3, then ends with `at` at 6, past
        // the size 5. If only G1 has a raw row, H1 is not found and the summary row stays.
        bool covered = wells.find(',') != std::string::npos;
        for (std::size_t at = 0; covered && at <= wells.size();) {
            // After the last comma find gives npos; min turns it into the text's size, so the last
            // well is cut out like the others.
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
    return summaries;
}

// A summary row stands at its first well.
std::string wellOf(const std::string& wells) { return wells.substr(0, wells.find(',')); }

// The first cell of a row from `from` on that starts with `label`, or "".
std::string lineStarting(const WorkbookSheet& sheet, std::size_t from, std::string_view label) {
    for (std::size_t row = from; row < sheet.rows.size(); ++row) {
        const std::string& first = sheet.cell(row, 0);
        if (first.compare(0, label.size(), label) == 0) {
            return first;
        }
    }
    return {};
}

// The header lines above a sheet's table, except an "Analyte:" line; the
// reader's serial number from its own.
void addHeaderLines(const SheetTables& sheet, ExportFile& file) {
    constexpr std::string_view kSerial = "Reader Serial Number:";
    file.software = "Bio-Plex Manager";
    for (std::size_t row = 0; row < sheet.headerRow; ++row) {
        const std::string& line = sheet.sheet->cell(row, 0);
        if (line.compare(0, kSerial.size(), kSerial) == 0) {
            // Skips the blanks after the label; a label with nothing behind it gives an empty
            // serial number.
            const std::size_t start = line.find_first_not_of(' ', kSerial.size());
            file.serial = start == std::string::npos ? std::string() : line.substr(start);
        }
        // The line with the serial number passes this test too, so it is also kept among the
        // header lines.
        if (!line.empty() && line.compare(0, 8, "Analyte:") != 0) {
            CsvRecord record;
            // Row indexes start at 0, reported lines at 1.
            record.line = row + 1;
            record.fields.push_back(file.own(line));
            file.headerLines.push_back(record);
        }
    }
    file.resultsLine = sheet.headerRow + 1;
}

// The names FI and Exp Conc give "FI", "Exp Conc" with the quotes; no names give an empty text.
std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    return list;
}

std::string summaryNote() {
    return "summary rows of replicates taken where the sheets have no raw rows of their wells: each stands at its "
           "first well";
}

// Reads the layout of one sheet per analyte: each sheet fills one analyte's place in every well it
// names. `sheets` must not be empty, since the first one supplies the header lines and decides
// which optional blocks the plate has.
Status readPerAnalyte(std::vector<SheetTables>& sheets, const std::vector<std::string>& skipped,
                      const ImportSettings& settings, ExportFile& file) {
    // One statistic is read from all sheets, so a single sheet without this column is enough to
    // make the default fall back to the other one.
    const bool holdsFiMinusBackground = std::all_of(sheets.begin(), sheets.end(), [](const SheetTables& sheet) {
        return sheet.column(kBioplexFiMinusBackgroundBlock) != kNone;
    });
    const std::string statistic = bioplexStatistic(settings.statistic, holdsFiMinusBackground, file.statisticReason);
    bool summaries = false;
    for (SheetTables& sheet : sheets) {
        if (sheet.column(statistic) == kNone) {
            return Status::failureAt(sheet.headerRow + 1, "the sheet \"" + sheet.sheet->name + "\" has no column \"" +
                                                              statistic + "\" (" + file.statisticReason + ")");
        }
        // keepRawRows stands on the left so that it runs for each sheet. After the ||, it would be
        // skipped once `summaries` is true, and the later sheets would keep their covered summary
        // rows.
        summaries = keepRawRows(sheet) || summaries;
    }
    const SheetTables& first = sheets.front();
    BioplexPlate plate;
    plate.line = first.headerRow + 1;
    // When the statistic is the bead count itself, a Count block would only repeat the same cells.
    plate.hasCounts = first.column("Bead Count") != kNone && statistic != "Bead Count";
    plate.hasDilutions = first.column("Dilution") != kNone;
    plate.hasExpected = first.column("Exp Conc") != kNone;
    // From here on a sheet's index is also its analyte's index in `values`, `counts` and
    // `expected`. The name comes from the first row kept, or from the sheet when that cell is
    // empty or no row is left.
    for (const SheetTables& sheet : sheets) {
        const std::string& named = sheet.rows.empty() ? std::string() : sheet.cell(sheet.rows.front(), "Analyte");
        plate.analytes.push_back(named.empty() ? sheet.sheet->name : named);
    }
    // The wells in the order the sheets first give them.
    std::unordered_map<std::string, std::size_t> wellIndex;
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        const SheetTables& sheet = sheets[index];
        std::set<std::string> seen;
        for (const std::size_t row : sheet.rows) {
            const std::string well = wellOf(sheet.cell(row, "Well"));
            // Compared by the well a row stands at, so the summary rows "G1,H1" and "G1,F1", if
            // both are kept, also count as G1 twice. `seen` starts afresh per sheet, because the
            // same well in another sheet is expected.
            if (!seen.insert(well).second) {
                return Status::failureAt(row + 1,
                                         "the sheet \"" + sheet.sheet->name + "\" gives the well " + well + " twice");
            }
            // For a new well the size is the index its entry is about to get, which holds only
            // because the entry is pushed right below. For a known well emplace changes nothing
            // and gives back the index stored earlier.
            const auto [at, added] = wellIndex.emplace(well, plate.wells.size());
            if (added) {
                BioplexWell entry;
                entry.well = well;
                entry.type = sheet.cell(row, "Type");
                entry.description = sheet.cell(row, "Description");
                entry.dilution = sheet.cell(row, "Dilution");
                entry.line = row + 1;
                // Sized for all sheets at once, so a sheet that lacks this well leaves an empty
                // cell and the later ones can write at their own index.
                entry.values.resize(sheets.size());
                entry.counts.resize(plate.hasCounts ? sheets.size() : 0);
                entry.expected.resize(plate.hasExpected ? sheets.size() : 0);
                plate.wells.push_back(std::move(entry));
            }
            // Taken after the push_back, which may move the wells and would leave an earlier
            // reference dangling.
            BioplexWell& entry = plate.wells[at->second];
            entry.values[index] = sheet.cell(row, statistic);
            if (plate.hasCounts) {
                entry.counts[index] = sheet.cell(row, "Bead Count");
            }
            if (plate.hasExpected) {
                entry.expected[index] = sheet.cell(row, "Exp Conc");
            }
        }
    }
    addHeaderLines(first, file);
    file.format =
        std::string("Bio-Plex Manager workbook, one sheet per analyte (" + std::to_string(sheets.size()) + " sheets)" +
                    (skipped.empty() ? std::string() : "; not a table of wells, skipped: " + quotedList(skipped)));
    if (summaries) {
        file.summaryLines.push_back("  replicates   " + summaryNote());
    }
    exportBioplexPlate(plate, statistic, statistic, file);
    for (std::size_t index = 0; index < sheets.size(); ++index) {
        // The search starts below the last table, so text above the tables or among the wells is
        // not mistaken for the curve.
        const std::string equation = lineStarting(*sheets[index].sheet, sheets[index].end, "Std. Curve:");
        const std::string regression = lineStarting(*sheets[index].sheet, sheets[index].end, "Regression Type:");
        InstrumentCurve curve;
        // A sheet without an equation, or with one that curveOfBioplex turns down, adds no curve
        // and is no failure.
        if (!equation.empty() && curveOfBioplex(equation, regression, plate.analytes[index], curve)) {
            // Bio-Plex Manager fits on the background-subtracted values
            // where it has them.
            curve.statistic = holdsFiMinusBackground ? kBioplexFiMinusBackgroundBlock : "";
            file.curves.push_back(std::move(curve));
        }
    }
    return {};
}

// Reads the layout of one sheet per data type: the statistic's sheet decides the analytes, the
// wells and their order, and the Bead Count and Exp Conc sheets are matched to it by well and
// analyte name. No curves are collected in this layout.
Status readPerDataType(std::vector<SheetTables>& sheets, const ImportSettings& settings, ExportFile& file) {
    std::map<std::string, SheetTables*> byName;
    std::vector<std::string> names;
    bool summaries = false;
    for (SheetTables& sheet : sheets) {
        // Points into `sheets`, which therefore must not grow or shrink while the map is in use.
        // Of two sheets with the same name the later one is found.
        byName[sheet.sheet->name] = &sheet;
        names.push_back(sheet.sheet->name);
        summaries = keepRawRows(sheet) || summaries;
    }
    const std::string statistic =
        bioplexStatistic(settings.statistic, byName.count(kBioplexFiMinusBackgroundBlock) != 0, file.statisticReason);
    // Checked first, because operator[] on a missing name would insert a null pointer, which the
    // next statement would dereference.
    if (byName.count(statistic) == 0) {
        return Status::failure("no sheet \"" + statistic + "\" (" + file.statisticReason +
                               "); the sheets of data types are " + quotedList(names));
    }
    const SheetTables& main = *byName[statistic];
    BioplexPlate plate;
    plate.line = main.headerRow + 1;
    std::vector<std::size_t> analyteColumns;
    for (const auto& [name, column] : main.tables.front()) {
        if (kWellColumns.count(name) == 0) {
            analyteColumns.push_back(column);
        }
    }
    // The map gave the columns in the order of their names. With IL-6 in column 5 and GM-CSF in
    // column 6 it gives 6, 5; sorting restores 5, 6, the order on the sheet.
    std::sort(analyteColumns.begin(), analyteColumns.end());
    for (const std::size_t column : analyteColumns) {
        plate.analytes.push_back(main.sheet->cell(main.headerRow, column));
    }
    if (plate.analytes.empty()) {
        return Status::failureAt(main.headerRow + 1, "the sheet \"" + statistic + "\" names no analyte column");
    }
    // A data type's cells of one well, by the analyte names of its header.
    const auto cellsOf = [&](const SheetTables& sheet, std::size_t row) {
        std::vector<std::string> cells;
        for (const std::string& analyte : plate.analytes) {
            // Found by name, as another data type's sheet may order its analytes differently or
            // lack one; a missing analyte gives an empty cell, so the result keeps one cell per
            // analyte.
            const std::size_t column = sheet.column(analyte);
            cells.push_back(column == kNone ? std::string() : sheet.cellAt(row, column));
        }
        return cells;
    };
    // Fills `rows` with the row of each well and fails on a well given twice. It relies on
    // keepRawRows having run: otherwise the raw row of G1 and a summary row "G1,H1" would clash.
    const auto rowsByWell = [&](const SheetTables& sheet, std::map<std::string, std::size_t>& rows) -> Status {
        for (const std::size_t row : sheet.rows) {
            if (!rows.emplace(wellOf(sheet.cell(row, "Well")), row).second) {
                return Status::failureAt(row + 1, "the sheet \"" + sheet.sheet->name + "\" gives the well " +
                                                      wellOf(sheet.cell(row, "Well")) + " twice");
            }
        }
        return {};
    };
    // Filled for the check on repeated wells; the wells themselves are read from `main.rows`,
    // which keeps the sheet's order.
    std::map<std::string, std::size_t> mainRows;
    Status problem = rowsByWell(main, mainRows);
    if (!problem.ok()) {
        return problem;
    }
    // Null when there is no such sheet or when the counts are already the statistic.
    const SheetTables* counts =
        byName.count("Bead Count") != 0 && statistic != "Bead Count" ? byName["Bead Count"] : nullptr;
    const SheetTables* expected = byName.count("Exp Conc") != 0 ? byName["Exp Conc"] : nullptr;
    std::map<std::string, std::size_t> countRows;
    std::map<std::string, std::size_t> expectedRows;
    // A null sheet is passed over and leaves its map empty; the plate's flags below are set from
    // the same pointers.
    for (const auto& [sheet, rows] : {std::pair{counts, &countRows}, std::pair{expected, &expectedRows}}) {
        if (sheet != nullptr && !(problem = rowsByWell(*sheet, *rows)).ok()) {
            return problem;
        }
    }
    plate.hasCounts = counts != nullptr;
    plate.hasExpected = expected != nullptr;
    plate.hasDilutions = main.column("Dilution") != kNone;
    // A well that only the counts or expected sheet names is left out, as just the statistic's
    // rows make wells.
    for (const std::size_t row : main.rows) {
        BioplexWell well;
        well.well = wellOf(main.cell(row, "Well"));
        well.type = main.cell(row, "Type");
        well.description = main.cell(row, "Description");
        well.dilution = main.cell(row, "Dilution");
        well.line = row + 1;
        well.values = cellsOf(main, row);
        if (counts != nullptr) {
            const auto found = countRows.find(well.well);
            // A well missing from the counts sheet gets one empty cell per analyte, so the cells
            // still line up with `plate.analytes`.
            well.counts = found == countRows.end() ? std::vector<std::string>(plate.analytes.size())
                                                   : cellsOf(*counts, found->second);
        }
        if (expected != nullptr) {
            const auto found = expectedRows.find(well.well);
            well.expected = found == expectedRows.end() ? std::vector<std::string>(plate.analytes.size())
                                                        : cellsOf(*expected, found->second);
        }
        plate.wells.push_back(std::move(well));
    }
    addHeaderLines(main, file);
    file.format = std::string("Bio-Plex Manager workbook, one sheet per data type: " + quotedList(names));
    if (summaries) {
        file.summaryLines.push_back("  replicates   " + summaryNote());
    }
    exportBioplexPlate(plate, statistic, statistic, file);
    return {};
}

}  // namespace

// A statistic set by option wins, even one the workbook lacks: the readers then fail and quote
// `reason`. Only xPONENT's name for the median is translated to Bio-Plex's. Without an option, the
// background-subtracted values are taken where they are held, else the plain ones.
std::string bioplexStatistic(const std::string& statistic, bool holdsFiMinusBackground, std::string& reason) {
    if (!statistic.empty()) {
        reason = kChosenByOption;
        return statistic == kMedianBlock ? kBioplexFiBlock : statistic;
    }
    reason = holdsFiMinusBackground ? kFittedOn : kBioplexWithoutFiMinusBackground;
    return holdsFiMinusBackground ? kBioplexFiMinusBackgroundBlock : kBioplexFiBlock;
}

// Sorts all sheets by layout before reading any, because the choice of reader depends on the whole
// workbook. On failure `file` may already be partly filled, at least with the reason for the
// statistic.
Status readBioplexWorkbook(const Workbook& workbook, const ImportSettings& settings, ExportFile& file) {
    std::vector<SheetTables> perAnalyte;
    std::vector<SheetTables> perDataType;
    std::vector<std::string> skipped;
    // Bound by reference because tablesOf keeps the sheet's address; a copy made for each turn
    // would leave that pointer dangling.
    for (const WorkbookSheet& sheet : workbook.sheets) {
        SheetTables tables = tablesOf(sheet);
        if (tables.tables.empty()) {
            skipped.push_back(sheet.name);
        } else if (tables.perAnalyte()) {
            perAnalyte.push_back(std::move(tables));
        } else {
            perDataType.push_back(std::move(tables));
        }
    }
    if (!perAnalyte.empty()) {
        // Where both layouts occur, the sheets per analyte win and the others are only named as
        // skipped in the format line.
        for (const SheetTables& other : perDataType) {
            skipped.push_back(other.sheet->name);
        }
        return readPerAnalyte(perAnalyte, skipped, settings, file);
    }
    if (!perDataType.empty()) {
        return readPerDataType(perDataType, settings, file);
    }
    // Reached when no sheet has a header row of wells, which includes a workbook without sheets.
    return Status::failure(
        "no sheet holds Bio-Plex Manager's table of wells (a row naming Type and Well): this is not a "
        "Bio-Plex Manager report workbook");
}

}  // namespace luminex
