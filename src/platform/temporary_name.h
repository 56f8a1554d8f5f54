#ifndef LUMINEX_PREP_PLATFORM_TEMPORARY_NAME_H
#define LUMINEX_PREP_PLATFORM_TEMPORARY_NAME_H

#include <string>
#include <string_view>

namespace luminex {

// A name for a file an output is written into before it is renamed onto its
// own name: ".luminex-prep-" and six characters of `alphabet`, which must
// hold only characters the file system tells apart. The generator behind
// it is seeded once per process from `processId`, the clock and
// std::random_device, so that runs in one folder rarely draw the same name;
// a name that is taken is noticed by the exclusive create, not here.
// REQUIRES: `alphabet` is not empty.
std::string nextTemporaryName(std::string_view alphabet, unsigned processId);

}  // namespace luminex

#endif
