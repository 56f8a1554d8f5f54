#ifndef LUMINEX_PREP_FIT_DILUTION_REVIEW_H
#define LUMINEX_PREP_FIT_DILUTION_REVIEW_H

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "fit/analyte_files.h"
#include "fit/dilution_table.h"
#include "fit/fit_note.h"

namespace luminex {

// Of the targets whose Description disagrees with the dilutions table, this
// many are named one by one.
constexpr std::size_t kDisagreementsNamed = 10;

// What the target files' Descriptions said about the dilutions, over every
// analyte of the run.
struct DilutionReview {
    std::set<std::string> describedIds;  // targets whose dilution came from their Description
    std::string example;                 // the first of them, for the note
    std::set<std::string> told;          // IDs already warned about
    std::size_t disagreements = 0;
};

// Warns, once per ID, about a target whose dilution cannot be taken (its
// values get no concentration) and, where a table was given, about a
// Description that is a different dilution than the table's; notes which
// targets took their Description as their dilution. `used` is the table the
// values are read with (null: none), `fromTable` whether it is the dilutions
// table (else the Descriptions'), `source` the file its reasons name.
void reviewDilutions(const AnalyteFile& target, const std::string& source, const DilutionTable* used, bool fromTable,
                     DilutionReview& review, std::vector<FitNote>& notes);

// The warning that counts the disagreements beyond those named, at
// `tablePath`, when there are any.
void finishDilutionReview(const DilutionReview& review, const std::string& tablePath, std::vector<FitNote>& notes);

}  // namespace luminex

#endif
