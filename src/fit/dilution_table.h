#ifndef LUMINEX_PREP_FIT_DILUTION_TABLE_H
#define LUMINEX_PREP_FIT_DILUTION_TABLE_H

#include <cstddef>
#include <string>
#include <unordered_map>

#include "fit/tab_table.h"

namespace luminex {

// The samples' dilution factors, by ID, as the importer writes them to
// dilutions.txt: a header with the columns ID and Dilution (in any order,
// other columns ignored), then one row per sample.
struct DilutionTable {
    std::unordered_map<std::string, double> byId;
    // IDs whose factor cannot be taken (not a positive number, or two
    // different factors), with the line and why: an error only where a
    // target of the run has such an ID, since the importer lists every
    // sample, backgrounds and standards among them.
    struct Unreadable {
        std::size_t line;
        std::string reason;
    };
    std::unordered_map<std::string, Unreadable> unreadable;
};

// Why a dilutions table was refused; empty `reason` when it was taken.
struct DilutionProblem {
    std::string reason;
    std::size_t line = 0;
};

// Takes the dilution factors from a table read by readTabTable. Refused: a
// header without ID or Dilution. A factor that is not a positive number, and
// an ID given twice with different factors, make that ID unreadable.
DilutionProblem dilutionsFromTable(const TabTable& table, DilutionTable& dilutions);

}  // namespace luminex

#endif
