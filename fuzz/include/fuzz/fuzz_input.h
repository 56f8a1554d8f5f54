#ifndef LUMINEX_PREP_FUZZ_FUZZ_INPUT_H
#define LUMINEX_PREP_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

namespace luminex::fuzzing {

// Splits the FI file from the expected concentration file in a fuzz input.
constexpr const char kFileSeparator[] = "\n=====exp_conc=====\n";

// Runs one whole conversion, in-process, from a fuzz input laid out as
//   byte 0       the command line: 0 none, 1 every option with the default
//                file names, 2 an option argument made of bytes 1 and 2,
//                3 "--" and a word (both ignored by the run)
//   bytes 3...   the FI file, kFileSeparator, the expected concentration file
// in the current directory, which must be a private folder: both inputs are
// written there, the outputs land there, and everything is removed again
// afterwards. Console output is discarded. Returns the exit status.
int runFuzzInput(const std::uint8_t* data, std::size_t size);

}  // namespace luminex::fuzzing

#endif
