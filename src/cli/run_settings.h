#ifndef LUMINEX_PREP_CLI_RUN_SETTINGS_H
#define LUMINEX_PREP_CLI_RUN_SETTINGS_H

#include <string>

namespace luminex {

// What the command line can change about a run. The defaults are the file
// names a lab's export normally uses.
struct RunSettings {
    std::string fiFileName = "fi.txt";
    std::string expConcFileName = "exp_conc.txt";
    // Accepted for compatibility with existing command lines; the tables are
    // found by their blank-line separators, so the value changes nothing.
    int linesBeforeHeader = 6;
};

}  // namespace luminex

#endif
