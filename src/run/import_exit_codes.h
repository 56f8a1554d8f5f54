#ifndef LUMINEX_PREP_RUN_IMPORT_EXIT_CODES_H
#define LUMINEX_PREP_RUN_IMPORT_EXIT_CODES_H

#include "report/exit_status.h"

namespace luminex {

// Exit codes of an import, the shared statuses' own.
constexpr int kImportDone = exitCode(ExitStatus::Done);
constexpr int kImportUsage = exitCode(ExitStatus::Usage);
constexpr int kImportNeedsAPerson = exitCode(ExitStatus::NeedsAPerson);  // written, but see the warnings
constexpr int kImportRefused = exitCode(ExitStatus::Refused);            // nothing written

}  // namespace luminex

#endif
