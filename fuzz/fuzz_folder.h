#ifndef LUMINEX_PREP_FUZZ_FUZZ_FOLDER_H
#define LUMINEX_PREP_FUZZ_FUZZ_FOLDER_H

namespace luminex::fuzzing {

// The private folder a fuzz target runs its inputs in. Each run works in the
// current directory, while libFuzzer's own paths (corpus, artifacts) are
// relative to the folder it was started in, so every input enters the
// private folder and leaves it again. Any failure here aborts the fuzzer.

// Creates the folder under the system's temporary folder, named after
// `prefix`; it is removed when the process exits (each input's files are
// removed after its run, so it is empty by then).
void makePrivateFolder(const char* prefix);
void enterPrivateFolder();
void leavePrivateFolder();

}  // namespace luminex::fuzzing

#endif
