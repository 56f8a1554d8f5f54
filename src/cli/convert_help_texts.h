/*
 * Declares the functions that write the converter's usage and version texts.
 */
#ifndef LUMINEX_PREP_CLI_CONVERT_HELP_TEXTS_H
#define LUMINEX_PREP_CLI_CONVERT_HELP_TEXTS_H

#include <ostream>

namespace luminex {

void printUsage(std::ostream& out, const char* programName);
void printVersion(std::ostream& out);

}  // namespace luminex

#endif
