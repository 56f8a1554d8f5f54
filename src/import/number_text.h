#ifndef LUMINEX_PREP_IMPORT_NUMBER_TEXT_H
#define LUMINEX_PREP_IMPORT_NUMBER_TEXT_H

#include <string>
#include <string_view>

namespace luminex {

// `value` with 17 significant digits, so that reading it back gives the
// same double ("%.17g").
std::string seventeenDigits(double value);

// The shortest text that reads back as `value` (32.24459, not
// 32.244590000000002): how a spreadsheet shows a number cell it stores as
// a double. Integral values have no decimal point.
std::string shortestText(double value);

// Reads all of `text` as a decimal number; false when it is anything else.
bool readNumber(std::string_view text, double& value);

}  // namespace luminex

#endif
