#ifndef LUMINEX_PREP_FUZZ_FUZZ_INPUT_H
#define LUMINEX_PREP_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace luminex::fuzzing {

// Splits the FI file from the expected concentration file in a fuzz input.
constexpr const char kFileSeparator[] = "\n=====exp_conc=====\n";

// Runs one whole conversion, in-process, from a fuzz input laid out as
//   byte 0       the command line: 0 none, 1 every option with the default
//                file names, 2 an option argument made of bytes 1 and 2,
//                3 "--" and a word (both ignored by the run)
//   bytes 3...   the FI file, kFileSeparator, the expected concentration file
// in `folder`, which must be a private folder: both inputs are written
// there, the outputs land there, and everything is removed again
// afterwards. The current directory is never used. Console output is
// discarded. Returns the exit code (see report/exit_status.h).
// What may run at once: one call at a time per process (the program's own
// rule).
int runFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size);

}  // namespace luminex::fuzzing

#endif
