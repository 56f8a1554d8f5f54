#ifndef LUMINEX_PREP_FIT_TAB_TABLE_H
#define LUMINEX_PREP_FIT_TAB_TABLE_H

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"
#include "platform/env.h"

namespace luminex {

// A tab-separated text file as lines of cells: the fitter's inputs (the
// per-analyte files, dilutions.txt, a curves file) are all of this kind.
struct TabLine {
    std::vector<std::string> cells;  // every cell between tabs, empty ones kept
    std::size_t line;                // 1-based
};

struct TabTable {
    std::vector<TabLine> lines;  // blank lines left out; the first is the header
};

// Reads the file `path` through `files` as UTF-8 text (see readInputFile:
// a byte order mark is skipped, UTF-16 decoded) and splits it into lines at
// LF or CR LF, and cells at tabs. Lines of blanks only are left out.
// Fails, at the line where one applies, when the file cannot be opened or
// read to its end or is no text. REQUIRES: `table` is empty.
Status readTabTable(const FileSystem& files, const std::string& path, TabTable& table);

// The index of the header cell equal to `name`, or the header's size.
std::size_t columnOf(const TabLine& header, const char* name);

}  // namespace luminex

#endif
