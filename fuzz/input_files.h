#ifndef LUMINEX_PREP_FUZZ_INPUT_FILES_H
#define LUMINEX_PREP_FUZZ_INPUT_FILES_H

#include <string>
#include <string_view>

namespace luminex::fuzzing {

// The files one fuzz input is turned into, in a folder that the caller has
// made private: fuzzing must never touch anything else. Failures are
// ignored; the run under test then meets a missing or short file, which is
// one more input for it.

// `name` inside `folder`.
std::string inputPath(const std::string& folder, const char* name);

// Writes `bytes` as the whole of the file `name` in `folder`.
void writeInputFile(const std::string& folder, const char* name, std::string_view bytes);

// Removes everything in `folder`, so that no input's files (inputs,
// outputs, leftovers) are seen by the next.
void removeEverythingIn(const std::string& folder);

}  // namespace luminex::fuzzing

#endif
