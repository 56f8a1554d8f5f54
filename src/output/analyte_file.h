#ifndef LUMINEX_PREP_OUTPUT_ANALYTE_FILE_H
#define LUMINEX_PREP_OUTPUT_ANALYTE_FILE_H

#include <cstddef>
#include <ostream>
#include <string>

#include "assay/merged_table.h"
#include "output/column_cursors.h"
#include "output/output_file.h"
#include "tables/byte_buffer.h"

namespace luminex {

// Opens the output file `analyte + suffix` and writes its header line.
// False, after printing the reason naming the analyte, when it cannot be opened.
bool openAnalyteFile(OutputFile& file, const std::string& analyte, const char* suffix, std::ostream& out);

// Closes the file; false, after printing the reason, when not every byte
// reached it.
bool finishAnalyteFile(OutputFile& file, const std::string& analyte, std::ostream& out);

// Writes merged row `row`'s cell in `column`: its replicates' cells joined by
// tabs, or nothing when the row has no such column. `cursors` walk the
// table's replicates.
void appendMergedCell(ByteBuffer& lines, const MergedTable& table, ColumnCursors& cursors, std::size_t row,
                      std::size_t column);

}  // namespace luminex

#endif
