#ifndef LUMINEX_PREP_FUZZ_IMPORT_FUZZ_INPUT_H
#define LUMINEX_PREP_FUZZ_IMPORT_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace luminex::fuzzing {

// Split a fuzz input into the export and the optional side files.
constexpr const char kRolesSeparator[] = "\n=====roles=====\n";
constexpr const char kConcentrationsSeparator[] = "\n=====concentrations=====\n";

// Runs one whole import, in-process, from a fuzz input laid out as
//   byte 0     the options: bit 0 --statistic "Net MFI" (else Median),
//              bit 1 --separator ';', bit 2 --roles with the roles file,
//              bit 3 --concentrations with the concentrations file,
//              bit 4 --force
//   bytes 1... the export, then kRolesSeparator and the roles file, then
//              kConcentrationsSeparator and the concentrations file (each
//              part may be absent)
// in `folder`, which must be a private folder: the inputs are written
// there, the tables land there (through the importer's output folder), and
// everything is removed again afterwards. The current directory is never
// used. Console output is discarded. Returns the exit code (see
// report/exit_status.h). What may run at once: one call at a time per
// process (the program's own rule).
int runImportFuzzInput(const std::string& folder, const std::uint8_t* data, std::size_t size);

}  // namespace luminex::fuzzing

#endif
