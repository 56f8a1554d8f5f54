#ifndef LUMINEX_PREP_FIT_PLATE_FILE_H
#define LUMINEX_PREP_FIT_PLATE_FILE_H

#include <string>
#include <utility>
#include <vector>

#include "fit/tab_table.h"

namespace luminex {

// plate.txt as the importer writes it beside fi.txt: a header "Field
// Value", then one row per field (Plate, Export, Format, Instrument,
// Serial, Software, Run, Operator, Statistic, Wells, Analytes). Fields are
// found by name; fields this program does not know are kept and ignored.
struct PlateFile {
    std::vector<std::pair<std::string, std::string>> fields;  // in file order

    // The value of the first row named `field`, or empty when there is none.
    std::string value(const char* field) const;
};

// Takes the fields from a table read by readTabTable. Returns why it is
// refused (a header without the columns Field and Value), or an empty
// string.
std::string plateFileFromTable(const TabTable& table, PlateFile& plate);

}  // namespace luminex

#endif
