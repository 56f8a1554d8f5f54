/*
 * Gathers the result files of one plate's folder into a list of values, a list of curves and
 * counts of QC findings, with the cells kept as text. readPlateResults() finds columns by their
 * header names. It first turns fi.txt and dilutions.txt into lookups by ID or analyte, then walks
 * the rows of concentrations.txt, filling gaps from the lookups and slipping the background wells
 * in. Only concentrations.txt and curves.txt are required; without the others their part stays
 * empty. The results are appended as they are read, so the caller should pass an empty object and
 * not use it after a failure.
 */
#include "study/plate_results.h"

#include <algorithm>
#include <iterator>

#include "fit/tab_table.h"
#include "study/plate_probe.h"
#include "tables/row.h"

#include "io/input_file.h"

namespace luminex {

namespace {

// Returns an empty cell for a column past the row's end, which covers short rows as well as the
// index columnOf() gives for a name the header lacks. The empty string is static because a
// reference to it is returned.
const std::string& cellOf(const TabLine& line, std::size_t column) {
    static const std::string kEmpty;
    return column < line.cells.size() ? line.cells[column] : kEmpty;
}

// fi.txt's table of wells: the second table (the last header of ID and
// Name), a row per well, its description the well, then a cell per
// analyte. Its header and rows, in fi.txt's order; none without the file.
std::vector<TabLine> wellTable(const FileSystem& files, const std::string& folder) {
    TabTable fi;
    if (!readTabTable(files, pathInFolder(folder, "fi.txt"), fi).ok()) {
        return {};
    }
    // Starts past the last line, so that a file without such a header gives an empty range. The
    // loop does not stop at a match, which makes the last header win.
    std::size_t header = fi.lines.size();
    for (std::size_t k = 0; k < fi.lines.size(); ++k) {
        if (cellOf(fi.lines[k], 0) == "ID" && cellOf(fi.lines[k], 1) == "Name") {
            header = k;
        }
    }
    return {std::make_move_iterator(fi.lines.begin() + static_cast<std::ptrdiff_t>(std::min(header, fi.lines.size()))),
            std::make_move_iterator(fi.lines.end())};
}

// The wells of the plate by ID, in fi.txt's order.
std::map<std::string, std::vector<std::string>> wellsById(const std::vector<TabLine>& wells) {
    std::map<std::string, std::vector<std::string>> byId;
    for (std::size_t k = 1; k < wells.size(); ++k) {
        // Replicates share an ID, so their wells collect in row order: the second replicate's well
        // is at index 1. Row 0 is the header and is skipped.
        byId[cellOf(wells[k], 0)].push_back(cellOf(wells[k], 2));
    }
    return byId;
}

// The background wells' values, by analyte: the fitter reads them off the
// per-analyte files without a row of their own, and a study keeps every
// well. Roles as the converter gives them (an ID starting with B).
std::map<std::string, std::vector<PlateValue>> backgroundsByAnalyte(const std::vector<TabLine>& wells) {
    std::map<std::string, std::vector<PlateValue>> byAnalyte;
    if (wells.empty()) {
        return byAnalyte;
    }
    const TabLine& header = wells[0];
    for (std::size_t k = 1; k < wells.size(); ++k) {
        const std::string& id = cellOf(wells[k], 0);
        if (!isBackgroundId(id)) {
            continue;
        }
        // Cells 0 to 2 are the ID, the name and the well, so a header of five cells names two
        // analytes, in columns 3 and 4.
        for (std::size_t column = 3; column < header.cells.size(); ++column) {
            PlateValue v;
            v.analyte = header.cells[column];
            v.role = "background";
            v.id = id;
            v.name = cellOf(wells[k], 1);
            v.well = cellOf(wells[k], 2);
            v.value = cellOf(wells[k], column);
            // The analyte is still there to serve as the key, since v is moved from only inside
            // push_back().
            byAnalyte[v.analyte].push_back(std::move(v));
        }
    }
    return byAnalyte;
}

std::map<std::string, std::string> dilutionsById(const FileSystem& files, const std::string& folder) {
    std::map<std::string, std::string> dilutions;
    TabTable table;
    if (!readTabTable(files, pathInFolder(folder, "dilutions.txt"), table).ok() || table.lines.empty()) {
        return dilutions;
    }
    const std::size_t id = columnOf(table.lines[0], "ID");
    const std::size_t dilution = columnOf(table.lines[0], "Dilution");
    for (std::size_t k = 1; k < table.lines.size(); ++k) {
        // When an ID has several rows, the last one's dilution stays.
        dilutions[cellOf(table.lines[k], id)] = cellOf(table.lines[k], dilution);
    }
    return dilutions;
}

// The reason names the file: the results are several files of one folder.
Status readTable(const FileSystem& files, const std::string& path, TabTable& table) {
    const Status read = readTabTable(files, path, table);
    if (!read.ok()) {
        return Status::failure(path + ": " + read.reason());
    }
    // Callers take lines[0] as the header without a check of their own, so an empty table has to
    // fail here.
    if (table.lines.empty()) {
        return Status::failure(path + ": the file is empty");
    }
    return {};
}

}  // namespace

std::string PlateCurve::cell(const std::string& column) const {
    const auto found = cells.find(column);
    return found == cells.end() ? std::string() : found->second;
}

Status readPlateResults(const FileSystem& files, const std::string& folder, PlateResults& results) {
    TabTable concentrations;
    const std::string concentrationsPath = pathInFolder(folder, "concentrations.txt");
    if (Status read = readTable(files, concentrationsPath, concentrations); !read.ok()) {
        return read;
    }
    const TabLine& header = concentrations.lines[0];
    // Well, Replicate, Expected, Low95 and High95 are looked up below but not required: a table
    // without them still reads, with those cells empty or, for the well, sought in fi.txt.
    const char* const kNeeded[] = {"Analyte", "Role", "ID", "Name", "Value", "Dilution", "Concentration", "Flag", "QC"};
    for (const char* column : kNeeded) {
        if (columnOf(header, column) == header.cells.size()) {
            return Status::failure(concentrationsPath + ": no column \"" + column + "\"");
        }
    }
    const auto column = [&](const char* name) { return columnOf(header, name); };
    const std::size_t analyte = column("Analyte"), role = column("Role"), id = column("ID"), name = column("Name"),
                      well = column("Well"), replicate = column("Replicate"), value = column("Value"),
                      dilution = column("Dilution"), concentration = column("Concentration"), flag = column("Flag"),
                      qc = column("QC"), expected = column("Expected"), low = column("Low95"), high = column("High95");
    // For a name it does not find, columnOf() returns the number of header cells.
    const bool hasWells = well < header.cells.size();
    const std::vector<TabLine> wellRows = wellTable(files, folder);
    // The wells by ID serve only a table without a Well column. The backgrounds are needed either
    // way, as they have no row in concentrations.txt.
    const std::map<std::string, std::vector<std::string>> wells =
        hasWells ? std::map<std::string, std::vector<std::string>>() : wellsById(wellRows);
    std::map<std::string, std::vector<PlateValue>> backgrounds = backgroundsByAnalyte(wellRows);
    const std::map<std::string, std::string> dilutions = dilutionsById(files, folder);
    // readTable() has made sure of a header line, so the subtraction cannot wrap. Background wells
    // come on top of this number.
    results.values.reserve(concentrations.lines.size() - 1);
    for (std::size_t k = 1; k < concentrations.lines.size(); ++k) {
        const TabLine& line = concentrations.lines[k];
        // An analyte's background wells come before its first row.
        if (const auto found = backgrounds.find(cellOf(line, analyte)); found != backgrounds.end()) {
            for (PlateValue& background : found->second) {
                results.values.push_back(std::move(background));
            }
            // Erasing the entry keeps the analyte's later rows from adding the wells again, and
            // leaves for the loop further down just the analytes that had no row.
            backgrounds.erase(found);
        }
        PlateValue v;
        v.analyte = cellOf(line, analyte);
        v.role = cellOf(line, role);
        v.id = cellOf(line, id);
        v.name = cellOf(line, name);
        if (hasWells) {
            v.well = cellOf(line, well);
        } else if (const auto found = wells.find(v.id); found != wells.end()) {
            // The converter numbers an ID's replicates in the order of its wells.
            const std::string& number = cellOf(line, replicate);
            // Reads the replicate number, where any other character sets it back to 0: "12" gives
            // 1 * 10 + 2 = 12, while "3a" and an empty cell give 0, which stands for no well.
            std::size_t at = 0;
            for (const char c : number) {
                at = c >= '0' && c <= '9' ? at * 10 + static_cast<std::size_t>(c - '0') : 0;
            }
            // Replicates count from 1 and the list from 0. A number beyond the ID's wells leaves
            // the well empty.
            if (at >= 1 && at <= found->second.size()) {
                v.well = found->second[at - 1];
            }
        }
        v.value = cellOf(line, value);
        v.dilution = cellOf(line, dilution);
        // A dilution in the table itself takes precedence; the lookup only fills an empty cell.
        if (v.dilution.empty()) {
            if (const auto found = dilutions.find(v.id); found != dilutions.end()) {
                v.dilution = found->second;
            }
        }
        v.concentration = cellOf(line, concentration);
        v.flag = cellOf(line, flag);
        v.qc = cellOf(line, qc);
        v.expected = cellOf(line, expected);
        v.low95 = cellOf(line, low);
        v.high95 = cellOf(line, high);
        results.values.push_back(std::move(v));
    }
    // Those of analytes with no other row, in fi.txt's order.
    for (std::size_t column = 3; !wellRows.empty() && column < wellRows[0].cells.size(); ++column) {
        // Goes by the header because the map is sorted by analyte name and has lost the file's
        // order. The erase also keeps a name that appears twice in the header from adding its
        // wells twice.
        if (const auto found = backgrounds.find(wellRows[0].cells[column]); found != backgrounds.end()) {
            for (PlateValue& background : found->second) {
                results.values.push_back(std::move(background));
            }
            backgrounds.erase(found);
        }
    }

    TabTable curves;
    if (Status read = readTable(files, pathInFolder(folder, "curves.txt"), curves); !read.ok()) {
        return read;
    }
    const std::size_t curveAnalyte = columnOf(curves.lines[0], "Analyte");
    for (std::size_t k = 1; k < curves.lines.size(); ++k) {
        PlateCurve curve;
        curve.analyte = cellOf(curves.lines[k], curveAnalyte);
        for (std::size_t c = 0; c < curves.lines[0].cells.size(); ++c) {
            // A short row still gets an entry for each column, with an empty cell. Of two columns
            // with one name, the later one stays.
            curve.cells[curves.lines[0].cells[c]] = cellOf(curves.lines[k], c);
        }
        results.curves.push_back(std::move(curve));
    }

    TabTable qcTable;
    if (readTabTable(files, pathInFolder(folder, "qc.txt"), qcTable).ok() && !qcTable.lines.empty()) {
        const std::size_t qcAnalyte = columnOf(qcTable.lines[0], "Analyte");
        const std::size_t verdict = columnOf(qcTable.lines[0], "Verdict");
        for (std::size_t k = 1; k < qcTable.lines.size(); ++k) {
            const std::string& said = cellOf(qcTable.lines[k], verdict);
            if (said == "fail") {
                // The map starts a new count at 0, so an analyte without findings has no entry
                // here. Verdicts other than "fail" and "warn" are not counted.
                ++results.failedChecks[cellOf(qcTable.lines[k], qcAnalyte)];
            } else if (said == "warn") {
                ++results.warnings[cellOf(qcTable.lines[k], qcAnalyte)];
            }
        }
    }

    ByteBuffer plate;
    // Only a complete read is used; otherwise the statistic stays as it was and the call still
    // succeeds.
    if (readInputFile(files, pathInFolder(folder, "plate.txt"), plate).outcome == InputRead::Outcome::Complete) {
        results.statistic = plateField(std::string(plate.data(), plate.size()), "Statistic");
    }
    return {};
}

}  // namespace luminex
