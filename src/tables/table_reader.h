#ifndef LUMINEX_PREP_TABLES_TABLE_READER_H
#define LUMINEX_PREP_TABLES_TABLE_READER_H

#include <string>

#include "platform/env.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// Reads the first two blank-line-separated tables of `fileName` into `first`
// and `second`, through `files`, reporting problems through `report`. 0 on
// success; 1 when the file cannot be opened or read, is not text, or holds a
// line wider than kMaxFields (the tables are then left empty).
// REQUIRES: first and second are empty. Safe to call from several threads
// at once on different tables, with a FileSystem and Reporter that are.
int readTables(const std::string& fileName, Table& first, Table& second, const FileSystem& files,
               const Reporter& report);

}  // namespace luminex

#endif
