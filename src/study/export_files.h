#ifndef LUMINEX_PREP_STUDY_EXPORT_FILES_H
#define LUMINEX_PREP_STUDY_EXPORT_FILES_H

#include <string>
#include <vector>

#include "platform/env.h"

namespace luminex {

// True when the file name `name` looks like an instrument's export: it ends
// in .csv, .xls, .xlsx or .xml (in any case), is no hidden file, and is no
// plate layout (a name whose part before the extension ends in "_layout").
bool looksLikeExport(const std::string& name);

// The exports `given` names: each file as given, and for each folder the
// files in it that look like exports (in natural order of their names).
std::vector<std::string> findExports(const FileSystem& files, const std::vector<std::string>& given);

}  // namespace luminex

#endif
