#ifndef LUMINEX_PREP_CLI_GETOPT_H
#define LUMINEX_PREP_CLI_GETOPT_H

#include <ostream>

namespace luminex {

// A small POSIX-style option scanner. It keeps the classic names but lives in
// this namespace, so it never collides with the C library's scanner, whose
// argument permutation and messages differ from ours.
//
// What may run at once: its state is the process-wide variables below (and
// the position inside a group of option letters), as the classic scanner's
// is, so one command line is scanned at a time per process.
extern int optind;    // index of the next argument to scan
extern int opterr;    // non-zero: diagnostics are written
extern int optopt;    // the option character examined last, as an unsigned byte
extern char* optarg;  // argument of the option returned last, or null

// Returns the next option character, '?' on an error, or -1 when the options
// end. Diagnostics go to `diagnostics` in the traditional
// "<program>: illegal option -- x" form.
int getopt(int argc, char* const argv[], const char* optionString, std::ostream& diagnostics);

// True when the next call to getopt begins a new argument (no grouped
// option letters are pending), so that a caller may look at argv[optind]
// whole, as for GNU-style "--help".
bool atArgumentStart();

// Puts the scanner back into its initial state, so that one process can scan
// several command lines (tests, fuzzing).
void resetOptionScanner();

}  // namespace luminex

#endif
