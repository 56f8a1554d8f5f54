#ifndef LUMINEX_PREP_RUN_IMPORT_RUN_H
#define LUMINEX_PREP_RUN_IMPORT_RUN_H

#include <string>

#include "import/import_settings.h"
#include "platform/env.h"
#include "report/console.h"
#include "run/import_exit_codes.h"

namespace luminex {

// One import: reads the export named in `settings`, writes the FI file and
// the expected concentration file the converter reads, each whole or not
// at all, and prints a summary of what it wrote on `console.out`. Every
// problem is explained on `console.err` as "PROGRAM: FILE:LINE: message".
// Returns kImportDone, kImportNeedsAPerson (written, with warnings) or
// kImportRefused (nothing written).
int runImport(const ImportSettings& settings, const std::string& programName, Console& console,
              const FileSystem& files);

}  // namespace luminex

#endif
