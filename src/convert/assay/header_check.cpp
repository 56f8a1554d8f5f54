/*
 * Compares the header rows of the four input tables and takes the analyte names from the first of
 * them. checkAnalyteNames answers yes or no on the raw header text; explainHeaderDifference splits
 * the same headers into cells to find where they part, so it has something to say only after a
 * false. The list from extractAnalyteNames goes on to the two checks of the names, which count on
 * entry i standing for header column i + kFirstAnalyteColumn.
 */
#include "convert/assay/header_check.h"

#include <vector>

#include "names/file_name_key.h"

namespace luminex {

namespace {

// The cells are views, not copies, so the result must not outlive the text behind `row`.
std::vector<std::string_view> fieldsOf(const Row& row) {
    std::vector<std::string_view> fields;
    row.forEachField([&](std::string_view field) { fields.push_back(field); });
    return fields;
}

// `column` may lie past the end: when one header is the beginning of the other, the shorter one
// yields "none here" or "none there".
std::string cellOrNone(const std::vector<std::string_view>& cells, std::size_t column, const char* where) {
    return column < cells.size() ? quoted(cells[column]) + " " + where : std::string("none ") + where;
}

}  // namespace

bool checkAnalyteNames(const Table& fiFirst, const Table& fiSecond, const Table& expFirst, const Table& expSecond) {
    // A table without rows has no header to agree with: the file held fewer
    // than two tables.
    if (fiFirst.rows() == 0 || fiSecond.rows() == 0 || expFirst.rows() == 0 || expSecond.rows() == 0) {
        return false;
    }
    // Same bytes up to the line end means the same cells in the same number.
    const std::string_view header = fiFirst[0].text();
    return fiSecond[0].text() == header && expFirst[0].text() == header && expSecond[0].text() == header;
}

AnalyteNames extractAnalyteNames(const Table& fiFirst) {
    AnalyteNames analytes;
    if (fiFirst.rows() == 0) {
        return analytes;
    }
    std::size_t column = 0;
    fiFirst[0].forEachField([&](std::string_view name) {
        // The old value is tested, so the column at kFirstAnalyteColumn itself is kept. Empty
        // cells are kept as well; dropping them would shift later names away from their columns
        // and leave reportUnnamedAnalytes nothing to find.
        if (column++ >= kFirstAnalyteColumn) {
            analytes.emplace_back(name);
        }
    });
    return analytes;
}

std::optional<AnalyteCollision> findRepeatedAnalyteName(const AnalyteNames& analytes) {
    // Compared as the file systems that will receive the files compare
    // names: "IL-6" and "il-6" would share their files on a Windows share.
    const std::vector<std::string_view> names(analytes.begin(), analytes.end());
    if (const auto clash = findFileNameClash(names)) {
        return AnalyteCollision{clash->first, clash->second};
    }
    return std::nullopt;
}

int reportUnnamedAnalytes(const AnalyteNames& analytes, const Table& fiFirst, const Reporter& report) {
    int status = 0;
    for (std::size_t analyte = 0; analyte < analytes.size(); ++analyte) {
        if (analytes[analyte].empty()) {
            // Columns are counted from 1 in the message, so analyte 0 is column
            // kFirstAnalyteColumn + 1. The loop goes on after a find, to explain each unnamed
            // column.
            report.explain(fiFirst.fileName(), fiFirst.lineOf(0),
                           "the analyte column " + std::to_string(analyte + kFirstAnalyteColumn + 1) +
                               " has no name, so its files are named \"_calibration.txt\" and \"_target.txt\"");
            status = -1;
        }
    }
    return status;
}

void explainHeaderDifference(const InputTables& tables, const Reporter& report) {
    const struct {
        const Table& table;
        const std::string& fileName;
        const char* number;
    } candidates[] = {
        {tables.fiFirst, tables.fiFileName, "1"},
        {tables.fiSecond, tables.fiFileName, "2"},
        {tables.expFirst, tables.expConcFileName, "1"},
        {tables.expSecond, tables.expConcFileName, "2"},
    };
    const auto missing = [&](const std::string& fileName, const char* number) {
        report.explain(fileName, std::string("table ") + number +
                                     " is missing (a file holds a preamble, a blank line, table 1, a blank line, "
                                     "table 2)");
    };
    // This comes before the loop because the first table's header is the reference for the others,
    // and row 0 must exist to be read.
    if (tables.fiFirst.rows() == 0) {
        missing(tables.fiFileName, "1");
        return;
    }
    const std::vector<std::string_view> reference = fieldsOf(tables.fiFirst[0]);
    const std::string referencePlace = tables.fiFileName + ":" + std::to_string(tables.fiFirst.lineOf(0));
    // Entry 0 is the reference itself. The first table that is missing or differs ends the search,
    // so a call explains one problem at most.
    for (std::size_t at = 1; at < 4; ++at) {
        const auto& candidate = candidates[at];
        if (candidate.table.rows() == 0) {
            missing(candidate.fileName, candidate.number);
            return;
        }
        const std::vector<std::string_view> header = fieldsOf(candidate.table[0]);
        std::size_t column = 0;
        // Stops at the first unequal cell or at the end of the shorter header. With "ID,A,B" here
        // and "ID,A" as the reference, it stops at index 2, reported as column 3 with "none
        // there".
        while (column < header.size() && column < reference.size() && header[column] == reference[column]) {
            ++column;
        }
        if (column == header.size() && column == reference.size()) {
            continue;
        }
        report.explain(candidate.fileName, candidate.table.lineOf(0),
                       "this header differs from the one at " + referencePlace + " in column " +
                           std::to_string(column + 1) + ": " + cellOrNone(header, column, "here") + ", " +
                           cellOrNone(reference, column, "there"));
        return;
    }
}

}  // namespace luminex
