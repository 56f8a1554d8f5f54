/*
 * Turns a plate's layout into entries of one well each. readPlateLayout looks at the first record
 * that is not empty and hands the rest to GridReader or readList, which share the tests for role
 * codes and dilutions. Both name a well by letter and unpadded number, so one met again is
 * recognised: the grid then completes its entry, the list refuses it. The first problem stops the
 * reading, and `layout` may by then hold the wells before it. An unclosed quote ends the records
 * early, so it is looked for once the form's reader has succeeded.
 */
#include "import/plate_layout.h"

#include <unordered_map>

#include "import/digits.h"
#include "import/dilution_series.h"
#include "numbers/number_text.h"
#include "report/reporter.h"

namespace luminex {

namespace {

// Changes ASCII letters only, whatever the locale, so the other bytes of a UTF-8 name pass through
// as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t at = 0; at < a.size(); ++at) {
        if (upper(a[at]) != upper(b[at])) {
            return false;
        }
    }
    return true;
}

// Strips spaces only: a tab at either end stays. A cell of nothing but spaces becomes empty, which
// the callers take as nothing given.
std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// The role a list's "Role" column names, as a code without its number.
bool roleWordCode(std::string_view word, char& code) {
    static const struct {
        const char* word;
        char code;
    } kWords[] = {{"standard", 'S'}, {"control", 'C'}, {"background", 'B'}, {"blank", 'B'},
                  {"target", 'X'},   {"unknown", 'X'}, {"sample", 'X'}};
    // `code` is written only on a match. readList starts it at 0 and relies on that value to mean
    // that no role was given.
    for (const auto& known : kWords) {
        if (sameWord(word, known.word)) {
            code = known.code;
            return true;
        }
    }
    return false;
}

// Reads the layout's grid and the dilution grid that may follow with the same row and column
// checks. `columns_` is 0 until the first header is read and fixes the plate's size from then on;
// `index_` ties a well to its place in the layout, so that the second grid completes the first
// one's entries.
class GridReader {
public:
    GridReader(CsvReader& reader, PlateLayout& layout) : reader_(reader), layout_(layout) {}

    Status read(const CsvRecord& header) {
        Status problem = readColumns(header);
        if (!problem.ok()) {
            return problem;
        }
        CsvRecord record;
        bool dilutions = false;
        // Counts the rows read of the current grid, so it is also the index of the row due next.
        // It starts again at 0 for the dilution grid.
        std::size_t row = 0;
        while (reader_.next(record)) {
            if (record.empty()) {
                // A blank record within the layout's grid ends it too soon: after rows A to E of a
                // 12-column plate, `row` is 5 and not 8. Blank records before row A, after the
                // last row or within the dilution grid are passed over.
                if (row > 0 && row != kRowsOf(columns_) && !dilutions) {
                    return rowsEnded(record.line, row);
                }
                continue;
            }
            // The word is looked for only once the first grid has all its rows; a blank record
            // before it is not required. It may stand in the corner of the second header or alone
            // on a line above it.
            if (!dilutions && row >= kRowsOf(columns_) && sameWord(trimmed(record.field(0)), "Dilution")) {
                dilutions = true;
                row = 0;
                if (record.fields.size() > 1) {
                    problem = readColumns(record);  // "Dilution" stands in the corner
                    if (!problem.ok()) {
                        return problem;
                    }
                } else if (!reader_.next(record) || !(problem = readColumns(record)).ok()) {
                    // `problem` is assigned only after a record was read, so if it is still ok
                    // here the file ended after the word "Dilution".
                    return problem.ok() ? Status::failureAt(record.line, "the \"Dilution\" grid has no header")
                                        : problem;
                }
                continue;
            }
            problem = readRow(record, row, dilutions);
            if (!problem.ok()) {
                return problem;
            }
            ++row;
        }
        // Applies to the last grid begun: a dilution grid too needs a row for each letter, even
        // where its cells are empty.
        if (row != kRowsOf(columns_)) {
            return rowsEnded(record.line, row);
        }
        return {};
    }

private:
    static std::size_t kRowsOf(std::size_t columns) { return columns == 24 ? 16 : 8; }

    // `row` is a count, so the last row read is one letter back: after 3 rows the message names
    // row C.
    Status rowsEnded(std::size_t line, std::size_t row) const {
        if (row == 0) {
            return Status::failureAt(line, "the grid has a header but no rows");
        }
        return Status::failureAt(line, "the grid ends after row " + std::string(1, static_cast<char>('A' + row - 1)) +
                                           "; a plate of " + std::to_string(columns_) + " columns has rows A to " +
                                           std::string(1, static_cast<char>('A' + kRowsOf(columns_) - 1)));
    }

