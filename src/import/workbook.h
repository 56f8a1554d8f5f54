#ifndef LUMINEX_PREP_IMPORT_WORKBOOK_H
#define LUMINEX_PREP_IMPORT_WORKBOOK_H

#include <cstddef>
#include <string>
#include <vector>

namespace luminex {

// One sheet of a spreadsheet as text: rows of cells, in order, each row as
// wide as its last cell that is not empty. A number cell holds the shortest
// text that reads back as its double, as the spreadsheet shows it with the
// "General" format; a text cell its text in UTF-8; an empty cell "".
struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<std::string>> rows;

    // The cell, or "" past the sheet's end.
    const std::string& cell(std::size_t row, std::size_t column) const;
};

struct Workbook {
    std::vector<WorkbookSheet> sheets;  // in the workbook's order
};

// Whether `bytes` start as an Office Open XML package (a zip archive) or
// as an OLE2 compound file (Excel 97-2003's .xls).
bool startsAsZip(const char* bytes, std::size_t size);
bool startsAsOle2(const char* bytes, std::size_t size);

// Reads an .xlsx workbook held in memory. Returns "" on success, else why
// not (a damaged archive, a part the workbook names that is missing, XML
// that does not parse), for a person to read.
std::string readXlsxWorkbook(const char* bytes, std::size_t size, Workbook& workbook);

// Reads an .xls workbook (BIFF5 or BIFF8) from the file `path` (FreeXL
// opens it by name). Returns "" on success, else why not.
std::string readXlsWorkbook(const std::string& path, Workbook& workbook);

}  // namespace luminex

#endif
