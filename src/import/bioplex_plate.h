#ifndef LUMINEX_PREP_IMPORT_BIOPLEX_PLATE_H
#define LUMINEX_PREP_IMPORT_BIOPLEX_PLATE_H

#include <cstddef>
#include <string>
#include <vector>

#include "import/xponent_export.h"

namespace luminex {

// One well of a Bio-Plex Manager export, whatever its layout.
struct BioplexWell {
    std::string well;  // "A1"
    std::string type;  // its Type: B, S<n>, ES<n>, C<n>, X<n>
    std::string description;
    std::string dilution;
    std::size_t line = 0;               // where the export gives it, for messages
    std::vector<std::string> values;    // the chosen statistic, per analyte ("" where none)
    std::vector<std::string> counts;    // bead counts, per analyte, when known
    std::vector<std::string> expected;  // Exp Conc, per analyte, when known
};

// What every Bio-Plex Manager layout holds: the analytes and the wells in
// the plate's order.
struct BioplexPlate {
    std::vector<std::string> analytes;
    std::vector<std::string> units;  // per analyte, or none when unknown
    std::vector<BioplexWell> wells;
    std::size_t line = 1;  // of the table's header, for the blocks
    bool hasCounts = false;
    bool hasDilutions = false;
    bool hasExpected = false;
};

// Puts `plate` into `file` as xPONENT's blocks would hold it: a block named
// `blockName` ("FI", kept in `file.perWellBlock`) of Location ("N(1,A1)",
// N the well's order), Sample, one column per analyte and Total Events
// (empty); then "Count", "Dilution Factor", "Standard Expected
// Concentration" and "Units" where the plate has them. Each well's
// ID is its Type; a sample is named by its Description, with the Type
// added where several Types share one ("Standard1 (S3)"), or by its Type
// where it has none. The summary lines name the excluded standards (ES<n>)
// and count the cells Bio-Plex marks rather than fills (***, ---, OOR <,
// OOR >, *value) among `statistic`'s and the expected concentrations.
void exportBioplexPlate(const BioplexPlate& plate, const std::string& blockName, const std::string& statistic,
                        ExportFile& file);

}  // namespace luminex

#endif
