#ifndef LUMINEX_PREP_TABLES_TABLE_PARSER_H
#define LUMINEX_PREP_TABLES_TABLE_PARSER_H

#include <cstddef>
#include <memory>
#include <string>

#include "io/byte_buffer.h"
#include "tables/table.h"

namespace luminex {

// How reading the tables of a file ended.
struct BlockParse {
    enum class Stop {
        EndOfFile,
        ThirdSeparator,  // the first line after the third separator; nothing from there on is read
        TooManyFields,   // a table line wider than kMaxFields
        TooManyRows,     // a table of kNoRow rows or more
    };
    Stop stop = Stop::EndOfFile;
    std::size_t line = 0;         // where reading stopped (every stop but EndOfFile), 1-based
    std::size_t fields = 0;       // TooManyFields: the fields on that line
    std::size_t unreadLines = 0;  // ThirdSeparator: lines from `line` to the end of the file, that one included
};

// Sorts the lines of a whole decoded file into preamble, first table and
// second table by the blank-line rules: lines are taken after trimRight; a
// run of blank lines is one separator; lines before the first separator are
// the preamble; the first and second table are the lines between the first
// and second, and the second and third separator. Preamble lines and lines
// after the third separator are never split, so their width does not matter.
//
// The tables share `bytes`, which is changed for them: every table line gets
// a line feed right after its last field, and padding for the field search.
// On TooManyFields and TooManyRows the tables are left empty.
// REQUIRES: `first` and `second` are empty.
BlockParse parseTables(const std::string& fileName, std::shared_ptr<ByteBuffer> bytes, Table& first, Table& second);

}  // namespace luminex

#endif
