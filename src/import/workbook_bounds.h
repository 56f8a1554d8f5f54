#ifndef LUMINEX_PREP_IMPORT_WORKBOOK_BOUNDS_H
#define LUMINEX_PREP_IMPORT_WORKBOOK_BOUNDS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace luminex {

// What one plate's export can hold, with room to spare: 400 wells (a
// 384-well plate and a few more), 5,000 analytes, a few statistics of each.
// The workbook and XML readers refuse a file beyond these before they
// build it in memory, so that a crafted file of a few kilobytes cannot ask
// for gigabytes.
constexpr std::size_t kMostWells = 400;
constexpr std::size_t kMostAnalytes = 5000;
constexpr std::size_t kMostStatistics = 4;
// Cells that are not empty, and rows, in all sheets together.
constexpr std::size_t kMostCells = kMostWells * kMostAnalytes * kMostStatistics;
// A sheet per analyte, and a few more.
constexpr std::size_t kMostSheets = kMostAnalytes + 100;
// The bytes the parts of an .xlsx unpack to, one part and all together:
// a whole plate's sheets come to a few tens of MiB.
constexpr unsigned long kLargestPart = 128ul << 20;
constexpr unsigned long kMostUnpacked = 256ul << 20;

// The reason a reader gives for a file beyond kMostCells, `what` naming
// it ("the workbook").
std::string tooManyCells(std::string_view what);

}  // namespace luminex

#endif
