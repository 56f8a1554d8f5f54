#ifndef LUMINEX_PREP_FIT_ANALYTE_UNITS_H
#define LUMINEX_PREP_FIT_ANALYTE_UNITS_H

#include <map>
#include <string>

#include "fit/tab_table.h"

namespace luminex {

// The unit of each analyte's concentrations, by analyte name, as the units
// row of an expected concentration file gives it.
struct AnalyteUnits {
    std::map<std::string, std::string> byAnalyte;
};

// Takes the units from an expected concentration file read by readTabTable:
// the preamble ends at the first blank line, the next line is the first
// table's header (ID, Name, Description, then the analytes), and the line
// right after it is the units row. A file without such a row gives no
// units; an analyte without a cell there has none.
AnalyteUnits unitsFromConcentrationTable(const TabTable& table);

// True when the analyte's concentrations are relative to a dilution series
// of a reference (the unit `1/dilution`), rather than in a unit of amount.
bool hasRelativeUnits(const AnalyteUnits& units, const std::string& analyte);

// How the report and the summary name relative units.
constexpr const char* kRelativeUnitsText = "relative units (1/dilution of the standard)";

}  // namespace luminex

#endif
