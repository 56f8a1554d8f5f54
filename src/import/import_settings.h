#ifndef LUMINEX_PREP_IMPORT_IMPORT_SETTINGS_H
#define LUMINEX_PREP_IMPORT_IMPORT_SETTINGS_H

#include <string>
#include <utility>
#include <vector>

namespace luminex {

// What the command line of luminex-prep-import sets.
struct ImportSettings {
    std::string exportFile;
    // The per-well block to take; empty: the export's own choice (the block
    // the instrument's curves were fitted on, else Median, or FI - Bkgd in a
    // Bio-Plex workbook that has it).
    std::string statistic;
    std::string reporter = "RP1";    // the channel of a dual-reporter INTELLIFLEX
    std::string rolesFile;           // empty: none
    std::string concentrationsFile;  // empty: none
    std::string outputFolder;        // empty: the current directory
    std::string fiFileName = "fi.txt";
    std::string concFileName = "exp_conc.txt";
    bool force = false;
    char separator = 0;         // 0: as the export's first line says
    bool decimalComma = false;  // numbers are written 26449,5
    // The plate's own design: a layout file, name patterns by role, and the
    // expected concentrations of a dilution series.
    std::string layoutFile;  // empty: none
    std::string standardsPattern;
    std::string controlsPattern;
    std::string backgroundsPattern;
    std::string targetsPattern;
    std::string topConcentration;  // VALUE[:ANALYTE=VALUE...]; empty: none
    bool relativeUnits = false;
    // Analytes to write under another name: (the export's name, the new one).
    std::vector<std::pair<std::string, std::string>> renamedAnalytes;
};

}  // namespace luminex

#endif
