/*
 * Writes the converter's usage and version texts to a stream the caller chooses; apart from the
 * program name the text is fixed, and neither function flushes the stream or picks an exit status.
 */
#include "cli/convert_help_texts.h"

namespace luminex {

// The name is streamed as a C string, so it must not be null; scanOptions supplies a fixed name
// when there are no arguments.
void printUsage(std::ostream& out, const char* programName) {
    out << "Usage: " << programName << " [-f <fi file>] \n"
        << "             [-e <expected concentration file>] [-b <number of lines before the header of the tables>] \n"
        << "             [-h][-v]\n"
        << "                \n"
        << "   -f <fi file>  -- the name of the file containing the FI value, \"fi.txt\" by default."
        << "\n"
        << "   -e <expected concentration file>  -- the expected concentration input file, \"exp_conc.txt\" by default"
        << "\n"
        << "   -v   -- print the Version information"
        << "\n"
        << "   -h  -- print the help information"
        << "\n"
        << "\n";
}

void printVersion(std::ostream& out) {
    out << "Version Information:\n"
        << "\tgenerate the input files from luminex data files\n"
        << "\t Ver: 1.0\n"
        << "\t By the luminex-prep developers\n"
        << "\t Dec, 2010\n"
        << "\t Bug report to the luminex-prep issue tracker\n";
}

}  // namespace luminex
