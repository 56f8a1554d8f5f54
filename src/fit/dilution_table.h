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
};

// Why a dilutions table was refused; empty `reason` when it was taken.
struct DilutionProblem {
    std::string reason;
    std::size_t line = 0;
};

// Takes the dilution factors from a table read by readTabTable. Refused: a
// header without ID or Dilution, a factor that is not a positive number, and
// an ID given twice with different factors, since any of these would put a
// wrong factor on a concentration.
DilutionProblem dilutionsFromTable(const TabTable& table, DilutionTable& dilutions);

}  // namespace luminex

#endif
