#ifndef LUMINEX_PREP_IO_REMOVED_ENTRY_H
#define LUMINEX_PREP_IO_REMOVED_ENTRY_H

#include <string>

#include "platform/env.h"

namespace luminex {

// Removes whatever stands under `path`: a file or a link (the link itself,
// never what it leads to), or a folder with everything in it, depth first.
// Success when nothing stands there; otherwise the first failure, with
// what could be removed removed. For the entries a run made itself (a
// folder staged to take a name with a set, the earlier copy of one) and
// those of ended runs named as this program names them.
// What may run at once: as the file system allows; nothing else may be
// making entries under `path`.
Status removeEntry(const FileSystem& files, const std::string& path);

// Makes a new, empty folder in `folder` under a temporary name of this
// process (see platform/temporary_name.h), for files that are to take their
// place together later; `path` receives its path. Unlike a temporary file,
// no signal handler removes it: the caller does, within a replacement
// window (see beginReplacement()), or a later run's sweep of the folder.
Status createTemporaryFolder(const FileSystem& files, const std::string& folder, std::string& path);

}  // namespace luminex

#endif
