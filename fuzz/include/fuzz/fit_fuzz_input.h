#ifndef LUMINEX_PREP_FUZZ_FIT_FUZZ_INPUT_H
#define LUMINEX_PREP_FUZZ_FIT_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace luminex::fuzzing {

// Splits the parts of a fitter fuzz input.
constexpr const char kFitPartSeparator[] = "\n=====next=====\n";

// Runs one whole fit, in-process, from a fuzz input laid out as
//   byte 0     the options: bit 0 --model=4pl, bit 1 --weights=none,
//              bit 2 --dilutions with the dilutions file, bit 3 --curves
//              with the curves file, bit 4 the analyte A named, bit 5
//              --qc-status=0, bit 6 the extra arguments before the others,
//              bit 7 --fi, --counts and --controls named
//   bytes 1... parts split by kFitPartSeparator, each optional, in order:
//              A_calibration.txt, A_target.txt, dilutions.txt, the curves
//              file, fi.txt, counts.txt, controls.txt, then extra
//              arguments, one per line ("--recovery=80:120", "-m", ...;
//              those that would name a file or folder are dropped)
// in `folder`, which must be a private folder: the inputs are written
// there, the fit reads and writes there, and everything is removed again
// afterwards. The current directory is never used. Console output is
// discarded. Returns the exit code (see report/exit_status.h).
// What may run at once: one call at a time per process (the program's own
// rule).
int runFitFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size);

}  // namespace luminex::fuzzing

#endif
