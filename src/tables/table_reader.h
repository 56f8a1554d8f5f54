#ifndef LUMINEX_PREP_TABLES_TABLE_READER_H
#define LUMINEX_PREP_TABLES_TABLE_READER_H

#include <memory>
#include <string>

#include "io/byte_buffer.h"
#include "platform/env.h"
#include "report/reporter.h"
#include "tables/table.h"

namespace luminex {

// What readTables returns.
constexpr int kTablesRead = 0;
// The file cannot be opened or read, is not text, or holds a line wider
// than kMaxFields: the tables are left empty.
constexpr int kTablesRefused = 1;
// Both tables were read, but lines after the third separator that were not
// read hold rows of standards or targets (IDs beginning with S, s, X or x),
// as a stray blank line inside a table leaves them.
constexpr int kTablesReadRowsLeft = 2;

// Reads the first two blank-line-separated tables of `fileName` into `first`
// and `second`, through `files`, reporting problems through `report`.
// Returns one of the values above.
// REQUIRES: first and second are empty. Safe to call from several threads
// at once on different tables, with a FileSystem and Reporter that are.
int readTables(const std::string& fileName, Table& first, Table& second, const FileSystem& files,
               const Reporter& report);
// The same; `text` also receives the whole text the tables were read from
// (null when the file was not read), for a later look at what the tables
// leave out, such as a preamble. Its table lines end in a line feed right
// after their last field.
int readTables(const std::string& fileName, Table& first, Table& second, const FileSystem& files,
               const Reporter& report, std::shared_ptr<const ByteBuffer>& text);

}  // namespace luminex

#endif
