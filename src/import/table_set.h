#ifndef LUMINEX_PREP_IMPORT_TABLE_SET_H
#define LUMINEX_PREP_IMPORT_TABLE_SET_H

#include <string>
#include <vector>

#include "io/byte_buffer.h"
#include "platform/env.h"
#include "report/reporter.h"

namespace luminex {

// One table of a set: its name in the folder and its bytes.
struct PendingTable {
    std::string name;
    const ByteBuffer* bytes;  // must stay valid during writeTablesTogether
};

// Puts the tables in place in `folder` (empty: the current directory)
// together, so that a reader never finds a new table beside an earlier one
// of the same set:
//   1. every table is written to a temporary file of its own and closed;
//   2. each earlier table is moved aside under a temporary name;
//   3. the new tables take their names;
//   4. the earlier tables moved aside are removed.
// A failure in 1 or 2 leaves every earlier table as it was; a failure in 3
// moves the earlier tables back. True on success. Otherwise `report`
// explains the failure, and, should moving an earlier table back fail too,
// says which file is the new table and where the earlier one is.
bool writeTablesTogether(const FileSystem& files, const std::string& folder, const std::vector<PendingTable>& tables,
                         const Reporter& report);

}  // namespace luminex

#endif
