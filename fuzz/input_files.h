#ifndef LUMINEX_PREP_FUZZ_INPUT_FILES_H
#define LUMINEX_PREP_FUZZ_INPUT_FILES_H

#include <string_view>

namespace luminex::fuzzing {

// The files one fuzz input is turned into, in the current directory, which
// the caller has made a private folder: fuzzing must never touch anything
// else. Failures are ignored; the run under test then meets a missing or
// short file, which is one more input for it.

// Writes `bytes` as the whole of the file `name`.
void writeInputFile(const char* name, std::string_view bytes);

// Removes everything in the current directory, so that no input's files
// (inputs, outputs, leftovers) are seen by the next.
void removeEverythingHere();

}  // namespace luminex::fuzzing

#endif
