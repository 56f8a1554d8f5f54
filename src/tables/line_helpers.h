#ifndef LUMINEX_PREP_TABLES_LINE_HELPERS_H
#define LUMINEX_PREP_TABLES_LINE_HELPERS_H

#include <cstddef>
#include <string_view>

namespace luminex {

// The widest line a table may hold. Wider lines are refused, never cut.
constexpr std::size_t kMaxFields = 5000;

// Drops trailing spaces, tabs, line feeds and carriage returns; leading
// characters are kept.
void trimRight(std::string_view& line);

// Number of fields `line` splits into at `delimiter`: its occurrences plus one.
std::size_t countFields(std::string_view line, char delimiter);

// Cuts `line` at every `delimiter`, writing the fields in order to `fields`,
// which has room for kMaxFields entries. Returns the number of fields in the
// line; when that exceeds kMaxFields, only the first kMaxFields are written.
std::size_t splitFields(std::string_view line, std::string_view* fields, char delimiter);

}  // namespace luminex

#endif
