#ifndef LUMINEX_PREP_IMPORT_IMPORT_TABLES_H
#define LUMINEX_PREP_IMPORT_IMPORT_TABLES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "import/concentrations.h"
#include "import/plate.h"
#include "import/xponent_export.h"
#include "io/output_file.h"

namespace luminex {

// Everything the two tables are made of. All views and pointers must stay
// valid while the tables are written.
struct ImportedPlate {
    const ExportFile* exportFile = nullptr;
    const Plate* plate = nullptr;
    std::vector<std::string> ids;                            // per sample
    std::vector<std::string_view> dilutions;                 // per sample; empty when unknown
    bool hasDilutions = false;                               // the export has a Dilution Factor block
    std::vector<std::string_view> units;                     // per analyte; empty when unknown
    std::vector<std::string> standards;                      // distinct standard IDs, in level order
    std::vector<std::size_t> standardSamples;                // per standard: the first sample with that ID
    const ExpectedConcentrations* concentrations = nullptr;  // null: none known
};

// The FI file the converter reads: the export's header lines (fields
// joined by tabs; a line that would read as blank is left out, since the
// converter would take it for the end of the preamble) as its preamble, a
// blank line; table 1, one row per distinct sample (ID, name, dilution
// factor, empty analyte cells); a blank line; table 2, one row per well in
// the export's order (ID, name, well, the chosen statistic's values as they
// are). Lines end in CR LF.
void writeFiTable(OutputFile& file, const ImportedPlate& imported);

// The expected concentration file: the same preamble and header; the units
// row; one row per standard in level order with its expected
// concentrations (empty where none are known); a blank line; the header
// alone as table 2.
void writeConcentrationTable(OutputFile& file, const ImportedPlate& imported);

// The name of the dilution table, beside the other two.
constexpr const char* kDilutionTableName = "dilutions.txt";
// The tables an import writes only when the export has their block; one of
// an earlier import is removed so that it cannot stand for this plate's.
constexpr const char* kOptionalTableNames[] = {kDilutionTableName, "counts.txt", "controls.txt",
                                               "instrument_curves.txt"};

// The dilution table the fitter reads: a header line "ID", "Dilution", then
// one row per sample ID, in order of first appearance, with the dilution
// factor of that ID's first sample (empty where the export gives none).
// Lines end in CR LF.
void writeDilutionTable(OutputFile& file, const ImportedPlate& imported);

}  // namespace luminex

#endif