    // Leaves the corner cell out of the count and does not check its text, which is what lets
    // "Dilution" stand there.
    Status readColumns(const CsvRecord& header) {
        const std::size_t columns = header.fields.size() - 1;
        if (columns != 12 && columns != 24) {
            return Status::failureAt(header.line,
                                     "a grid's header holds the column numbers 1 to 12 or 1 to 24; this one has " +
                                         std::to_string(columns) + " columns");
        }
        for (std::size_t column = 1; column <= columns; ++column) {
            // The numbers are compared as text, so "01" is refused. The message counts the corner
            // cell as column 1: a wrong heading where 3 belongs is reported as column 4.
            if (trimmed(header.fields[column]) != std::to_string(column)) {
                return Status::failureAt(header.line, "column " + std::to_string(column + 1) +
                                                          " of the grid's header is " + quoted(header.fields[column]) +
                                                          " where " + std::to_string(column) + " belongs");
            }
        }
        // `columns_` is still 0 for the first grid, so only the second is held to it.
        if (columns_ != 0 && columns != columns_) {
            return Status::failureAt(header.line, "the \"Dilution\" grid has " + std::to_string(columns) +
                                                      " columns, the layout's grid " + std::to_string(columns_));
        }
        columns_ = columns;
        return {};
    }

    // Rows must come in letter order without gaps: with `row` at 2 the first cell has to be C or
    // c.
    Status readRow(const CsvRecord& record, std::size_t row, bool dilutions) {
        const std::string letter(1, static_cast<char>('A' + row));
        if (row >= kRowsOf(columns_)) {
            return Status::failureAt(record.line, "the grid has more rows than a plate of " + std::to_string(columns_) +
                                                      " columns (" + quoted(record.field(0)) + ")");
        }
        if (!sameWord(trimmed(record.field(0)), letter)) {
            return Status::failureAt(
                record.line, "the grid's row " + letter + " is missing: this row is " + quoted(record.field(0)));
        }
        if (record.fields.size() > columns_ + 1) {
            return Status::failureAt(record.line,
                                     "row " + letter + " has cells past column " + std::to_string(columns_));
        }
        for (std::size_t column = 1; column <= columns_; ++column) {
            const std::string cell = trimmed(record.field(column));
            if (cell.empty()) {
                continue;
            }
            const std::string well = letter + std::to_string(column);
            LayoutWell& entry = wellOf(well, record.line);
            // In the layout's grid a role code is tried first, then a fraction, then a name, so a
            // sample called "C3" is taken as a role. "x12" gives the ID "X12"; "1/4" becomes both
            // name and dilution and marks a standard; a "1/" cell that parseDilution refuses is a
            // plain name.
            if (dilutions) {
                double factor = 0;
                if (!parseDilution(cell, factor)) {
                    return Status::failureAt(record.line,
                                             "the dilution of " + well + ", " + quoted(cell) + ", is not a number");
                }
                // Kept as written, since `factor` serves only to test it. It replaces the dilution
                // a "1/<n>" cell had set but leaves that cell's name and its mark as a standard.
                entry.dilution = cell;
            } else if (isRoleCode(cell)) {
                entry.id = cell;
                entry.id[0] = upper(entry.id[0]);
            } else if (double factor = 0; cell.compare(0, 2, "1/") == 0 && parseDilution(cell, factor)) {
                entry.name = cell;
                entry.dilution = cell;
                entry.standardByDilution = true;
            } else {
                entry.name = cell;
            }
        }
        return {};
    }

    // Finds the well's entry or appends one. The index stores the vector's size before the append,
    // which is the new entry's place. The reference holds only until the next append, so callers
    // must not keep it from one cell to the next. `line` stays that of the cell that first named
    // the well.
    LayoutWell& wellOf(const std::string& well, std::size_t line) {
        const auto [found, added] = index_.emplace(well, layout_.wells.size());
        if (added) {
            layout_.wells.push_back({well, {}, {}, {}, false, line});
        }
        return layout_.wells[found->second];
    }

    CsvReader& reader_;
    PlateLayout& layout_;
    std::size_t columns_ = 0;
    std::unordered_map<std::string, std::size_t> index_;
};

