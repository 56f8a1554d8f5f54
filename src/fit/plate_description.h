#ifndef LUMINEX_PREP_FIT_PLATE_DESCRIPTION_H
#define LUMINEX_PREP_FIT_PLATE_DESCRIPTION_H

#include <string>

#include "base/status.h"
#include "fit/tab_table.h"

namespace luminex {

// What the importer's plate.txt says about the run, for the report's
// heading. Every field is empty where the file does not say.
struct PlateDescription {
    bool present = false;  // a plate.txt was read
    std::string plate;
    std::string exportFile;
    std::string format;
    std::string instrument;
    std::string serial;
    std::string software;
    std::string run;  // YYYY-MM-DDTHH:MM:SS, or empty
    std::string operatorName;
    std::string statistic;  // the block the values come from, as "Net MFI"
    std::string wells;
    std::string analytes;
};

// Takes the fields of a plate.txt read by readTabTable: a header whose
// cells include `Field` and `Value`, then one row per field. Rows are found
// by Field name, so that their order does not matter and fields this
// reader does not know are passed over; of a field listed twice the first
// is kept. Fails on an empty table or a header without Field or Value.
// REQUIRES: `description` as constructed.
Status plateDescriptionFromTable(const TabTable& table, PlateDescription& description);

}  // namespace luminex

#endif
