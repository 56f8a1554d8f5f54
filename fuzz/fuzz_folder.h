#ifndef LUMINEX_PREP_FUZZ_FUZZ_FOLDER_H
#define LUMINEX_PREP_FUZZ_FUZZ_FOLDER_H

#include <string>

namespace luminex::fuzzing {

// The private folder a fuzz target runs its inputs in, so that a run never
// touches the folder libFuzzer was started in (its corpus and artifacts).
// Any failure here aborts the fuzzer.

// Creates the folder in /dev/shm where it can, else under the system's
// temporary folder, named after `prefix`, and returns its path; it is
// removed when the process exits
// (each input's files are removed after its run, so it is empty by then).
// Call it once.
const std::string& makePrivateFolder(const char* prefix);

}  // namespace luminex::fuzzing

#endif
