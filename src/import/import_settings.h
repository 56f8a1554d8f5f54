#ifndef LUMINEX_PREP_IMPORT_IMPORT_SETTINGS_H
#define LUMINEX_PREP_IMPORT_IMPORT_SETTINGS_H

#include <string>

namespace luminex {

// What the command line of luminex-prep-import sets.
struct ImportSettings {
    std::string exportFile;
    std::string statistic = "Median";
    std::string reporter = "RP1";  // the channel of a dual-reporter INTELLIFLEX
    std::string rolesFile;           // empty: none
    std::string concentrationsFile;  // empty: none
    std::string outputFolder;        // empty: the current directory
    std::string fiFileName = "fi.txt";
    std::string concFileName = "exp_conc.txt";
    bool force = false;
    char separator = 0;  // 0: as the export's first line says
};

// Exit statuses of an import.
constexpr int kImportDone = 0;
constexpr int kImportUsage = 1;
constexpr int kImportNeedsAPerson = 2;  // written, but see the warnings
constexpr int kImportRefused = 255;     // nothing written

}  // namespace luminex

#endif