// Needs a header with a "Well" column, which readPlateLayout has checked. Each row gives one
// entry, even when it names nothing but its well, and a header without rows gives an empty layout
// and no failure.
Status readList(CsvReader& reader, const CsvRecord& header, PlateLayout& layout) {
    enum Column { kWell, kSample, kRole, kId, kDilution, kColumns };
    static const char* const kNames[kColumns] = {"Well", "Sample", "Role", "ID", "Dilution"};
    std::size_t at[kColumns];
    for (std::size_t& column : at) {
        column = SIZE_MAX;
    }
    for (std::size_t field = 0; field < header.fields.size(); ++field) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            // Where a heading occurs twice the first column wins; headings not in kNames are
            // ignored.
            if (sameWord(trimmed(header.fields[field]), kNames[column]) && at[column] == SIZE_MAX) {
                at[column] = field;
            }
        }
    }
    std::unordered_map<std::string, std::size_t> lineOfWell;
    CsvRecord record;
    while (reader.next(record)) {
        if (record.empty()) {
            continue;
        }
        const auto cell = [&](Column column) {
            return at[column] == SIZE_MAX ? std::string() : trimmed(record.field(at[column]));
        };
        LayoutWell entry;
        entry.line = record.line;
        entry.well = normalisedWell(cell(kWell));
        if (entry.well.empty()) {
            return Status::failureAt(record.line, quoted(cell(kWell)) + " is not a well (such as A1 or P24)");
        }
        // The well is already normalised here, so "a01" and "A1" count as the same one.
        const auto [earlier, added] = lineOfWell.emplace(entry.well, record.line);
        if (!added) {
            return Status::failureAt(record.line, "the well " + entry.well + " is given again (first on line " +
                                                      std::to_string(earlier->second) + ")");
        }
        entry.name = cell(kSample);
        entry.id = cell(kId);
        if (!entry.id.empty() && !isRoleCode(entry.id)) {
            return Status::failureAt(record.line, "the ID " + quoted(entry.id) + " of " + entry.well +
                                                      " is not a role code (B, S<n>, C<n> or X<n>)");
        }
        const std::string role = cell(kRole);
        char code = 0;
        // Accepts a word or a role code. The last part also sets `code` as it tests: "s3" is no
        // known word but is a role code, so `code` becomes 'S'. The comparison with 0 only makes
        // the assignment a condition.
        if (!role.empty() && !roleWordCode(role, code) && !(isRoleCode(role) && (code = upper(role[0])) != 0)) {
            return Status::failureAt(record.line, "the role " + quoted(role) + " of " + entry.well +
                                                      " is none of standard, control, background and target");
        }
        // Only the letters are compared: the role "standard" agrees with the ID "s2" but not with
        // "C1".
        if (code != 0 && !entry.id.empty() && upper(entry.id[0]) != code) {
            return Status::failureAt(record.line, "the well " + entry.well + " has the role " + quoted(role) +
                                                      " but the ID " + quoted(entry.id));
        }
        // A role code given as the role keeps its number, so "S3" becomes the ID "S3". A word has
        // none to give: "standard" becomes the bare "S", which isRoleCode itself would not accept.
        if (code != 0 && entry.id.empty()) {
            entry.id = isRoleCode(role) ? role : std::string(1, code);
        }
        entry.dilution = cell(kDilution);
        double factor = 0;
        if (!entry.dilution.empty() && !parseDilution(entry.dilution, factor)) {
            return Status::failureAt(
                record.line, "the dilution of " + entry.well + ", " + quoted(entry.dilution) + ", is not a number");
        }
        layout.wells.push_back(std::move(entry));
    }
    return {};
}

}  // namespace

// Does not trim, so callers do that first. The length limit leaves room for three digits: "P024"
// gives "P24", while "A0", "A25" and "Q1" give an empty string.
std::string normalisedWell(std::string_view text) {
    if (text.size() < 2) {
        return {};
    }
    const char row = upper(text[0]);
    std::size_t at = 1;
    if (row < 'A' || row > 'P' || skipDigits(text, at) == 0 || at != text.size() || text.size() > 4) {
        return {};
    }
    unsigned long column = 0;
    if (!readCount(text.substr(1), column) || column < 1 || column > 24) {
        return {};
    }
    return std::string(1, row) + std::to_string(column);
}

// B stands without a number, so "B1" is not a code, and neither is "S" alone. The length limit
// leaves at most nine digits, which fit a 32-bit integer.
bool isRoleCode(std::string_view text) {
    if (text == "B" || text == "b") {
        return true;
    }
    return text.size() >= 2 && std::string_view("SCXscx").find(text[0]) != std::string_view::npos &&
           isAllDigits(text.substr(1)) && text.size() <= 10;
}

Status readPlateLayout(CsvReader& reader, PlateLayout& layout) {
    CsvRecord header;
    do {
        if (!reader.next(header)) {
            return Status::failureAt(reader.unclosedQuoteLine(), reader.unclosedQuoteLine() != 0
                                                                     ? "a quote opened here is never closed"
                                                                     : "the layout holds no grid and no list of wells");
        }
    } while (header.empty());
    Status problem;
    // A "1" in the second cell is enough to choose the grid; readColumns then checks the other
    // numbers.
    if (header.fields.size() > 1 && trimmed(header.field(1)) == "1") {
        layout.grid = true;
        problem = GridReader(reader, layout).read(header);
    } else {
        bool hasWell = false;
        for (const std::string_view field : header.fields) {
            hasWell = hasWell || sameWord(trimmed(field), "Well");
        }
        if (!hasWell) {
            return Status::failureAt(
                header.line,
                "the first row is neither a grid's header (an empty cell, then the column numbers 1 to 12 or "
                "24) nor a list's (Well, and some of Sample, Role, ID and Dilution)");
        }
        problem = readList(reader, header, layout);
    }
    // To the readers above an open quote looks like the end of the file. Without this check a list
    // would be accepted with its last wells lost.
    if (problem.ok() && reader.unclosedQuoteLine() != 0) {
        problem = Status::failureAt(reader.unclosedQuoteLine(), "a quote opened here is never closed");
    }
    return problem;
}

}  // namespace luminex
