#ifndef LUMINEX_PREP_RUN_IMPORT_SETTINGS_H
#define LUMINEX_PREP_RUN_IMPORT_SETTINGS_H

#include <string>

#include "report/exit_status.h"

namespace luminex {

// What the command line of luminex-prep-import sets.
struct ImportSettings {
    std::string exportFile;
    std::string statistic = "Median";
    std::string rolesFile;           // empty: none
    std::string concentrationsFile;  // empty: none
    std::string outputFolder;        // empty: the current directory
    std::string fiFileName = "fi.txt";
    std::string concFileName = "exp_conc.txt";
    bool force = false;
    char separator = 0;  // 0: as the export's first line says
};

// Exit codes of an import, the shared statuses' own.
constexpr int kImportDone = exitCode(ExitStatus::Done);
constexpr int kImportUsage = exitCode(ExitStatus::Usage);
constexpr int kImportNeedsAPerson = exitCode(ExitStatus::NeedsAPerson);  // written, but see the warnings
constexpr int kImportRefused = exitCode(ExitStatus::Refused);            // nothing written

}  // namespace luminex

#endif
