#ifndef LUMINEX_PREP_RUN_RUN_SETTINGS_H
#define LUMINEX_PREP_RUN_RUN_SETTINGS_H

#include <string>

namespace luminex {

// What the command line can change about a run. The defaults are the file
// names a lab's export normally uses.
struct RunSettings {
    std::string fiFileName = "fi.txt";
    std::string expConcFileName = "exp_conc.txt";
    // Set by -b and handed to the reader, which ignores it: the tables are
    // found by their blank-line separators alone. Kept so that existing
    // command lines with -b still work.
    int linesBeforeHeader = 6;
};

}  // namespace luminex

#endif
