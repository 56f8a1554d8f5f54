#ifndef LUMINEX_PREP_RUN_IMPORT_SETTINGS_H
#define LUMINEX_PREP_RUN_IMPORT_SETTINGS_H

#include "import/import_settings.h"

namespace luminex {

// Exit statuses of an import.
constexpr int kImportDone = 0;
constexpr int kImportUsage = 1;
constexpr int kImportNeedsAPerson = 2;  // written, but see the warnings
constexpr int kImportRefused = 255;     // nothing written

}  // namespace luminex

#endif
