#ifndef LUMINEX_PREP_IMPORT_WORKBOOK_H
#define LUMINEX_PREP_IMPORT_WORKBOOK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace luminex {

// A cell that is not empty: its column and what it holds, a number kept as
// its double or a text in UTF-8.
struct WorkbookCell {
    std::string text;  // a text cell's text; empty for a number
    double number = 0;
    std::uint32_t column = 0;  // a sheet has at most 16,384 columns
    bool isNumber = false;

    // The text the cell shows: for a number the shortest text that reads
    // back as its double, as the spreadsheet shows it with the "General"
    // format (made when asked for: most number cells are never shown); for
    // a text cell its text.
    std::string shown() const;
};

// One sheet of a spreadsheet: rows, in order, each holding its cells that
// are not empty by column, so that a sparse row costs its cells, never the
// sheet's width.
struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<WorkbookCell>> rows;

    // The cell, or null where it is empty or past the sheet's end. The
    // pointer lives as long as the sheet is not changed.
    const WorkbookCell* find(std::size_t row, std::size_t column) const;
    // The text the cell shows (WorkbookCell::shown), or "" where the cell
    // is empty or past the sheet's end.
    std::string cell(std::size_t row, std::size_t column) const;
};

struct Workbook {
    std::vector<WorkbookSheet> sheets;  // in the workbook's order
    std::vector<std::string> warnings;  // what was read but is odd ("warning: ...")
};

// Whether `bytes` start as an Office Open XML package (a zip archive) or
// as an OLE2 compound file (Excel 97-2003's .xls).
bool startsAsZip(const char* bytes, std::size_t size);
bool startsAsOle2(const char* bytes, std::size_t size);

// Reads an .xlsx workbook held in memory. Returns "" on success, else why
// not (a damaged or encrypted archive, a part the workbook names that is
// missing, XML that does not parse, a number cell too large for a double,
// a workbook beyond the bounds of workbook_bounds.h), for a person to read.
// An archive that holds a part's name twice is read with a warning.
std::string readXlsxWorkbook(const char* bytes, std::size_t size, Workbook& workbook);

// Reads an .xls workbook (BIFF5 or BIFF8) from the file `path` (FreeXL
// opens it by name). Returns "" on success, else why not (as for .xlsx; a
// number cell that is not finite is refused with its cell).
std::string readXlsWorkbook(const std::string& path, Workbook& workbook);

}  // namespace luminex

#endif
