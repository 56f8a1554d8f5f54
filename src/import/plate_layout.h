#ifndef LUMINEX_PREP_IMPORT_PLATE_LAYOUT_H
#define LUMINEX_PREP_IMPORT_PLATE_LAYOUT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "import/csv_reader.h"

namespace luminex {

// What a plate layout says of one well. Every field may be empty, where the
// layout leaves the export's name, role or dilution standing.
struct LayoutWell {
    std::string well;                 // "A1", upper case, no leading zero
    std::string name;                 // the sample name the well holds
    std::string id;                   // a role code: B, S<n>, C<n>, X<n>
    std::string dilution;             // a dilution factor or fraction, as written
    bool standardByDilution = false;  // a grid cell "1/<n>": a standard of the series
    std::size_t line = 0;
};

// A plate's design as labs keep it, in one of two forms told apart by the
// header:
//   a grid   a header row of the column numbers 1..12 (or 24) after one
//            empty corner cell, then one row per row letter A..H (or P),
//            each cell a sample name, a role code or a dilution "1/<n>";
//            after a blank row, a second grid headed "Dilution" may give
//            the wells' dilution factors;
//   a list   a header with "Well" and some of "Sample", "Role", "ID" and
//            "Dilution", then one row per well.
struct PlateLayout {
    std::vector<LayoutWell> wells;  // in the order the layout gives them
    bool grid = false;
};

// Reads a layout whose records `reader` yields (CSV or tab-separated).
// Fails, at the line of the record to blame: a header of neither form, a grid with a row letter or a column
// number missing or out of order, a cell or well given twice, a dilution
// that is not a number, a role or ID that is not a role code.
Status readPlateLayout(CsvReader& reader, PlateLayout& layout);

// The well as the export writes it, upper-cased and without leading zeros
// ("a01" → "A1"); empty when `text` is not a well of a plate of up to
// 16 rows and 24 columns.
std::string normalisedWell(std::string_view text);

// True for a role code of a layout: B, or S, C or X followed by a number.
bool isRoleCode(std::string_view text);

}  // namespace luminex

#endif
