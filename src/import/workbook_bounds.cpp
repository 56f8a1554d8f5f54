/*
 * Words the refusal of too many cells: 400 wells, 5,000 analytes and 4 statistics make 8 million.
 */
#include "import/workbook_bounds.h"

namespace luminex {

std::string tooManyCells(std::string_view what) {
    return std::string(what) + " holds more than " + std::to_string(kMostCells / 1000000) +
           " million cells, more than a plate of " + std::to_string(kMostWells) + " wells and " +
           std::to_string(kMostAnalytes) + " analytes has";
}

}  // namespace luminex
