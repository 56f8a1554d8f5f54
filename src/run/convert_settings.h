#ifndef LUMINEX_PREP_RUN_CONVERT_SETTINGS_H
#define LUMINEX_PREP_RUN_CONVERT_SETTINGS_H

#include <string>

namespace luminex {

// What a run is asked to do; the command line changes the input names. The
// defaults are the file
// names a lab's export normally uses.
struct RunSettings {
    std::string fiFileName = "fi.txt";
    std::string expConcFileName = "exp_conc.txt";
    // Set by -b and handed to the reader, which ignores it: the tables are
    // found by their blank-line separators alone. Kept so that existing
    // command lines with -b still work.
    int linesBeforeHeader = 6;
    // Where the per-analyte files go; empty: the current directory. Not set
    // by the command line, which always writes into the current directory,
    // but by callers in-process (the fuzzers, the web page) that keep each
    // run's files in a folder of their own. The input file names are read
    // as given, not inside this folder.
    std::string outputFolder;
};

}  // namespace luminex

#endif
