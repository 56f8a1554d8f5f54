#ifndef LUMINEX_PREP_PLATFORM_TEMPORARY_NAME_H
#define LUMINEX_PREP_PLATFORM_TEMPORARY_NAME_H

#include <cstdint>
#include <string>
#include <string_view>

namespace luminex {

// A name for a file an output is written into before it is renamed onto its
// own name: ".luminex-prep-", the decimal id of the process that made it,
// "-" and six characters of `alphabet`, which must hold only characters the
// file system tells apart and no "-". The id lets a later run tell the file
// of a run that was killed outright (its process has ended) from the file
// of a run still writing. The generator behind it is seeded once per
// process from `processId`, the clock and std::random_device, so that runs
// in one folder rarely draw the same name; a name that is taken is noticed
// by the exclusive create, not here.
// What may run at once: any number of threads; the generator's state is one
// atomic word. REQUIRES: `alphabet` is not empty.
std::string nextTemporaryName(std::string_view alphabet, std::uint64_t processId);

// True when `name` (a file name, without a folder) has exactly the form
// nextTemporaryName() gives; then `processId` receives the id in it.
bool parseTemporaryName(std::string_view name, std::uint64_t& processId);

}  // namespace luminex

#endif
