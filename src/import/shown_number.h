#ifndef LUMINEX_PREP_IMPORT_SHOWN_NUMBER_H
#define LUMINEX_PREP_IMPORT_SHOWN_NUMBER_H

#include <string>
#include <string_view>

namespace luminex {

// A cell or element of a workbook or XML export as its program shows it:
// the shortest text of the double `text` reads as ("6.20000000000000000E+001"
// is "62"), or `text` itself when it is not a number. Returns false, leaving
// `shown` alone, when `text` is a number too large for a double ("1e999"):
// a reader refuses it, naming where it stands, rather than pass on a value
// no table can hold.
bool shownNumber(std::string_view text, std::string& shown);

// The reason a reader gives for such a number, `text` quoted.
std::string tooLargeNumber(std::string_view text);

}  // namespace luminex

#endif
